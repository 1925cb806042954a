#include "BodyLandmarks.h"

#include <algorithm>
#include <cmath>

namespace {
using Point = std::array<double, 3>;
constexpr int kU = 0, kV = 1, kW = 2;

// The hip joints lie this share of the leg's thickness above where the
// legs meet: the head of the thigh bone sits in the pelvis just above it.
constexpr double kThighAboveCrotch = 0.5;
// The legs are followed from the shin: this share of the way up the leg
// from the floor to where it leaves the body (below the knee, above the
// ankle, on any figure).
constexpr double kShinHeight = 0.5;
// A slice reaching this many leg thicknesses forward of the leg's middle
// is the foot's.
constexpr double kFootReach = 1.5;
// The shoulder joint lies this share of the arm's thickness inside the
// side of the chest: in the ball where the upper arm meets the torso.
constexpr double kShoulderInsideChest = 0.5;
// The chest's side is measured this many arm thicknesses below where the
// arm leaves the trunk: below the armpit, clear of the arm.
constexpr double kBelowArmpit = 1.5;
// The hand, from the wrist to the fingertips, is a tenth of the height (the
// classical canon; chibi and robot figures stay within a fortieth of it).
constexpr double kHandLength = 0.1;
// The upper arm is the longer part of the arm: shoulder to elbow against
// elbow to wrist about 0.186 to 0.146 of the height.
constexpr double kUpperArmShare = 0.186 / (0.186 + 0.146);
// The upper arm's thickness is taken over this share of the arm next to
// the trunk, its line over this share.
constexpr double kUpperArmPart = 0.3, kUpperArmLine = 0.5;
// A slice this much thinner than the limb's thickest is a narrowing: a
// rod between a robot's pieces, the limb bending at its end (a knee or an
// elbow of flesh is never this thin).
constexpr double kNarrowing = 0.25;
// A narrowing is looked for this share of the limb away from its joints.
constexpr double kJointMargin = 0.15;
// Along an arm, a node this many times larger than its slices so far is
// the trunk's.
constexpr double kEntersTrunk = 3.0;
// Past a narrowing, the limb widens this much at its joint.
constexpr double kWidening = 3.0;
// A line this close to running across u never reaches a given u.
constexpr double kSteep = 1e-6;
// The chest's side is averaged over this many slices above and below.
constexpr int kChestRows = 2;
// The collar bone starts this share of the way from the neck's base to the
// shoulder (the tool's own proportion).
constexpr double kCollar = 0.25;
// The top of the breastbone lies this share of the way from the chest's
// middle to its front.
constexpr double kBreastbone = 0.5;
// The spine's joints up from the hip to the neck's base, as the tool's
// template spaces them.
constexpr double kAbdomen = 1.0 / 4.6, kChest = 2.6 / 4.6;
// The slices of the trunk: the base of the neck where a slice is this much
// larger than the neck's narrowest, the head joint where it is this much
// larger again above it (the skull widening from the neck).
constexpr double kNeckBaseFlare = 2.0, kSkullFlare = 1.3;
// Going down from the top of the head, a slice this much smaller than the
// largest above it is past the head's widest.
constexpr double kHeadDrop = 0.8;
// The top of the head joint stands this share of the head's height below
// its top, so that it lies inside.
constexpr double kTopInset = 0.1;

Point Add(const Point& a, const Point& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Point Sub(const Point& a, const Point& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Point Scale(const Point& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
Point Lerp(const Point& a, const Point& b, double t) { return Add(a, Scale(Sub(b, a), t)); }
double Dot(const Point& a, const Point& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const Point& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }

// A chain of nodes as a line: their centres, radii and volumes, and the
// length along the line to each.
struct Line {
    std::vector<Point> points;
    std::vector<double> radius, cells, along;

    Line() = default;
    Line(const BodyGraph& graph, const std::vector<int>& chain, std::size_t count)
    {
        for (std::size_t i = 0; i < count && i < chain.size(); ++i) {
            const BodyNode& node = graph.nodes[chain[i]];
            points.push_back(node.centre);
            radius.push_back(node.radius);
            cells.push_back(static_cast<double>(node.cells));
            along.push_back(i == 0 ? 0.0 : along.back() + Length(Sub(points[i], points[i - 1])));
        }
    }
    double Total() const { return along.empty() ? 0.0 : along.back(); }
    // The point at length `s` along the line (clamped to its ends).
    Point At(double s) const
    {
        if (s <= 0 || points.size() < 2)
            return points.front();
        for (std::size_t i = 1; i < points.size(); ++i)
            if (along[i] >= s) {
                const double span = along[i] - along[i - 1];
                return Lerp(points[i - 1], points[i], span > 0 ? (s - along[i - 1]) / span : 0.0);
            }
        return points.back();
    }
    // The median radius of the nodes from `first` to `last`.
    double MedianRadius(std::size_t first, std::size_t last) const
    {
        std::vector<double> r(radius.begin() + std::min(first, radius.size()),
                              radius.begin() + std::min(last + 1, radius.size()));
        if (r.empty())
            return radius.empty() ? 0.0 : radius.front();
        std::nth_element(r.begin(), r.begin() + r.size() / 2, r.end());
        return r[r.size() / 2];
    }
};

// Which part of the body each node belongs to: a leg, an arm, or the
// trunk with the head.
enum class Part { Trunk, Leg0, Leg1, Arm0, Arm1 };

std::vector<Part> NodeParts(const BodyGraph& graph, const BodyLimbs& limbs)
{
    std::vector<Part> part(graph.nodes.size(), Part::Trunk);
    std::vector<int> stack;
    // Everything on the limb's side of the node where it joins: the tree
    // searched from its tip, never through that node.
    auto mark = [&](const std::vector<int>& chain, Part as) {
        if (chain.size() < 2)
            return;
        std::vector<bool> seen(graph.nodes.size(), false);
        seen[chain.back()] = true;
        stack.assign(1, chain.front());
        seen[chain.front()] = true;
        while (!stack.empty()) {
            const int n = stack.back();
            stack.pop_back();
            part[n] = as;
            std::vector<int> next = graph.nodes[n].children;
            if (graph.nodes[n].parent >= 0)
                next.push_back(graph.nodes[n].parent);
            for (const int m : next)
                if (!seen[m])
                    seen[m] = true, stack.push_back(m);
        }
    };
    mark(limbs.legs[0], Part::Leg0);
    mark(limbs.legs[1], Part::Leg1);
    mark(limbs.arms[0], Part::Arm0);
    mark(limbs.arms[1], Part::Arm1);
    return part;
}

// One horizontal slice of the trunk (its cells outside the limbs).
struct Slice {
    double cells = 0;
    Point centre{};
    double low = 0, high = 0;            // its extent along u
    double back = 0, front = 0;          // and along w
};

int Row(const SolidGrid& solid, double v);
std::vector<std::pair<int, int>> RowPart(const SolidGrid& solid, int j, int i, int k, double near,
                                         std::vector<std::uint8_t>& seen, const std::vector<std::uint8_t>* allowed);
bool NearestInRow(const SolidGrid& solid, int j, int& i, int& k, int reach, const std::vector<std::uint8_t>* allowed);

// The trunk followed up its horizontal slices from `start` (above where
// the legs meet): in each row, the part of the body's cells but the arms'
// connected to the middle of the row below (a pompom hanging beside the
// head, or a hand beside the hip, is not in it).
std::vector<Slice> TrunkSlices(const SolidGrid& solid, const BodyGraph& graph, const std::vector<Part>& part,
                               const Point& start)
{
    std::vector<std::uint8_t> trunk(solid.Count(), 0), seen;
    for (std::size_t c = 0; c < trunk.size(); ++c)
        trunk[c] = graph.nodeOfCell[c] >= 0 && part[graph.nodeOfCell[c]] != Part::Arm0 &&
                   part[graph.nodeOfCell[c]] != Part::Arm1;
    std::vector<Slice> slices(solid.size[kV]);
    for (int j = 0; j < solid.size[kV]; ++j)
        slices[j].centre[kV] = solid.Centre(kV, j);
    int i = static_cast<int>((start[kU] - solid.origin[kU]) / solid.cell);
    int k = static_cast<int>((start[kW] - solid.origin[kW]) / solid.cell);
    const int reach = std::max(solid.size[kU], solid.size[kW]);
    for (int j = Row(solid, start[kV]); j < solid.size[kV]; ++j) {
        if (!NearestInRow(solid, j, i, k, reach, &trunk))
            continue;
        Slice& slice = slices[j];
        double sumI = 0, sumK = 0;
        slice.low = slice.high = solid.Centre(kU, i);
        slice.back = slice.front = solid.Centre(kW, k);
        for (const auto& cell : RowPart(solid, j, i, k, 0, seen, &trunk)) {
            sumI += cell.first, sumK += cell.second;
            slice.low = std::min(slice.low, solid.Centre(kU, cell.first));
            slice.high = std::max(slice.high, solid.Centre(kU, cell.first));
            slice.back = std::min(slice.back, solid.Centre(kW, cell.second));
            slice.front = std::max(slice.front, solid.Centre(kW, cell.second));
            slice.cells += 1;
        }
        i = static_cast<int>(std::lround(sumI / slice.cells)), k = static_cast<int>(std::lround(sumK / slice.cells));
        slice.centre[kU] = solid.Centre(kU, 0) + sumI / slice.cells * solid.cell;
        slice.centre[kW] = solid.Centre(kW, 0) + sumK / slice.cells * solid.cell;
    }
    return slices;
}

int Row(const SolidGrid& solid, double v)
{
    return std::clamp(static_cast<int>(std::floor((v - solid.origin[kV]) / solid.cell)), 0, solid.size[kV] - 1);
}

// Where a limb bends at a narrowing (a robot's rod between its pieces):
// between `from` (the outer joint) and `to` along `line`, leaving out a
// margin next to the outer joint, the thinnest slice, when it is much
// thinner than the thickest; the limb bends where it widens again going
// out from there (a ball, or the next piece). False when there is no such
// narrowing, or it does not widen again before the outer joint (a thin
// wrist or ankle).
bool NarrowingEnd(const Line& line, double from, double to, double& at)
{
    const double margin = kJointMargin * (to - from);
    std::vector<std::size_t> inside;  // from the inner joint outwards
    for (std::size_t i = line.points.size(); i-- > 0;)
        if (line.along[i] > from + margin && line.along[i] <= to)
            inside.push_back(i);
    if (inside.size() < 3)
        return false;
    std::size_t thinnest = 0;
    double thickest = 0;
    for (std::size_t n = 0; n < inside.size(); ++n) {
        thickest = std::max(thickest, line.cells[inside[n]]);
        if (line.cells[inside[n]] < line.cells[inside[thinnest]])
            thinnest = n;
    }
    const double thin = line.cells[inside[thinnest]];
    if (thin >= kNarrowing * thickest)
        return false;
    // Between the slices on either side of the widening, where it crosses
    // (so that it moves smoothly with the slices, not a slice at a time).
    for (std::size_t n = thinnest + 1; n < inside.size(); ++n)
        if (line.cells[inside[n]] >= kWidening * thin) {
            const double a = line.cells[inside[n - 1]], b = line.cells[inside[n]];
            const double share = b > a ? (kWidening * thin - a) / (b - a) : 1.0;
            at = line.along[inside[n - 1]] + share * (line.along[inside[n]] - line.along[inside[n - 1]]);
            return true;
        }
    return false;
}

struct Leg {
    Point toes, shin, ankle, knee, thigh;
    double radius = 0;
    double forwards = 1;       // +1 when the toes point along +w
    std::vector<Point> axis;   // the leg's middle in each slice, from the ankle's up
    std::vector<double> area;  // the leg's slice there, in cells
};

// The toes, a point on the shin and the leg's thickness, from the leg's chain.
Leg StartLeg(const BodyGraph& graph, const std::vector<int>& chain, double floor)
{
    const Line line(graph, chain, chain.size() - 1);  // without the node where the legs meet
    Leg leg;
    leg.toes = line.points.front();
    const double shinV = floor + kShinHeight * (line.points.back()[kV] - floor);
    leg.shin = line.points.back();
    for (const Point& p : line.points)
        if (std::fabs(p[kV] - shinV) < std::fabs(leg.shin[kV] - shinV))
            leg.shin = p;
    leg.radius = line.MedianRadius(line.points.size() / 2, line.points.size() - 1);
    leg.forwards = leg.toes[kW] >= leg.shin[kW] ? 1 : -1;
    return leg;
}

// The cells of row `j` of the solid connected within the row to the cell
// (i, k), as (i, k) pairs; `near` limits them to that distance (in cells)
// from the cell, when positive.
std::vector<std::pair<int, int>> RowPart(const SolidGrid& solid, int j, int i, int k, double near,
                                         std::vector<std::uint8_t>& seen, const std::vector<std::uint8_t>* allowed)
{
    auto in = [&](int a, int b) { return solid.Inside(a, j, b) && (!allowed || (*allowed)[solid.Index(a, j, b)]); };
    std::vector<std::pair<int, int>> part, stack;
    if (!in(i, k))
        return part;
    seen.assign(static_cast<std::size_t>(solid.size[0]) * solid.size[2], 0);
    stack.push_back({i, k});
    seen[k * solid.size[0] + i] = 1;
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        part.push_back({a, b});
        for (int db = -1; db <= 1; ++db)
            for (int da = -1; da <= 1; ++da) {
                const int na = a + da, nb = b + db;
                if (!in(na, nb) || seen[nb * solid.size[0] + na])
                    continue;
                if (near > 0 && (na - i) * (na - i) + (nb - k) * (nb - k) > near * near)
                    continue;
                seen[nb * solid.size[0] + na] = 1;
                stack.push_back({na, nb});
            }
    }
    return part;
}

// The inside cell of row `j` nearest the column (i, k), within `reach`
// cells (and among the `allowed` cells, when given).
bool NearestInRow(const SolidGrid& solid, int j, int& i, int& k, int reach, const std::vector<std::uint8_t>* allowed)
{
    int best = -1, bestI = i, bestK = k;
    for (int dk = -reach; dk <= reach; ++dk)
        for (int di = -reach; di <= reach; ++di)
            if (solid.Inside(i + di, j, k + dk) && (!allowed || (*allowed)[solid.Index(i + di, j, k + dk)]) &&
                (best < 0 || di * di + dk * dk < best))
                best = di * di + dk * dk, bestI = i + di, bestK = k + dk;
    i = bestI, k = bestK;
    return best >= 0;
}

// The leg's part of row `j` near the cell (i, k) (not a hand beside it),
// its middle in (i, k) and its size;
// false when the row has no cell of the body near.
bool LegSlice(const SolidGrid& solid, const std::vector<float>& depth, int j, double radius, int& i, int& k,
              double& size, Point& middle, std::vector<std::uint8_t>& seen)
{
    if (!NearestInRow(solid, j, i, k, static_cast<int>(radius / solid.cell) + 1, nullptr))
        return false;
    // Within twice the leg's thickness, or its thickness here where that is more.
    const double near = 2 * std::max(radius / solid.cell, static_cast<double>(depth[solid.Index(i, j, k)])) + 1;
    const auto part = RowPart(solid, j, i, k, near, seen, nullptr);
    double sumI = 0, sumK = 0;
    for (const auto& cell : part)
        sumI += cell.first, sumK += cell.second;
    sumI /= static_cast<double>(part.size()), sumK /= static_cast<double>(part.size());
    i = static_cast<int>(std::lround(sumI)), k = static_cast<int>(std::lround(sumK));
    size = static_cast<double>(part.size());
    middle = {solid.Centre(kU, 0) + sumI * solid.cell, solid.Centre(kV, j), solid.Centre(kW, 0) + sumK * solid.cell};
    return true;
}

// Both legs followed along their horizontal slices from the shin: up until
// the slices join (the crotch), down until the foot reaches forward out of
// the leg (the ankle). The hip joints lie in the pelvis above the crotch,
// the knees halfway down to the ankles, or at the end of a narrowing.
void TrackLegs(const SolidGrid& solid, const std::vector<float>& depth, Leg legs[2])
{
    std::vector<std::uint8_t> seen;
    int start[2][2];
    const int shinRow = Row(solid, std::min(legs[0].shin[kV], legs[1].shin[kV]));
    for (int side = 0; side < 2; ++side) {
        start[side][0] = static_cast<int>((legs[side].shin[kU] - solid.origin[kU]) / solid.cell);
        start[side][1] = static_cast<int>((legs[side].shin[kW] - solid.origin[kW]) / solid.cell);
    }
    // Up to the crotch.
    int at[2][2] = {{start[0][0], start[0][1]}, {start[1][0], start[1][1]}};
    int crotch = solid.size[kV] - 1;
    for (int j = shinRow; j < solid.size[kV]; ++j) {
        bool found[2];
        for (int side = 0; side < 2; ++side) {
            double size = 0;
            Point middle;
            found[side] = LegSlice(solid, depth, j, legs[side].radius, at[side][0], at[side][1], size, middle, seen);
            if (found[side])
                legs[side].axis.push_back(middle), legs[side].area.push_back(size);
        }
        if (!found[0] || !found[1])
            continue;
        RowPart(solid, j, at[0][0], at[0][1], 0, seen, nullptr);
        if (seen[at[1][1] * solid.size[0] + at[1][0]]) {
            crotch = j;
            for (int side = 0; side < 2; ++side)
                legs[side].axis.pop_back(), legs[side].area.pop_back();  // the slice where they join
            break;
        }
    }
    // Down to the ankles: the first slice (going down) whose part reaches
    // well forward of the leg's middle is the foot's.
    for (int side = 0; side < 2; ++side) {
        Leg& leg = legs[side];
        int i = start[side][0], k = start[side][1];
        leg.ankle = leg.axis.empty() ? leg.shin : leg.axis.front();
        double previousRatio = 0;
        for (int j = shinRow - 1; j >= 0; --j) {
            double size = 0;
            Point middle;
            if (!LegSlice(solid, depth, j, leg.radius, i, k, size, middle, seen))
                break;
            // Measured against the leg's own thickness here (a robot's
            // rod widening into a cone is still the leg).
            double reach = 0;
            for (const auto& cell : RowPart(solid, j, i, k, 0, seen, nullptr))
                reach = std::max(reach, leg.forwards * (solid.Centre(kW, cell.second) - middle[kW]));
            const double thickness = std::max(depth[solid.Index(i, j, k)], 1.0f) * solid.cell;
            const double ratio = reach / thickness;
            if (ratio > kFootReach) {
                // Between this slice and the one above, where the reach
                // crosses the foot's (so that the ankle moves smoothly).
                const double share = ratio > previousRatio ? (kFootReach - previousRatio) / (ratio - previousRatio) : 0.0;
                leg.ankle[kV] -= std::clamp(share, 0.0, 1.0) * solid.cell;
                break;
            }
            leg.ankle = middle;
            leg.axis.insert(leg.axis.begin(), middle), leg.area.insert(leg.area.begin(), size);
            previousRatio = ratio;
        }
    }
    const double crotchV = solid.Centre(kV, crotch);
    for (int side = 0; side < 2; ++side) {
        Leg& leg = legs[side];
        // The thigh's thickness: the depth of its middle, over its upper half.
        std::vector<double> radii;
        for (const Point& p : leg.axis)
            if (p[kV] > (leg.ankle[kV] + crotchV) / 2)
                radii.push_back(depth[solid.Index(static_cast<int>((p[kU] - solid.origin[kU]) / solid.cell),
                                                  Row(solid, p[kV]),
                                                  static_cast<int>((p[kW] - solid.origin[kW]) / solid.cell))] *
                                solid.cell);
        if (!radii.empty()) {
            std::nth_element(radii.begin(), radii.begin() + radii.size() / 2, radii.end());
            leg.radius = radii[radii.size() / 2];
        }
        // The hip joint: above the middle of the thigh's slices just below
        // the crotch (the slices at the crotch itself take in the pelvis).
        leg.thigh = leg.axis.empty() ? leg.ankle : leg.axis.back();
        Point sum{0, 0, 0};
        int counted = 0;
        for (const Point& p : leg.axis)
            if (p[kV] < crotchV - leg.radius && p[kV] >= crotchV - 2 * leg.radius)
                sum = Add(sum, p), ++counted;
        if (counted > 0)
            leg.thigh = Scale(sum, 1.0 / counted);
        leg.thigh[kV] = crotchV + kThighAboveCrotch * leg.radius;
        // The knee: at the lower end of a narrowing down from the thigh,
        // else halfway (thigh and shin are about as long).
        double kneeV = (leg.thigh[kV] + leg.ankle[kV]) / 2;
        Line line;
        for (std::size_t a = 0; a < leg.axis.size(); ++a) {
            line.points.push_back(leg.axis[a]);
            line.cells.push_back(leg.area[a]);
            line.radius.push_back(0);
            line.along.push_back(leg.axis[a][kV] - leg.ankle[kV]);
        }
        double narrowing = 0;
        if (NarrowingEnd(line, 0, leg.thigh[kV] - leg.ankle[kV], narrowing))
            kneeV = leg.ankle[kV] + narrowing;
        leg.knee = leg.axis.empty() ? leg.ankle : leg.axis.back();
        for (std::size_t a = 1; a < leg.axis.size(); ++a)
            if (leg.axis[a - 1][kV] <= kneeV && kneeV <= leg.axis[a][kV]) {
                const double span = leg.axis[a][kV] - leg.axis[a - 1][kV];
                leg.knee = Lerp(leg.axis[a - 1], leg.axis[a], span > 0 ? (kneeV - leg.axis[a - 1][kV]) / span : 0.0);
                break;
            }
    }
}

struct Arm {
    Point wrist, elbow, shoulder;
    double radius = 0;  // the upper arm's
};

Arm PlaceArm(const SolidGrid& solid, const std::vector<Slice>& slices, const BodyGraph& graph,
             const std::vector<Part>& part, Part which, const std::vector<int>& chain, double height)
{
    // The wrist: a hand's length in from the tip of the hand, along the arm.
    const Point tip = graph.nodes[chain.front()].centre;
    Point outwards = Sub(tip, graph.nodes[chain[chain.size() / 2]].centre);
    outwards = Scale(outwards, 1 / std::max(Length(outwards), 1e-12));
    auto inwards = [&](std::size_t n) { return Dot(Sub(tip, graph.nodes[chain[n]].centre), outwards); };
    std::size_t wrist = 1;
    while (wrist + 2 < chain.size() && inwards(wrist) < kHandLength * height)
        ++wrist;
    // The arm's nodes up to where it enters the trunk: the first node inside
    // the wrist far larger than the arm's slices before it (or the trunk's
    // node it joins).
    std::size_t count = wrist + 1;
    std::vector<double> before;
    while (count + 1 < chain.size()) {
        before.push_back(static_cast<double>(graph.nodes[chain[count - 1]].cells));
        std::nth_element(before.begin(), before.begin() + before.size() / 2, before.end());
        if (graph.nodes[chain[count]].cells > kEntersTrunk * before[before.size() / 2])
            break;
        ++count;
    }
    const Line line(graph, chain, count);
    const std::size_t last = line.points.size() - 1;
    Arm arm;
    const double share = std::clamp((kHandLength * height - inwards(wrist - 1)) /
                                        std::max(inwards(wrist) - inwards(wrist - 1), 1e-12), 0.0, 1.0);
    const double wristAlong = line.along[wrist - 1] + share * (line.along[wrist] - line.along[wrist - 1]);
    arm.wrist = line.At(wristAlong);
    std::size_t upper = 0;
    while (upper < last && line.along[upper] < wristAlong + (1 - kUpperArmPart) * (line.Total() - wristAlong))
        ++upper;
    arm.radius = line.MedianRadius(upper, last);

    // The upper arm's line: through the middles of the arm's cells in two
    // stretches next to where it leaves the trunk (the middle of many
    // cells moves smoothly with the body), continued into the trunk.
    const Point split = line.points[last];
    const Point elbowward = line.At(wristAlong + (1 - kUpperArmLine) * (line.Total() - wristAlong));
    Point sums[2] = {{0, 0, 0}, {0, 0, 0}};
    double counts[2] = {0, 0};
    const double span = elbowward[kU] - split[kU];
    for (int k = 0; k < solid.size[kW]; ++k)
        for (int j = 0; j < solid.size[kV]; ++j)
            for (int i = 0; i < solid.size[kU]; ++i) {
                const std::int32_t node = graph.nodeOfCell[solid.Index(i, j, k)];
                if (node < 0 || part[node] != which)
                    continue;
                const Point at{solid.Centre(kU, i), solid.Centre(kV, j), solid.Centre(kW, k)};
                const double share = span != 0 ? (at[kU] - split[kU]) / span : -1;
                if (share < 0 || share >= 1)
                    continue;
                const int half = share < 0.5 ? 0 : 1;
                sums[half] = Add(sums[half], at), counts[half] += 1;
            }
    Point centre = split, direction = Sub(split, elbowward);
    if (counts[0] > 0 && counts[1] > 0) {
        centre = Scale(sums[0], 1 / counts[0]);
        direction = Sub(centre, Scale(sums[1], 1 / counts[1]));
    }
    direction = Scale(direction, 1 / std::max(Length(direction), 1e-12));
    // The shoulder: on that line, at the side of the chest measured below the armpit.
    // (The side averaged over a few slices, finer than a cell.)
    const int chestRow = Row(solid, split[kV] - kBelowArmpit * arm.radius);
    const double sideways = split[kU] < slices[chestRow].centre[kU] ? -1.0 : 1.0;
    double middle = 0, side = 0, rows = 0;
    for (int j = std::max(chestRow - kChestRows, 0); j <= std::min(chestRow + kChestRows, solid.size[kV] - 1); ++j)
        if (slices[j].cells > 0) {
            middle += slices[j].centre[kU];
            side += sideways < 0 ? slices[j].centre[kU] - slices[j].low : slices[j].high - slices[j].centre[kU];
            rows += 1;
        }
    middle = rows > 0 ? middle / rows : split[kU], side = rows > 0 ? side / rows : 0;
    const double targetU = middle + sideways * (side - kShoulderInsideChest * arm.radius);
    const double atSplit = Dot(Sub(split, centre), direction);
    double t = std::fabs(direction[kU]) > kSteep ? (targetU - centre[kU]) / direction[kU] : atSplit;
    t = std::clamp(t, atSplit, atSplit + line.Total());
    arm.shoulder = Add(centre, Scale(direction, t));

    // The elbow: at the end of a narrowing, else the upper arm's share of
    // the way from the shoulder to the wrist.
    const double shoulderAlong = line.Total() + t - atSplit;
    double elbowAlong = shoulderAlong - kUpperArmShare * (shoulderAlong - wristAlong);
    NarrowingEnd(line, wristAlong, std::min(shoulderAlong, line.Total()), elbowAlong);
    arm.elbow = elbowAlong <= line.Total() ? line.At(elbowAlong)
                                           : Add(centre, Scale(direction, atSplit + elbowAlong - line.Total()));
    return arm;
}
}  // namespace

BodyLandmarks PlaceLandmarks(const SolidGrid& solid, const std::vector<float>& depth, const BodyGraph& graph,
                             const BodyLimbs& limbs)
{
    BodyLandmarks result;
    const std::vector<Part> part = NodeParts(graph, limbs);

    Leg legs[2];
    for (int side = 0; side < 2; ++side)
        legs[side] = StartLeg(graph, limbs.legs[side], graph.low[kV]);
    // Left and right by the shins (feet that touch may hang from either leg's chain).
    if (legs[0].shin[kU] > legs[1].shin[kU])
        std::swap(legs[0], legs[1]);
    // The toes point the way the character faces.
    result.facesAway = legs[0].toes[kW] - legs[0].shin[kW] + legs[1].toes[kW] - legs[1].shin[kW] < 0;
    for (Leg& leg : legs)
        leg.forwards = result.facesAway ? -1 : 1;
    TrackLegs(solid, depth, legs);
    // The character's left: the frame's right when it faces the viewer.
    const int left = result.facesAway ? 0 : 1;
    auto name = [&](int side, const char* joint) { return std::string(side == left ? "l" : "r") + joint; };

    auto& joints = result.joints;
    for (int side = 0; side < 2; ++side) {
        joints[name(side, "Foot")] = legs[side].ankle;
        joints[name(side, "Thigh")] = legs[side].thigh;
        joints[name(side, "Shin")] = legs[side].knee;
    }
    const Point hip = Lerp(legs[0].thigh, legs[1].thigh, 0.5);
    joints["hip"] = hip;
    const std::vector<Slice> slices = TrunkSlices(solid, graph, part, hip);

    Arm arms[2];
    for (int side = 0; side < 2; ++side) {
        arms[side] = PlaceArm(solid, slices, graph, part, side == 0 ? Part::Arm0 : Part::Arm1, limbs.arms[side],
                              graph.high[kV] - graph.low[kV]);
        joints[name(side, "Hand")] = arms[side].wrist;
        joints[name(side, "Forearm")] = arms[side].elbow;
        joints[name(side, "Shldr")] = arms[side].shoulder;
    }

    // Up the trunk from the shoulders: the neck's narrowest slice below the
    // head's widest, the neck's base and the skull's base about it.
    const double shoulderV = (arms[0].shoulder[kV] + arms[1].shoulder[kV]) / 2;
    const double armTop = shoulderV + std::max(arms[0].radius, arms[1].radius);
    int top = Row(solid, graph.high[kV]);
    while (top > 0 && slices[top].cells == 0)
        --top;
    // The head's widest slice: going down from the top of the head, where
    // the slices stop growing and start to shrink (towards the neck, or
    // under a hat's brim).
    int widest = top;
    for (int j = top; j >= Row(solid, armTop) && slices[j].cells >= kHeadDrop * slices[widest].cells; --j)
        if (slices[j].cells > slices[widest].cells)
            widest = j;
    // (From the shoulders up: a figure without a neck narrows most where
    // the shoulders end, and its skull starts just above.)
    int narrowest = Row(solid, shoulderV);
    for (int j = narrowest; j <= widest; ++j)
        if (slices[j].cells > 0 && slices[j].cells < slices[narrowest].cells)
            narrowest = j;
    int base = narrowest;
    while (base > Row(solid, shoulderV) && slices[base - 1].cells < kNeckBaseFlare * slices[narrowest].cells)
        --base;
    int skull = narrowest;
    while (skull < widest && slices[skull + 1].cells < kSkullFlare * slices[narrowest].cells)
        ++skull;
    // Each where the slices cross its threshold, between two slices (so
    // that it moves smoothly with the body, not a slice at a time); the
    // neck's base no lower than the shoulders.
    auto crossing = [&](int below, double threshold) {
        const double a = slices[below].cells, b = slices[below + 1].cells;
        const double share = b != a ? std::clamp((threshold - a) / (b - a), 0.0, 1.0) : 0.0;
        return slices[below].centre[kV] + share * solid.cell;
    };
    Point neckBase = slices[base].centre, skullBase = slices[skull].centre;
    neckBase[kV] = base > Row(solid, shoulderV) ? crossing(base - 1, kNeckBaseFlare * slices[narrowest].cells)
                                                : std::max(shoulderV, slices[base].centre[kV] - solid.cell / 2);
    if (skull < widest)
        skullBase[kV] = crossing(skull, kSkullFlare * slices[narrowest].cells);
    joints["neckDummy"] = neckBase;
    joints["neck"] = Lerp(neckBase, skullBase, 0.5);
    // On the neck's line: the skull turns about the top of the neck.
    joints["head"] = {slices[narrowest].centre[kU], skullBase[kV], slices[narrowest].centre[kW]};
    Point crown = slices[top].centre;
    crown[kV] -= kTopInset * (crown[kV] - skullBase[kV]);
    const Slice& nearTop = slices[Row(solid, crown[kV])];
    joints["figureHair"] = {nearTop.centre[kU], crown[kV], nearTop.centre[kW]};

    // The spine, up the trunk's slices from the hip to the neck's base.
    auto spine = [&](double share) {
        const double v = hip[kV] + share * (neckBase[kV] - hip[kV]);
        return slices[Row(solid, v)].centre;
    };
    joints["abdomen"] = spine(kAbdomen);
    joints["chest"] = spine(kChest);
    // The collar bones start at the top of the breastbone: at the front
    // of the chest, as far forward as the middle of the chest's front half.
    for (int side = 0; side < 2; ++side) {
        const Point& shoulder = arms[side].shoulder;
        const Slice& chest = slices[Row(solid, shoulder[kV])];
        const double front = result.facesAway ? chest.back : chest.front;
        const Point start{chest.centre[kU], shoulder[kV], chest.centre[kW] + kBreastbone * (front - chest.centre[kW])};
        joints[name(side, "Collar")] = Lerp(start, shoulder, kCollar);
    }
    return result;
}
