#pragma once
// STUB until the bone heat branch lands
#include <vector>
#include "BoneHeat.h"
struct RigJoint { Vector3 position; int parent = -1; };
std::vector<BoneSegment> SkeletonSegments(const std::vector<RigJoint>& joints, const TriangleMesh& mesh);
