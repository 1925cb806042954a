/*
 * Supplies the motion tests' own geometry: small 3x3 matrix and vector arithmetic, a 21-joint
 * skeleton of ours with its arms at a chosen angle, and capture skeletons that can be written as
 * BVH text and posed by their own forward kinematics. CaptureLike and CaptureFrom put each capture
 * joint at a scaled spot on our skeleton and store its offset from its parent. Both therefore need
 * a parent added before its children, and Bvh and Pose walk the list relying on that. PosedPlaces
 * poses our skeleton from per-joint quaternions, so tests can compare joint places on both sides.
 */
#include "MotionFixtures.h"

#include <cmath>
#include <sstream>

namespace {
constexpr double kPi = 3.14159265358979323846;

// Nine significant digits instead of the stream's default six keep a double written into BVH text
// close to its value.
std::string Number(double v)
{
    std::ostringstream out;
    out.precision(9);
    out << v;
    return out.str();
}
}  // namespace

Vec operator+(const Vec& a, const Vec& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec operator-(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec operator*(double s, const Vec& v) { return {s * v[0], s * v[1], s * v[2]}; }
// Column-vector convention: each output component is that row of m dotted with v.
Vec operator*(const Mat& m, const Vec& v)
{
    Vec out{};
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
    return out;
}
// Row r of a times column c of b, so on a column vector a*b applies b first.
Mat operator*(const Mat& a, const Mat& b)
{
    Mat out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
    return out;
}
double LengthOf(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
Vec Unit(const Vec& v) { return (1 / LengthOf(v)) * v; }
double DegreesBetween(const Vec& a, const Vec& b)
{
    const Vec u = Unit(a), w = Unit(b);
    const Vec cross = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    // atan2 of the cross product's length and the dot product gives 0..180 degrees without
    // clamping a cosine.
    return std::atan2(LengthOf(cross), u[0] * w[0] + u[1] * w[1] + u[2] * w[2]) * 180 / kPi;
}
// Right-handed turns on column vectors: AxisMatrix(2, 90) takes (1, 0, 0) to (0, 1, 0). Any axis
// other than 0 or 1 gives the z turn.
Mat AxisMatrix(int axis, double degrees)
{
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    if (axis == 0)
        return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    if (axis == 1)
        return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
Mat Identity() { return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}; }
Mat Transposed(const Mat& m)
{
    Mat t{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            t[r][c] = m[c][r];
    return t;
}
// (1, 0, 0, 0) gives the identity.
Mat QuaternionMatrix(double w, double x, double y, double z)
{
    return {{{1 - 2 * (y * y + z * z), 2 * (x * y - w * z), 2 * (x * z + w * y)},
             {2 * (x * y + w * z), 1 - 2 * (x * x + z * z), 2 * (y * z - w * x)},
             {2 * (x * z - w * y), 2 * (y * z + w * x), 1 - 2 * (x * x + y * y)}}};
}

// Each joint's parent index is lower than its own, so a forward pass sees parents first. The
// forearms and hands start at zero and are placed below.
std::vector<OurJoint> OurSkeleton(double armDegrees)
{
    std::vector<OurJoint> joints = {
        {"hip", -1, {0, 1.00, 0}},      {"abdomen", 0, {0, 1.10, 0}},  {"chest", 1, {0, 1.28, 0}},
        {"neckDummy", 2, {0, 1.45, 0}}, {"lCollar", 2, {0.03, 1.45, 0}}, {"lShldr", 4, {0.18, 1.45, 0}},
        {"lForearm", 5, {}},            {"lHand", 6, {}},              {"rCollar", 2, {-0.03, 1.45, 0}},
        {"rShldr", 8, {-0.18, 1.45, 0}}, {"rForearm", 9, {}},          {"rHand", 10, {}},
        {"neck", 3, {0, 1.52, 0}},      {"head", 12, {0, 1.60, 0}},    {"figureHair", 13, {0, 1.80, 0}},
        {"lThigh", 0, {0.10, 0.95, 0}}, {"lShin", 15, {0.10, 0.52, 0}}, {"lFoot", 16, {0.10, 0.08, 0}},
        {"rThigh", 0, {-0.10, 0.95, 0}}, {"rShin", 18, {-0.10, 0.52, 0}}, {"rFoot", 19, {-0.10, 0.08, 0}},
    };
    // The arms: 0.28 to the elbow and 0.26 to the wrist, `armDegrees` below level.
    const double c = std::cos(armDegrees * kPi / 180), s = std::sin(armDegrees * kPi / 180);
    // Side +1 is the left shoulder (index 5), -1 the right (9); the forearm and hand follow at +1
    // and +2. With 30 degrees, lForearm lands at (0.18 + 0.2425, 1.45 - 0.14, 0) = (0.4225, 1.31,
    // 0).
    for (int side : {1, -1}) {
        const int shoulder = side > 0 ? 5 : 9;
        joints[shoulder + 1].rest = joints[shoulder].rest + Vec{side * 0.28 * c, -0.28 * s, 0};
        joints[shoulder + 2].rest = joints[shoulder + 1].rest + Vec{side * 0.26 * c, -0.26 * s, 0};
    }
    return joints;
}

// Returns the first joint with that name, or -1 when none has it.
int IndexOf(const std::vector<OurJoint>& joints, const std::string& name)
{
    for (std::size_t j = 0; j < joints.size(); ++j)
        if (joints[j].name == name)
            return static_cast<int>(j);
    return -1;
}

std::string Capture::Bvh() const
{
    // The hierarchy depth first from the root, children in their order;
    // each frame's values in the same order.
    std::vector<std::size_t> order;
    std::ostringstream text;
    text << "HIERARCHY\n";
    // A generic lambda cannot name itself, so it is handed itself as `self` to recurse. It writes
    // joint 0 as the root.
    auto write = [&](auto& self, std::size_t j, int depth) -> void {
        const CaptureJoint& joint = joints[j];
        const std::string indent(static_cast<std::size_t>(depth), '\t');
        // Records the visit order, so each frame's values line up with the channels declared in
        // the hierarchy.
        order.push_back(j);
        if (joint.name.empty())
            text << indent << "End Site\n";
        else
            text << indent << (joint.parent < 0 ? "ROOT " : "JOINT ") << joint.name << "\n";
        text << indent << "{\n" << indent << "\tOFFSET " << Number(joint.offset[0]) << " " << Number(joint.offset[1])
             << " " << Number(joint.offset[2]) << "\n";
        if (!joint.name.empty()) {
            // A root with position channels and order "ZXY" gets CHANNELS 6 Xposition Yposition
            // Zposition Zrotation Xrotation Yrotation.
            const std::size_t channels = joint.order.size() + (joint.position ? 3 : 0);
            text << indent << "\tCHANNELS " << channels;
            if (joint.position)
                text << " Xposition Yposition Zposition";
            for (char axis : joint.order)
                text << " " << axis << "rotation";
            text << "\n";
        }
        // Children are found by scanning every joint for this parent, so siblings are written in
        // index order.
        for (std::size_t c = 0; c < joints.size(); ++c)
            if (joints[c].parent == static_cast<int>(j))
                self(self, c, depth + 1);
        text << indent << "}\n";
    };
    write(write, 0, 0);
    text << "MOTION\nFrames: " << frames.size() << "\nFrame Time: " << Number(frameSeconds) << "\n";
    for (const CaptureFrame& frame : frames) {
        std::string line;
        for (std::size_t j : order) {
            if (joints[j].position)
                for (int c = 0; c < 3; ++c)
                    line += Number(frame.rootPosition[c]) + " ";
            for (char axis : joints[j].order)
                line += Number(frame.angles[j][axis - 'X']) + " ";
        }
        // Drops the trailing space left after the last value.
        line.pop_back();
        text << line << "\n";
    }
    return text.str();
}

// Walks joints in index order and reads turns[p] and places[p], so every parent must precede its
// children, as CaptureLike and CaptureFrom build them.
void Capture::Pose(std::size_t frame, std::vector<Mat>& turns, std::vector<Vec>& places) const
{
    turns.assign(joints.size(), Identity());
    places.assign(joints.size(), Vec{});
    const CaptureFrame& values = frames[frame];
    for (std::size_t j = 0; j < joints.size(); ++j) {
        const CaptureJoint& joint = joints[j];
        Mat local = Identity();
        // Composes in the listed order: "ZXY" gives Rz·Rx·Ry.
        for (char axis : joint.order)
            local = local * AxisMatrix(axis - 'X', values.angles[j][axis - 'X']);
        Vec move = joint.offset;
        if (joint.position)
            move = move + values.rootPosition;
        if (joint.parent < 0) {
            turns[j] = local;
            places[j] = move;
        } else {
            const std::size_t p = static_cast<std::size_t>(joint.parent);
            turns[j] = turns[p] * local;
            // The offset is turned by the parent's world turn; a joint's own rotation moves only
            // its children.
            places[j] = places[p] + turns[p] * move;
        }
    }
}

int Capture::Index(const std::string& name) const
{
    for (std::size_t j = 0; j < joints.size(); ++j)
        if (joints[j].name == name)
            return static_cast<int>(j);
    return -1;
}

CaptureFrame Capture::RestFrame() const
{
    CaptureFrame frame;
    frame.angles.assign(joints.size(), Vec{});
    return frame;
}

Capture CaptureLike(const std::vector<OurJoint>& ours, double scale)
{
    Capture capture;
    std::vector<Vec> places;  // each capture joint's rest place
    // Names must exist in `ours`; the place is our rest place times scale.
    auto at = [&](const std::string& name) { return scale * ours[static_cast<std::size_t>(IndexOf(ours, name))].rest; };
    const char* const orders[] = {"ZXY", "XYZ", "YZX", "ZYX"};
    auto add = [&](const std::string& name, const std::string& parent, const Vec& place) {
        // The parent is looked up among joints already added, so the calls below add parents
        // first. `places` runs parallel to capture.joints.
        const int p = parent.empty() ? -1 : capture.Index(parent);
        const Vec offset = p < 0 ? place : place - places[static_cast<std::size_t>(p)];
        // Rotation orders cycle by joint index (ZXY, XYZ, YZX, ZYX, then ZXY again). An empty name
        // gets no rotation channels.
        const std::string order = name.empty() ? "" : orders[capture.joints.size() % 4];
        // Only the root, the joint with no parent, gets position channels.
        capture.joints.push_back({name, p, offset, order, p < 0});
        places.push_back(place);
    };
    auto between = [](const Vec& a, const Vec& b, double t) { return a + t * (b - a); };
    add("Hips", "", at("hip"));
    add("Spine", "Hips", at("abdomen"));
    // Spine1 sits halfway up the spine, pushed 0.01·scale off the straight line in z.
    add("Spine1", "Spine", between(at("abdomen"), at("chest"), 0.5) + Vec{0, 0, 0.01 * scale});
    add("Spine2", "Spine1", at("chest"));
    add("Neck", "Spine2", at("neckDummy"));
    add("Neck1", "Neck", at("neck"));
    add("Head", "Neck1", at("head"));
    add("HeadTop_End", "Head", at("figureHair"));
    for (const char* side : {"Left", "Right"}) {
        const std::string s(side), o = s == "Left" ? "l" : "r";
        add(s + "Shoulder", "Spine2", at(o + "Collar"));
        add(s + "Arm", s + "Shoulder", at(o + "Shldr"));
        add(s + "ArmRoll", s + "Arm", between(at(o + "Shldr"), at(o + "Forearm"), 0.5));
        add(s + "ForeArm", s + "ArmRoll", at(o + "Forearm"));
        add(s + "Hand", s + "ForeArm", at(o + "Hand"));
        // The fingers lie beyond the hand along the forearm-to-hand direction, some offset in z.
        const Vec hand = at(o + "Hand"), along = Unit(at(o + "Hand") - at(o + "Forearm"));
        add(s + "HandThumb1", s + "Hand", hand + (0.03 * scale) * along + Vec{0, 0, 0.03 * scale});
        add(s + "HandThumb2", s + "HandThumb1", hand + (0.06 * scale) * along + Vec{0, 0, 0.04 * scale});
        add(s + "HandIndex1", s + "Hand", hand + (0.08 * scale) * along + Vec{0, 0, 0.02 * scale});
        add(s + "HandIndex2", s + "HandIndex1", hand + (0.11 * scale) * along + Vec{0, 0, 0.02 * scale});
        add(s + "HandMiddle1", s + "Hand", hand + (0.08 * scale) * along);
        add(s + "HandMiddle2", s + "HandMiddle1", hand + (0.12 * scale) * along);
    }
    for (const char* side : {"Left", "Right"}) {
        const std::string s(side), o = s == "Left" ? "l" : "r";
        add(s + "UpLeg", "Hips", at(o + "Thigh"));
        add(s + "Leg", s + "UpLeg", at(o + "Shin"));
        add(s + "Foot", s + "Leg", at(o + "Foot"));
        add(s + "ToeBase", s + "Foot", at(o + "Foot") + Vec{0, -0.06 * scale, 0.12 * scale});
        add(s + "Toe_End", s + "ToeBase", at(o + "Foot") + Vec{0, -0.06 * scale, 0.18 * scale});
    }
    return capture;
}

// Identity turns and a zero shift give back the rest places.
std::vector<Vec> PosedPlaces(const std::vector<OurJoint>& ours, const std::vector<std::array<double, 4>>& turns,
                             const Vec& shift)
{
    std::vector<Vec> places(ours.size());
    for (std::size_t j = 0; j < ours.size(); ++j) {
        if (ours[j].parent < 0) {
            places[j] = ours[j].rest + shift;
            continue;
        }
        const std::size_t p = static_cast<std::size_t>(ours[j].parent);
        const auto& q = turns[p];
        // The parent's turn is applied alone to the rest bone, not composed with its ancestors'
        // turns, so each turn acts as that joint's whole turn from rest.
        places[j] = places[p] + QuaternionMatrix(q[0], q[1], q[2], q[3]) * (ours[j].rest - ours[p].rest);
    }
    return places;
}

Capture CaptureFrom(const std::vector<OurJoint>& ours, double scale, const std::vector<CaptureRow>& rows)
{
    Capture capture;
    std::vector<Vec> places;
    // A different cycle of rotation orders from CaptureLike's.
    const char* const orders[] = {"ZXY", "YXZ", "XZY", "ZYX"};
    auto at = [&](const std::string& name) { return scale * ours[static_cast<std::size_t>(IndexOf(ours, name))].rest; };
    for (const CaptureRow& row : rows) {
        // With scale 1, row ("Spine", "LowerBack", "hip", "neckDummy", 0.3) lands at (0, 1 +
        // 0.3·0.45, 0) = (0, 1.135, 0).
        const Vec place = row.towards.empty() ? at(row.at) : at(row.at) + row.t * (at(row.towards) - at(row.at));
        // Rows must list a parent before its children, since Index finds only joints already
        // pushed.
        const int p = row.parent.empty() ? -1 : capture.Index(row.parent);
        const Vec offset = p < 0 ? place : place - places[static_cast<std::size_t>(p)];
        capture.joints.push_back({row.name, p, offset, orders[capture.joints.size() % 4], p < 0});
        places.push_back(place);
    }
    // One rest frame, so Bvh and Pose have a frame to read.
    capture.frames = {capture.RestFrame()};
    return capture;
}
