#pragma once

#include <string>
#include <vector>

#include "ExportedSkeletons.h"

// The VRM 1.0 humanoid map of a skeleton the tool built: VRM's humanoid bone
// names for the tool's bone names.
struct HumanoidBone {
    const char* vrmName;
    const char* boneName;
};
const std::vector<HumanoidBone>& HumanoidBoneMap();

// Why a skeleton cannot carry the humanoid map, or "" when it can. VRM's rest
// pose stands upright along +y and faces +z, so its left side is on +x: the
// skeleton must have every mapped bone, its head above its hips along +y and
// its left hand beside its right along +x, neither of them degenerate. The
// reason reads "the first skeleton faces (0.000, 0.000, -1.000), not straight
// along +z; VRM expects it upright along +y and facing +z".
std::string HumanoidRestPoseProblem(const ExportedSkeleton& skeleton);
