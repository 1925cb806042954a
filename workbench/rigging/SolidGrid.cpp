#include "SolidGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Empty cells kept around the mesh's extent, so that every cell at the
// grid's edge is outside.
constexpr int kMargin = 1;
// Six rays each count whole crossings; their sum is at least this (an
// average of one half) inside.
constexpr int kInsideSum = 3;

struct Point2 {
    double x, y;
};

// Twice the signed area of (p, q, r): positive when r lies to the left of
// p -> q. Evaluated from the lower end of the edge (in x, then y), so the
// two triangles sharing an edge get exactly opposite values and a point on
// it is counted by exactly one of them.
double EdgeFunction(const Point2& p, const Point2& q, const Point2& r)
{
    const bool forward = p.x < q.x || (p.x == q.x && p.y < q.y);
    const Point2& a = forward ? p : q;
    const Point2& b = forward ? q : p;
    const double value = (b.x - a.x) * (r.y - a.y) - (b.y - a.y) * (r.x - a.x);
    return forward ? value : -value;
}

// Whether a point exactly on the edge p -> q of a counter-clockwise
// triangle belongs to it: the top-left rule (an edge going down, or going
// left along a row), which gives every point of a shared edge or vertex to
// exactly one of the triangles around it.
bool OwnsEdge(const Point2& p, const Point2& q)
{
    const double dx = q.x - p.x, dy = q.y - p.y;
    return dy < 0 || (dy == 0 && dx < 0);
}

// Every crossing of the rays along `axis` through the cells' centres with
// the triangles (vertices in grid units): visit(column i, column j, depth,
// sign), the sign +1 where the surface faces along the axis.
template <typename Visit>
void ForEachCrossing(const TriangleMesh& mesh, const std::vector<double>& grid, int axis, const int size[3],
                     Visit visit)
{
    // The two other axes, in the order that makes the projection's area
    // positive for triangles facing along `axis`.
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        Point2 corner[3];
        double depth[3];
        for (int c = 0; c < 3; ++c) {
            const std::size_t v = mesh.triangles[3 * t + c];
            corner[c] = {grid[3 * v + a], grid[3 * v + b]};
            depth[c] = grid[3 * v + axis];
        }
        const double area = EdgeFunction(corner[0], corner[1], corner[2]);
        if (area == 0 || !std::isfinite(area))
            continue;
        const int sign = area > 0 ? 1 : -1;
        // The column centres (i + 0.5, j + 0.5) within the corners' box.
        const double lowX = std::min({corner[0].x, corner[1].x, corner[2].x});
        const double highX = std::max({corner[0].x, corner[1].x, corner[2].x});
        const double lowY = std::min({corner[0].y, corner[1].y, corner[2].y});
        const double highY = std::max({corner[0].y, corner[1].y, corner[2].y});
        const int firstI = std::max(0, static_cast<int>(std::ceil(lowX - 0.5)));
        const int lastI = std::min(size[a] - 1, static_cast<int>(std::floor(highX - 0.5)));
        const int firstJ = std::max(0, static_cast<int>(std::ceil(lowY - 0.5)));
        const int lastJ = std::min(size[b] - 1, static_cast<int>(std::floor(highY - 0.5)));
        for (int j = firstJ; j <= lastJ; ++j)
            for (int i = firstI; i <= lastI; ++i) {
                const Point2 r{i + 0.5, j + 0.5};
                double e[3];
                bool in = true;
                for (int c = 0; c < 3 && in; ++c) {
                    const Point2& p = corner[c];
                    const Point2& q = corner[(c + 1) % 3];
                    e[c] = EdgeFunction(p, q, r);
                    const double facing = sign * e[c];
                    // Counter-clockwise, the edge runs p -> q for a positive area and q -> p otherwise.
                    in = facing > 0 || (facing == 0 && (sign > 0 ? OwnsEdge(p, q) : OwnsEdge(q, p)));
                }
                if (!in)
                    continue;
                // e[c] is the weight of the corner opposite edge c.
                const double at = (e[1] * depth[0] + e[2] * depth[1] + e[0] * depth[2]) / area;
                visit(i, j, at, sign);
            }
    }
}
// Each cell's value becomes the sum of the values up to it along `axis`,
// run plane by plane or row by row so that memory is read in order.
void RunningSum(const SolidGrid& solid, int axis, std::vector<std::int16_t>& values)
{
    const std::size_t row = solid.size[0], plane = row * solid.size[1];
    for (std::size_t k = 0; k < static_cast<std::size_t>(solid.size[2]); ++k)
        for (std::size_t j = 0; j < static_cast<std::size_t>(solid.size[1]); ++j) {
            std::int16_t* here = &values[k * plane + j * row];
            if (axis == 0) {
                for (std::size_t i = 1; i < row; ++i)
                    here[i] = static_cast<std::int16_t>(here[i] + here[i - 1]);
            } else if ((axis == 1 && j > 0) || (axis == 2 && k > 0)) {
                const std::int16_t* before = here - (axis == 1 ? row : plane);
                for (std::size_t i = 0; i < row; ++i)
                    here[i] = static_cast<std::int16_t>(here[i] + before[i]);
            }
        }
}
// The extent of the triangles' corners along each axis; false for no triangles.
bool Extent(const TriangleMesh& mesh, const AxisFrame& frame, double low[3], double high[3])
{
    for (int a = 0; a < 3; ++a)
        low[a] = INFINITY, high[a] = -INFINITY;
    for (const std::uint32_t v : mesh.triangles)
        for (int a = 0; a < 3; ++a) {
            const double c = frame.Coordinate(mesh.vertices[v], a);
            low[a] = std::min(low[a], c), high[a] = std::max(high[a], c);
        }
    return low[0] <= high[0];
}

}  // namespace

AxisFrame::AxisFrame(const Vector3& right, const Vector3& up, const Vector3& towards)
{
    const Vector3* given[3] = {&right, &up, &towards};
    for (int a = 0; a < 3; ++a)
        axes[a][0] = given[a]->x, axes[a][1] = given[a]->y, axes[a][2] = given[a]->z;
}


SolidGrid GridAround(const TriangleMesh& mesh, const AxisFrame& frame, double cell)
{
    SolidGrid solid;
    double low[3], high[3];
    if (!(cell > 0) || !Extent(mesh, frame, low, high))
        return solid;
    // Centred on the extent's middle, so that the grid of the mesh turned
    // half a turn (or mirrored) is this grid turned with it, cell for cell.
    // An odd number of cells along each axis puts a cell's centre on the
    // middle, where a mirrored body's middle maps onto itself.
    for (int a = 0; a < 3; ++a) {
        solid.size[a] = static_cast<int>(std::ceil((high[a] - low[a]) / cell)) + 2 * kMargin;
        solid.size[a] += 1 - solid.size[a] % 2;
        solid.origin[a] = (low[a] + high[a]) / 2 - solid.size[a] * cell / 2;
    }
    solid.cell = cell;
    solid.inside.assign(solid.Count(), 0);
    return solid;
}

SolidGrid GridAroundOn(const TriangleMesh& mesh, const AxisFrame& frame, const SolidGrid& lattice)
{
    SolidGrid solid;
    double low[3], high[3];
    if (!(lattice.cell > 0) || !Extent(mesh, frame, low, high))
        return solid;
    solid.cell = lattice.cell;
    for (int a = 0; a < 3; ++a) {
        const double first = std::floor((low[a] - lattice.origin[a]) / lattice.cell) - kMargin;
        const double last = std::ceil((high[a] - lattice.origin[a]) / lattice.cell) + kMargin;
        solid.origin[a] = lattice.origin[a] + first * lattice.cell;
        solid.size[a] = static_cast<int>(last - first);
    }
    solid.inside.assign(solid.Count(), 0);
    return solid;
}

SolidGrid BuildSolidGrid(const TriangleMesh& mesh, const AxisFrame& frame, double cell)
{
    SolidGrid solid = GridAround(mesh, frame, cell);
    FillSolid(mesh, frame, solid);
    return solid;
}

void FillSolid(const TriangleMesh& mesh, const AxisFrame& frame, SolidGrid& solid)
{
    const double cell = solid.cell;
    std::vector<double> grid(3 * mesh.vertices.size());
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
        for (int a = 0; a < 3; ++a)
            grid[3 * v + a] = (frame.Coordinate(mesh.vertices[v], a) - solid.origin[a]) / cell;

    // The sum of the six rays' winding numbers at every cell. Along a ray
    // from below, entering a surface that faces away from the ray adds a
    // turn: minus the sum of the signs passed. From above, the sum of the
    // signs still ahead. Together: the column's total less twice the signs
    // passed, which is a running sum along the axis of steps: the total at
    // the first cell, and minus twice a crossing's sign at the first cell
    // past it. (Sixteen bits hold it: a column crosses the surface far
    // fewer than 2^14 times.)
    std::vector<std::int16_t> windings(solid.Count(), 0), steps(solid.Count());
    for (int axis = 0; axis < 3; ++axis) {
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        std::fill(steps.begin(), steps.end(), 0);
        ForEachCrossing(mesh, grid, axis, solid.size, [&](int i, int j, double depth, int sign) {
            int at[3];
            at[a] = i, at[b] = j, at[axis] = 0;
            std::int16_t& first = steps[solid.Index(at[0], at[1], at[2])];
            first = static_cast<std::int16_t>(first + sign);
            at[axis] = static_cast<int>(std::floor(depth - 0.5)) + 1;  // the first centre past the crossing
            if (at[axis] >= 0 && at[axis] < solid.size[axis]) {
                std::int16_t& past = steps[solid.Index(at[0], at[1], at[2])];
                past = static_cast<std::int16_t>(past - 2 * sign);
            }
        });
        RunningSum(solid, axis, steps);
        for (std::size_t c = 0; c < solid.Count(); ++c)
            windings[c] = static_cast<std::int16_t>(windings[c] + steps[c]);
    }
    // A mesh turned inside out as a whole (its triangles wound the other
    // way) winds -1 times around its inside: then that is the inside.
    std::size_t positive = 0, negative = 0;
    for (const std::int16_t sum : windings)
        positive += sum >= kInsideSum, negative += sum <= -kInsideSum;
    const int sign = negative > positive ? -1 : 1;
    solid.inside.resize(solid.Count());
    for (std::size_t c = 0; c < solid.Count(); ++c)
        solid.inside[c] = sign * windings[c] >= kInsideSum ? 1 : 0;
}

SolidGrid Coarser(const SolidGrid& solid)
{
    SolidGrid coarse;
    coarse.cell = 2 * solid.cell;
    for (int a = 0; a < 3; ++a) {
        coarse.origin[a] = solid.origin[a] - coarse.cell;  // a margin of empty cells
        coarse.size[a] = (solid.size[a] + 1) / 2 + 2;
    }
    coarse.inside.assign(coarse.Count(), 0);
    for (int k = 0; k < solid.size[2]; ++k)
        for (int j = 0; j < solid.size[1]; ++j)
            for (int i = 0; i < solid.size[0]; ++i)
                if (solid.inside[solid.Index(i, j, k)])
                    coarse.inside[coarse.Index(i / 2 + 1, j / 2 + 1, k / 2 + 1)] = 1;
    return coarse;
}
