#include "HumanoidFit.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Silhouette.h"

namespace {
constexpr int kOutlineRows = 400;              // the silhouette's resolution over the character's height
constexpr double kArmProbe = 0.3;              // a column this far out (of the width) crosses the arm
constexpr double kTorsoToArm = 2.5;            // a column this many arm thicknesses tall is the torso's
constexpr double kHandChange = 0.25;           // thickness changing this much along the arm is the hand
constexpr double kForearmProbe = 0.6;          // from shoulder to tip: where the forearm's thickness is taken
constexpr double kHandLength = 0.1;            // of the height: a hand's length when its start cannot be seen
constexpr double kLegProbe = 0.25;             // of the height above the soles: a row across both legs
constexpr double kFootFlare = 1.3;             // a row this much wider than the leg is the foot
constexpr double kAnkleHeight = 0.04;          // of the height: the ankle when the foot cannot be seen
constexpr double kPelvisAboveCrotch = 0.05;    // of the height: the hip joint above where the legs part
constexpr double kNeckWidthTolerance = 1.05;   // rows this close to the narrowest are the neck
constexpr double kHeadFlare = 1.25;            // a row this much wider than the neck is the head
constexpr double kAbdomen = 1.0 / 4.6, kChest = 2.6 / 4.6;  // up the spine from hip to neck base, as the tool's template
constexpr double kCollar = 0.25;               // of the way from the spine to the shoulder

double Dot(const Vector3& a, const Vector3& b)
{
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

// The run of `runs` that holds `cell`, or the nearest one; null when there are none.
const Run* NearestRun(const std::vector<Run>& runs, int cell)
{
    const Run* best = nullptr;
    int bestDistance = 0;
    for (const Run& run : runs) {
        const int distance = cell < run.first ? run.first - cell : cell > run.last ? cell - run.last : 0;
        if (!best || distance < bestDistance)
            best = &run, bestDistance = distance;
    }
    return best;
}

struct Point2 {
    double u = 0, v = 0;
};

// What the outline shows of one arm, walked from a column across it.
struct Arm {
    bool found = false;
    Point2 shoulder, elbow, wrist;
};

Arm FindArm(const Silhouette& s, int centre, int direction, double height)
{
    Arm arm;
    const int probe = centre + direction * static_cast<int>(kArmProbe * s.columns);
    const std::vector<Run> probeRuns = ColumnRuns(s, probe);
    if (probeRuns.empty())
        return arm;
    // Follow the arm's middle outwards to its tip and inwards to the torso.
    std::map<int, Run> across;  // column -> the arm's run there
    Run run = probeRuns.front();
    for (const Run& r : probeRuns)
        if (r.Length() > run.Length())
            run = r;
    const int thickness = run.Length();
    across[probe] = run;
    int tip = probe;
    for (int column = probe + direction; column >= 0 && column < s.columns; column += direction) {
        const std::vector<Run> runs = ColumnRuns(s, column);
        const Run* next = NearestRun(runs, (run.first + run.last) / 2);
        if (!next || next->last < run.first || next->first > run.last)
            break;
        run = *next, tip = column, across[column] = run;
    }
    run = across[probe];
    int shoulder = -1;
    for (int column = probe - direction; column != centre; column -= direction) {
        const std::vector<Run> runs = ColumnRuns(s, column);
        const Run* next = NearestRun(runs, (run.first + run.last) / 2);
        if (!next)
            break;
        if (next->Length() > kTorsoToArm * thickness) {
            shoulder = column + direction;
            break;
        }
        run = *next, across[column] = run;
    }
    if (shoulder < 0)
        return arm;
    auto middle = [&](int column) {
        const Run& r = across[column];
        return Point2{s.U(column), s.bottom + (r.first + r.last + 1) * 0.5 * s.cell};
    };
    arm.shoulder = middle(shoulder);
    // The hand begins where the arm's thickness changes, going out from the forearm.
    const int forearm = shoulder + static_cast<int>(std::lround(kForearmProbe * (tip - shoulder)));
    const int reference = across[forearm].Length();
    int wrist = tip - direction * static_cast<int>(kHandLength * height / s.cell);
    for (int column = forearm; column != tip; column += direction)
        if (std::abs(across[column].Length() - reference) > kHandChange * reference) {
            wrist = column;
            break;
        }
    if ((wrist - shoulder) * direction <= 0)
        return arm;
    arm.wrist = middle(wrist);
    arm.elbow = middle((shoulder + wrist) / 2);
    arm.found = true;
    return arm;
}

struct Leg {
    bool found = false;
    Point2 hip, knee, ankle;
};

// Both legs, from a row across them up to where they part.
bool FindLegs(const Silhouette& s, int centre, double height, Leg& left, Leg& right)
{
    const int probe = static_cast<int>(kLegProbe * height / s.cell);
    const std::vector<Run> runs = RowRuns(s, probe);
    const Run *l = nullptr, *r = nullptr;
    for (const Run& run : runs) {
        if (run.last < centre && (!l || run.last > l->last))
            l = &run;
        if (run.first > centre && (!r || run.first < r->first))
            r = &run;
    }
    if (!l || !r)
        return false;
    // Up the legs while they stay apart: the crotch is where one run joins them.
    std::map<int, Run> leftAt, rightAt;
    Run lRun = *l, rRun = *r;
    int crotch = -1;
    for (int row = probe; row < s.rows; ++row) {
        const std::vector<Run> here = RowRuns(s, row);
        const Run* a = NearestRun(here, (lRun.first + lRun.last) / 2);
        const Run* b = NearestRun(here, (rRun.first + rRun.last) / 2);
        if (!a || !b)
            return false;
        if (a == b) {
            crotch = row;
            break;
        }
        lRun = *a, rRun = *b, leftAt[row] = lRun, rightAt[row] = rRun;
    }
    if (crotch < 0)
        return false;
    // Down the legs to the soles.
    lRun = leftAt[probe], rRun = rightAt[probe];
    for (int row = probe - 1; row >= 0; --row) {
        const std::vector<Run> here = RowRuns(s, row);
        const Run* a = NearestRun(here, (lRun.first + lRun.last) / 2);
        const Run* b = NearestRun(here, (rRun.first + rRun.last) / 2);
        if (!a || !b)
            break;
        lRun = *a, rRun = *b, leftAt[row] = lRun, rightAt[row] = rRun;
    }
    auto fill = [&](std::map<int, Run>& at, Leg& leg) {
        auto middle = [&](int row) {
            const auto found = at.lower_bound(row);
            const Run& run = found == at.end() ? at.rbegin()->second : found->second;
            return s.left + (run.first + run.last + 1) * 0.5 * s.cell;
        };
        const int below = std::max(at.begin()->first, crotch - 1);
        leg.hip = {middle(below), s.V(crotch)};
        const int reference = at.lower_bound((crotch + at.begin()->first) / 2)->second.Length();
        int ankle = at.begin()->first + static_cast<int>(kAnkleHeight * height / s.cell);
        for (int row = (crotch + at.begin()->first) / 2; row > at.begin()->first; --row)
            if (at.count(row) && at[row].Length() > kFootFlare * reference) {
                ankle = row + 1;
                break;
            }
        leg.ankle = {middle(ankle), s.V(ankle)};
        const int knee = (crotch + ankle) / 2;
        leg.knee = {middle(knee), s.V(knee)};
        leg.found = true;
    };
    fill(leftAt, left);
    fill(rightAt, right);
    return true;
}

// The neck's narrowest row and where the head begins above it.
bool FindNeck(const Silhouette& s, int centre, int shoulderRow, Point2& neck, Point2& head)
{
    int narrowest = -1, width = 0;
    std::vector<int> widths(s.rows, 0), middles(s.rows, 0);
    for (int row = shoulderRow + 1; row < s.rows; ++row) {
        const std::vector<Run> runs = RowRuns(s, row);
        const Run* run = NearestRun(runs, centre);
        if (!run)
            break;
        widths[row] = run->Length(), middles[row] = run->Middle2();
        if (narrowest < 0 || run->Length() < width)
            narrowest = row, width = run->Length();
    }
    if (narrowest < 0)
        return false;
    int lowest = narrowest;
    while (lowest - 1 > shoulderRow && widths[lowest - 1] > 0 && widths[lowest - 1] <= kNeckWidthTolerance * width)
        --lowest;
    int top = narrowest;
    while (top + 1 < s.rows && widths[top + 1] > 0 && widths[top + 1] <= kHeadFlare * width)
        ++top;
    neck = {s.left + (middles[lowest] + 1) * 0.5 * s.cell, s.V(lowest)};
    head = {s.left + (middles[top] + 1) * 0.5 * s.cell, s.V(std::min(top + 1, s.rows - 1))};
    return true;
}

// Where rays along the view's depth through (u, v) enter and leave the
// mesh: the middle of the first and last crossing, or false when fewer
// than two.
bool DepthMiddle(const TriangleMesh& mesh, const std::vector<double>& us, const std::vector<double>& vs,
                 const std::vector<double>& ws, double u, double v, double& w)
{
    double nearest = INFINITY, farthest = -INFINITY;
    int crossings = 0;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const std::uint32_t a = mesh.triangles[3 * t], b = mesh.triangles[3 * t + 1], c = mesh.triangles[3 * t + 2];
        const double d = (us[b] - us[a]) * (vs[c] - vs[a]) - (vs[b] - vs[a]) * (us[c] - us[a]);
        if (d == 0)
            continue;
        const double l1 = ((us[c] - us[b]) * (v - vs[b]) - (vs[c] - vs[b]) * (u - us[b])) / d;
        const double l2 = ((us[a] - us[c]) * (v - vs[c]) - (vs[a] - vs[c]) * (u - us[c])) / d;
        const double l3 = 1 - l1 - l2;
        if (l1 < 0 || l2 < 0 || l3 < 0)
            continue;
        const double depth = l1 * ws[a] + l2 * ws[b] + l3 * ws[c];
        nearest = std::min(nearest, depth), farthest = std::max(farthest, depth);
        ++crossings;
    }
    if (crossings < 2)
        return false;
    w = (nearest + farthest) / 2;
    return true;
}
}  // namespace

HumanoidFit FitHumanoid(const TriangleMesh& body, const Vector3& right, const Vector3& up, const Vector3& towards)
{
    HumanoidFit fit;
    const Silhouette s = DrawSilhouette(body, right, up, kOutlineRows);
    if (s.rows == 0) {
        fit.problem = "the mesh has no width or no height in this view";
        return fit;
    }
    std::vector<double> us(body.vertices.size()), vs(body.vertices.size()), ws(body.vertices.size());
    fit.left = fit.bottom = INFINITY, fit.right = fit.top = -INFINITY;
    for (std::size_t i = 0; i < body.vertices.size(); ++i) {
        us[i] = Dot(body.vertices[i], right), vs[i] = Dot(body.vertices[i], up), ws[i] = Dot(body.vertices[i], towards);
        fit.left = std::min(fit.left, us[i]), fit.right = std::max(fit.right, us[i]);
        fit.bottom = std::min(fit.bottom, vs[i]), fit.top = std::max(fit.top, vs[i]);
    }
    const double height = fit.top - fit.bottom;
    const int centre = s.Column((fit.left + fit.right) / 2);

    std::map<std::string, Point2> at;
    Arm armOnLeft = FindArm(s, centre, -1, height), armOnRight = FindArm(s, centre, +1, height);
    // The character's left is on the view's right.
    for (const auto& side : {std::make_pair("l", &armOnRight), std::make_pair("r", &armOnLeft)}) {
        if (!side.second->found)
            continue;
        const std::string prefix = side.first;
        at[prefix + "Shldr"] = side.second->shoulder;
        at[prefix + "Forearm"] = side.second->elbow;
        at[prefix + "Hand"] = side.second->wrist;
    }
    Leg legOnLeft, legOnRight;
    if (FindLegs(s, centre, height, legOnLeft, legOnRight)) {
        at["lThigh"] = legOnRight.hip, at["lShin"] = legOnRight.knee, at["lFoot"] = legOnRight.ankle;
        at["rThigh"] = legOnLeft.hip, at["rShin"] = legOnLeft.knee, at["rFoot"] = legOnLeft.ankle;
        at["hip"] = {(legOnLeft.hip.u + legOnRight.hip.u) / 2, legOnLeft.hip.v + kPelvisAboveCrotch * height};
    }
    if (armOnLeft.found && armOnRight.found) {
        const double shoulderV = (armOnLeft.shoulder.v + armOnRight.shoulder.v) / 2;
        Point2 neck, head;
        if (FindNeck(s, centre, s.Row(std::max(armOnLeft.shoulder.v, armOnRight.shoulder.v)), neck, head)) {
            at["neck"] = neck;
            at["head"] = head;
        }
        const double spineU = at.count("hip") ? at["hip"].u : s.U(centre);
        at["neckDummy"] = {spineU, shoulderV};
        at["lCollar"] = {spineU + kCollar * (armOnRight.shoulder.u - spineU), shoulderV};
        at["rCollar"] = {spineU + kCollar * (armOnLeft.shoulder.u - spineU), shoulderV};
        if (at.count("hip")) {
            const Point2 hip = at["hip"], base = at["neckDummy"];
            at["abdomen"] = {hip.u + kAbdomen * (base.u - hip.u), hip.v + kAbdomen * (base.v - hip.v)};
            at["chest"] = {hip.u + kChest * (base.u - hip.u), hip.v + kChest * (base.v - hip.v)};
        }
    }
    at["figureHair"] = {at.count("head") ? at["head"].u : s.U(centre), fit.top - s.cell / 2};

    static const char* const kJoints[] = {"hip",     "abdomen", "chest",    "neckDummy", "neck",   "head",
                                          "figureHair", "lCollar", "lShldr", "lForearm", "lHand", "rCollar",
                                          "rShldr",  "rForearm", "rHand",    "lThigh",    "lShin",  "lFoot",
                                          "rThigh",  "rShin",   "rFoot"};
    for (const char* name : kJoints) {
        FittedJoint joint;
        joint.name = name;
        const auto found = at.find(name);
        double w = 0;
        if (found != at.end() && DepthMiddle(body, us, vs, ws, found->second.u, found->second.v, w)) {
            const double u = found->second.u, v = found->second.v;
            joint.position = Vector3(static_cast<float>(u * right.x + v * up.x + w * towards.x),
                                     static_cast<float>(u * right.y + v * up.y + w * towards.y),
                                     static_cast<float>(u * right.z + v * up.z + w * towards.z));
            joint.placed = true;
        }
        fit.joints.push_back(joint);
    }
    return fit;
}
