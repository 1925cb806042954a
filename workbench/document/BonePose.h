#pragma once

#include <map>

#include "HostSkeleton.h"

// A pose for looking at a binding or playing a clip: bones turned about
// their joints, the host's bones (the rest pose) untouched. A turn is a
// rotation in world space about the bone's joint, made after the bone's
// parent has moved it, then a move by the matrix's translation (a root's
// path in a clip; none for a turn by hand).
struct BonePose {
    std::map<const HostBone*, Matrix4> turns;
    bool AtRest() const { return turns.empty(); }
};

// The rotation by `radians` about the unit `axis` (right-handed: seen from
// the axis's tip, counter-clockwise), row-vector convention.
Matrix4 AxisTurn(const Vector3& axis, double radians);

// The bone's world matrix in the pose: its local matrix, then its parent's
// posed world matrix, then its own turn about its joint.
Matrix4 PosedWorld(const HostBone& bone, const BonePose& pose);
// Where the pose puts the bone's joint: its posed world matrix's origin.
Vector3 PosedJoint(const HostBone& bone, const BonePose& pose);

// The bone's rest world matrix undone, then its posed one.
Matrix4 SkinningMatrix(const HostBone& bone, const BonePose& pose);
