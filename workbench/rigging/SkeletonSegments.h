#pragma once

#include <vector>

#include "BoneHeat.h"

// A skeleton's joint: where it sits, and the joint it hangs from.
struct RigJoint {
    Vector3 position;
    int parent = -1;  // -1 for a root
};

// The segments that bone heat binds to, from a skeleton's joints. A joint
// with children has one segment to each child, its weights going to the
// joint itself (the upper arm's vertices to the shoulder). A joint without
// a child (a hand, a foot, the top of the head) carries on its parent's
// direction to where the body part ends: the first point where a ray from
// the joint along (joint - parent) meets the surface, at most as far as the
// parent is from the joint. A ray that meets no surface at all (the joint
// is outside the mesh, or the mesh is open there) gets half that length.
// A joint on the surface, and a root without children, is a point.
// A parent that is not another joint of the list makes a root. A segment's
// joint is the joint's place in the list.
std::vector<BoneSegment> SkeletonSegments(const std::vector<RigJoint>& joints, const TriangleMesh& mesh);

// Of the parent's bone: the length of an end segment whose ray meets no surface.
constexpr double kOpenEndLength = 0.5;
