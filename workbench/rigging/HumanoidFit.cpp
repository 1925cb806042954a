#include "HumanoidFit.h"

#include <algorithm>
#include <cmath>

#include "BodyGraph.h"
#include "BodyLandmarks.h"
#include "BodyLimbs.h"
#include "BodySolid.h"
#include "DistanceField.h"
#include "HeadTop.h"

namespace {
constexpr int kU = 0, kV = 1, kW = 2;

// The body's height in cells: fine enough that a wrist or a robot's rod is
// a few cells across, coarse enough to fit a character in well under a
// second. Not a round number, so that the cells' middles fall off the
// planes where modelling tools (and boxes built on a grid) put faces: a
// face through a row of middles would make a joint's place hang on how
// its coordinates round.
constexpr double kCellsTall = 161.1;
// A piece nowhere this many cells deep is thin (BodySolid.h): a cloth or a
// blade, not a limb (a wrist is four cells deep).
constexpr double kThinDepth = 2.5;
// A joint this many cells deep in the solid is well inside the body (the
// solid's cells stand for the mesh to within a cell).
constexpr double kInsideDepth = 1.5;
// A joint not inside the body moves into it in steps of this share of a
// cell, at most so many (six cells).
constexpr double kInsideStep = 0.25;
constexpr int kInsideSteps = 24;
// The top of the head joint stands this share of the head's height below
// its top, so that it lies inside.
constexpr double kTopInset = 0.1;
// The body's solid may hold at most this many cells (a character far
// wider or deeper than tall is no standing humanoid).
constexpr double kMostCells = 4.0e7;

const char* const kJointOrder[] = {"hip",     "abdomen",  "chest",  "neckDummy", "neck",    "head",   "figureHair",
                                   "lCollar", "lShldr",   "lForearm", "lHand",   "rCollar", "rShldr", "rForearm",
                                   "rHand",   "lThigh",   "lShin",  "lFoot",     "rThigh",  "rShin",  "rFoot"};

using Point = std::array<double, 3>;

int CellOf(const SolidGrid& solid, int axis, double coordinate)
{
    return static_cast<int>(std::floor((coordinate - solid.origin[axis]) / solid.cell));
}

// The solid's depth at a point, blended from the eight cells about it (0
// outside), so that it changes smoothly as the point moves.
double DepthAt(const SolidGrid& solid, const std::vector<float>& depth, const Point& point)
{
    double cell[3];
    int low[3];
    for (int a = 0; a < 3; ++a) {
        cell[a] = (point[a] - solid.origin[a]) / solid.cell - 0.5;
        low[a] = static_cast<int>(std::floor(cell[a]));
    }
    double total = 0;
    for (int corner = 0; corner < 8; ++corner) {
        int at[3];
        double weight = 1;
        for (int a = 0; a < 3; ++a) {
            const int up = (corner >> a) & 1;
            at[a] = low[a] + up;
            const double t = cell[a] - low[a];
            weight *= up ? t : 1 - t;
        }
        if (solid.Inside(at[0], at[1], at[2]))
            total += weight * depth[solid.Index(at[0], at[1], at[2])];
    }
    return total;
}

// The point itself when it lies well inside the body; else moved up the
// slope of the depth until it does (smoothly: a joint near the surface
// moves as the body does, not a cell at a time), within a few cells.
Point Inside(const SolidGrid& solid, const std::vector<float>& depth, Point point)
{
    const double step = kInsideStep * solid.cell;
    for (int n = 0; n < kInsideSteps && DepthAt(solid, depth, point) < kInsideDepth; ++n) {
        Point slope;
        for (int a = 0; a < 3; ++a) {
            Point ahead = point, behind = point;
            ahead[a] += step, behind[a] -= step;
            slope[a] = DepthAt(solid, depth, ahead) - DepthAt(solid, depth, behind);
        }
        const double length = std::hypot(slope[0], slope[1], slope[2]);
        if (!(length > 0))
            break;
        for (int a = 0; a < 3; ++a)
            point[a] += step * slope[a] / length;
    }
    if (DepthAt(solid, depth, point) >= kInsideDepth)
        return point;
    // Where the depth has no slope (far outside): the nearest deep cell.
    const int i = CellOf(solid, kU, point[kU]), j = CellOf(solid, kV, point[kV]), k = CellOf(solid, kW, point[kW]);
    const int reach = kInsideSteps;
    double best = INFINITY;
    Point nearest = point;
    for (int dk = -reach; dk <= reach; ++dk)
        for (int dj = -reach; dj <= reach; ++dj)
            for (int di = -reach; di <= reach; ++di)
                if (solid.Inside(i + di, j + dj, k + dk) && depth[solid.Index(i + di, j + dj, k + dk)] >= kInsideDepth + 1 &&
                    di * di + dj * dj + dk * dk < best)
                    best = di * di + dj * dj + dk * dk,
                    nearest = {solid.Centre(kU, i + di), solid.Centre(kV, j + dj), solid.Centre(kW, k + dk)};
    return nearest;
}
}  // namespace

HumanoidFit FitHumanoid(const TriangleMesh& mesh, const Vector3& right, const Vector3& up, const Vector3& towards)
{
    HumanoidFit fit;
    const AxisFrame frame(right, up, towards);
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const std::uint32_t v : mesh.triangles) {
        if (v >= mesh.vertices.size()) {
            fit.problem = "the mesh has triangles whose corners are not among its vertices";
            return fit;
        }
        for (int a = 0; a < 3; ++a) {
            const double c = frame.Coordinate(mesh.vertices[v], a);
            if (!std::isfinite(c)) {
                fit.problem = "the mesh has corners whose coordinates are not numbers (NaN or infinite)";
                return fit;
            }
            low[a] = std::min(low[a], c), high[a] = std::max(high[a], c);
        }
    }
    if (mesh.TriangleCount() == 0) {
        fit.problem = "the document has no mesh to fit a skeleton to";
        return fit;
    }
    const double height = high[kV] - low[kV];
    const double cell = height / kCellsTall;
    if (!(cell > 0) || !(high[kU] > low[kU]) || !(high[kW] > low[kW]) ||
        (high[kU] - low[kU]) / cell * kCellsTall * ((high[kW] - low[kW]) / cell) > kMostCells) {
        fit.problem = "the meshes are flat, or far wider than tall: no standing character to fit a skeleton to";
        return fit;
    }

    std::size_t pieceCount = 0;
    const std::vector<std::uint32_t> pieces = ConnectedPieces(mesh, pieceCount);
    const SolidGrid solid = BuildBodySolid(mesh, pieces, pieceCount, frame, cell, kThinDepth);
    const std::vector<float> depth = DistanceField(solid);
    if (std::none_of(depth.begin(), depth.end(), [](float d) { return d >= kInsideDepth; })) {
        fit.problem = "the meshes enclose no volume (they are flat, open or tiny): no body to fit a skeleton to";
        return fit;
    }
    // First the limbs in cells twice the size, for the trunk's middle; then
    // the body's shape about a root there.
    const SolidGrid coarse = Coarser(solid);
    const BodyGraph rough = BuildBodyGraph(coarse, DistanceField(coarse));
    const BodyLimbs roughLimbs = FindLimbs(rough);
    if (!roughLimbs.problem.empty()) {
        fit.problem = roughLimbs.problem;
        return fit;
    }
    const Point middle = TrunkMiddle(rough, roughLimbs);
    const BodyGraph graph = BuildBodyGraph(solid, depth, &middle);
    const BodyLimbs limbs = FindLimbs(graph);
    if (!limbs.problem.empty()) {
        fit.problem = limbs.problem;
        return fit;
    }
    BodyLandmarks landmarks = PlaceLandmarks(solid, depth, graph, limbs);
    fit.facesAway = landmarks.facesAway;

    // The top of the head: under a hat or a helmet, not on it.
    Point& head = landmarks.joints["head"];
    Point& crown = landmarks.joints["figureHair"];
    double top = crown[kV];
    if (HeadTop(mesh, pieces, frame, head.data(), cell, top) && top > head[kV])
        crown = {head[kU], top - kTopInset * (top - head[kV]), head[kW]};

    fit.left = graph.low[kU], fit.right = graph.high[kU];
    fit.bottom = graph.low[kV], fit.top = graph.high[kV];
    for (const char* name : kJointOrder) {
        const Point at = Inside(solid, depth, landmarks.joints[name]);
        Vector3 world;
        const double x = at[kU] * right.x + at[kV] * up.x + at[kW] * towards.x;
        const double y = at[kU] * right.y + at[kV] * up.y + at[kW] * towards.y;
        const double z = at[kU] * right.z + at[kV] * up.z + at[kW] * towards.z;
        world.Set(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
        fit.joints.push_back({name, world});
    }
    return fit;
}
