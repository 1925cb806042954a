/*
 * Holds the fixed table of VRM humanoid names for the tool's bone names and checks a skeleton
 * against it. Every mapped bone must be found by name. Then the hip-to-head and
 * right-hand-to-left-hand joint directions must point along +y and +x within a small tolerance.
 * The first failure comes back as a message, and an empty string means the skeleton passes.
 */
#include "VrmHumanoid.h"

#include <cmath>
#include <cstdio>

namespace {
// Off-axis parts within this fraction of a length count as none: the tool's
// own turns leave rounding noise of that order.
constexpr double kAxisTolerance = 1e-5;

struct Direction {
    double x, y, z;
    double Length() const { return std::sqrt(x * x + y * y + z * z); }
};

Direction Between(const HostBone& from, const HostBone& to)
{
    const Vector3 a = from.Joint(), b = to.Joint();
    return {static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y, static_cast<double>(b.z) - a.z};
}

Direction Cross(const Direction& a, const Direction& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// "(0.03, 0.999, 0)": a direction as a unit vector, three decimals each.
std::string Shown(const Direction& d)
{
    const double length = d.Length();
    char text[64];
    // Adding 0.0 turns an exact negative zero into +0.0, so such a part prints as 0.000 rather
    // than -0.000.
    std::snprintf(text, sizeof(text), "(%.3f, %.3f, %.3f)", d.x / length + 0.0, d.y / length + 0.0,
                  d.z / length + 0.0);
    return text;
}

// Whether a direction points along the positive axis `axis` (0, 1, 2).
bool AlongPositive(const Direction& d, int axis)
{
    const double parts[3] = {d.x, d.y, d.z};
    const double length = d.Length();
    // The negated test also fails when the part is NaN.
    if (!(parts[axis] > 0.0))
        return false;
    for (int i = 0; i < 3; ++i)
        if (i != axis && std::fabs(parts[i]) > kAxisTolerance * length)
            return false;
    return true;
}

const HostBone* Find(const ExportedSkeleton& skeleton, const char* name)
{
    // The first joint with the name wins, so later bones with a repeated name are never found.
    for (const ExportedJoint& joint : skeleton.joints)
        if (joint.bone->boneName == name)
            return joint.bone;
    return nullptr;
}

const char* const kExpected = "; VRM expects it upright along +y and facing +z";
}  // namespace

const std::vector<HumanoidBone>& HumanoidBoneMap()
{
    static const std::vector<HumanoidBone> map = {
        {"hips", "hip"},
        {"spine", "abdomen"},
        {"chest", "chest"},
        {"neck", "neck"},
        {"head", "head"},
        {"leftShoulder", "lCollar"},
        {"rightShoulder", "rCollar"},
        {"leftUpperArm", "lShldr"},
        {"rightUpperArm", "rShldr"},
        {"leftLowerArm", "lForearm"},
        {"rightLowerArm", "rForearm"},
        {"leftHand", "lHand"},
        {"rightHand", "rHand"},
        {"leftUpperLeg", "lThigh"},
        {"rightUpperLeg", "rThigh"},
        {"leftLowerLeg", "lShin"},
        {"rightLowerLeg", "rShin"},
        {"leftFoot", "lFoot"},
        {"rightFoot", "rFoot"},
    };
    return map;
}

std::string HumanoidRestPoseProblem(const ExportedSkeleton& skeleton)
{
    // Names are checked first, so the Find results dereferenced below are never null.
    for (const HumanoidBone& mapped : HumanoidBoneMap())
        if (!Find(skeleton, mapped.boneName))
            return std::string("the first skeleton has no bone '") + mapped.boneName + "'";
    const Direction up = Between(*Find(skeleton, "hip"), *Find(skeleton, "head"));
    const Direction left = Between(*Find(skeleton, "rHand"), *Find(skeleton, "lHand"));
    // Zero lengths are ruled out here so that Shown never divides by a zero length.
    if (!(up.Length() > 0.0))
        return std::string("the first skeleton has no height") + kExpected;
    if (!(left.Length() > 0.0))
        return std::string("the first skeleton has no width") + kExpected;
    if (!AlongPositive(up, 1))
        return "the first skeleton is not upright: its head lies along " + Shown(up) + " from its hips" + kExpected;
    // Its left along +x and up along +y: it faces left x up, +z.
    if (!AlongPositive(left, 0))
        return "the first skeleton faces " + Shown(Cross(left, up)) + ", not straight along +z" + kExpected;
    return std::string();
}
