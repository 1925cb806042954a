/*
 * Turns captured channel values into transforms: LocalTransform reads one joint's slice of a
 * frame, and WorldTransforms chains those down the joint list.
 */
#include "CapturedMotion.h"

namespace {
constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;
}

void LocalTransform(const CapturedJoint& joint, const float* values, Rotation& turn, Vector3d& move)
{
    turn = Rotation();
    move = joint.offset;
    if (!values)
        return;
    // The joint's values start at firstValue, one value per channel, in channel order.
    const float* value = values + joint.firstValue;
    for (const Channel channel : joint.channels) {
        const double v = *value++;
        switch (channel) {
        // Position channels add to the offset wherever they are listed. Rotations multiply on the
        // right, so Z listed before X gives Rz Rx.
        case Channel::XPosition: move.x += v; break;
        case Channel::YPosition: move.y += v; break;
        case Channel::ZPosition: move.z += v; break;
        case Channel::XRotation: turn = turn * AxisTurn({1, 0, 0}, v * kRadiansPerDegree); break;
        case Channel::YRotation: turn = turn * AxisTurn({0, 1, 0}, v * kRadiansPerDegree); break;
        case Channel::ZRotation: turn = turn * AxisTurn({0, 0, 1}, v * kRadiansPerDegree); break;
        }
    }
}

void WorldTransforms(const CapturedMotion& motion, const float* values, std::vector<Rotation>& turns,
                     std::vector<Vector3d>& positions)
{
    const std::size_t count = motion.joints.size();
    turns.resize(count);
    positions.resize(count);
    for (std::size_t j = 0; j < count; ++j) {
        const CapturedJoint& joint = motion.joints[j];
        Rotation turn;
        Vector3d move;
        LocalTransform(joint, values, turn, move);
        // Parents come before children, so the parent's entries are already final here. The move
        // is turned by the parent's world turn, not by the joint's own turn.
        if (joint.parent < 0) {
            turns[j] = turn;
            positions[j] = move;
        } else {
            const std::size_t parent = static_cast<std::size_t>(joint.parent);
            turns[j] = turns[parent] * turn;
            positions[j] = positions[parent] + Rotate(turns[parent], move);
        }
    }
}
