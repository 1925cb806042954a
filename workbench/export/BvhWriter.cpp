#include "BvhWriter.h"

#include <cctype>
#include <cmath>
#include <set>
#include <vector>

#include "BoneTransform.h"

namespace {
const double kDegreesPerRadian = 57.295779513082320876798;
// The End Site of a skeleton that is one bone has no segment to go by: it
// points this many units along the bone's own +y.
const float kLoneBoneEndSiteLength = 1.0f;

std::string Word(const std::string& name)
{
    std::string word = name.empty() ? "bone" : name;
    for (char& c : word)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '{' || c == '}')
            c = '_';
    return word;
}

std::string Triple(float x, float y, float z)
{
    return ExactDecimal(x) + " " + ExactDecimal(y) + " " + ExactDecimal(z);
}

// The Z, X, Y angles in degrees of a local matrix's turn: with g the
// column-vector rotation (the transpose of the row-vector block, rows
// normalised), g = Rz(z) * Rx(x) * Ry(y).
struct EulerZxy {
    double z, x, y;
};

EulerZxy TurnOf(const Matrix4& m)
{
    const TurnAndScale split = SplitTurnAndScale(m);
    auto g = [&](int r, int c) { return split.turn[c][r]; };
    // g[2][1] = sin x; g[2][0] = -cos x sin y, g[2][2] = cos x cos y;
    // g[0][1] = -sin z cos x, g[1][1] = cos z cos x.
    const double sinX = std::fmax(-1.0, std::fmin(1.0, g(2, 1)));
    EulerZxy turn{};
    turn.x = std::asin(sinX);
    if (std::fabs(sinX) < 1.0 - 1e-12) {
        turn.y = std::atan2(-g(2, 0), g(2, 2));
        turn.z = std::atan2(-g(0, 1), g(1, 1));
    } else {
        // x at +-90 degrees: only z + y (or z - y) is fixed; take y = 0.
        turn.y = 0.0;
        turn.z = std::atan2(g(1, 0), g(0, 0));
    }
    turn.z *= kDegreesPerRadian;
    turn.x *= kDegreesPerRadian;
    turn.y *= kDegreesPerRadian;
    return turn;
}

// A leaf bone's End Site: the bone's own segment again, from its joint on,
// in the leaf's frame (the segment times the inverse of the leaf's block).
std::string EndSiteOffset(const ExportedJoint& leaf)
{
    const Matrix4& local = leaf.bone->local;
    if (leaf.parent < 0)
        return Triple(0.0f, kLoneBoneEndSiteLength, 0.0f);
    double block[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            block[r][c] = local.m[4 * r + c];
    if (Determinant(block) == 0.0)  // a flattened bone: its segment as it stands
        return Triple(local.m[12], local.m[13], local.m[14]);
    const Matrix4 inverse = AffineInverse(local);
    float offset[3];
    for (int c = 0; c < 3; ++c)
        offset[c] = static_cast<float>(static_cast<double>(local.m[12]) * inverse.m[c] +
                                       static_cast<double>(local.m[13]) * inverse.m[4 + c] +
                                       static_cast<double>(local.m[14]) * inverse.m[8 + c]);
    return Triple(offset[0], offset[1], offset[2]);
}

std::string Angles(const Matrix4& local)
{
    const EulerZxy turn = TurnOf(local);
    return ExactDecimal(turn.z + 0.0) + " " + ExactDecimal(turn.x + 0.0) + " " + ExactDecimal(turn.y + 0.0);
}

void AddJoint(std::string& text, const ExportedSkeleton& skeleton, const std::vector<std::string>& names, size_t index,
              int depth)
{
    const ExportedJoint& joint = skeleton.joints[index];
    const std::string indent(depth, '\t');
    const Matrix4& local = joint.bone->local;
    if (joint.parent < 0) {
        text += indent + "ROOT " + names[index] + "\n" + indent + "{\n";
        text += indent + "\tOFFSET 0 0 0\n";
        text += indent + "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n";
    } else {
        text += indent + "JOINT " + names[index] + "\n" + indent + "{\n";
        text += indent + "\tOFFSET " + Triple(local.m[12], local.m[13], local.m[14]) + "\n";
        text += indent + "\tCHANNELS 3 Zrotation Xrotation Yrotation\n";
    }
    bool hasChildren = false;
    for (size_t c = 0; c < skeleton.joints.size(); ++c) {
        if (skeleton.joints[c].parent == static_cast<int>(index)) {
            AddJoint(text, skeleton, names, c, depth + 1);
            hasChildren = true;
        }
    }
    if (!hasChildren)
        text += indent + "\tEnd Site\n" + indent + "\t{\n" + indent + "\t\tOFFSET " + EndSiteOffset(joint) + "\n" +
                indent + "\t}\n";
    text += indent + "}\n";
}

// A frame's values in the order the hierarchy lists the channels:
// depth-first, which is the joints' own order; each joint's local matrix
// as the pose has it (the rest pose: none).
std::string FrameValues(const ExportedSkeleton& skeleton, const BonePose& pose)
{
    std::string values;
    for (const ExportedJoint& joint : skeleton.joints) {
        const Matrix4 local = pose.AtRest() ? joint.bone->local : PosedLocal(*joint.bone, pose);
        if (joint.parent < 0)
            values += Triple(local.m[12], local.m[13], local.m[14]) + " ";
        values += Angles(local) + " ";
    }
    values.pop_back();
    return values;
}
}  // namespace

std::string BvhDocument(const ExportedSkeleton& skeleton, const SkeletonClip* clip)
{
    std::string text = "HIERARCHY\n";
    if (skeleton.joints.empty())
        return text;
    // One word each, unique within the file by the glTF writer's rule.
    std::set<std::string> taken;
    std::vector<std::string> names;
    for (const ExportedJoint& joint : skeleton.joints)
        names.push_back(UniqueName(joint.bone->boneName, taken, Word));
    AddJoint(text, skeleton, names, 0, 0);
    if (!clip || clip->motion.FrameCount() == 0) {
        text += "MOTION\nFrames: 1\nFrame Time: 0.0333333\n";
        return text + FrameValues(skeleton, BonePose()) + "\n";
    }
    const std::size_t frames = clip->motion.FrameCount();
    text += "MOTION\nFrames: " + std::to_string(frames) + "\nFrame Time: " + ExactDecimal(clip->motion.frameSeconds) + "\n";
    for (std::size_t f = 0; f < frames; ++f)
        text += FrameValues(skeleton, PoseAtFrame(*clip, f)) + "\n";
    return text;
}
