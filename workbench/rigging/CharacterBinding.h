#pragma once

#include <string>
#include <vector>

#include "BindControl.h"
#include "BoneHeat.h"
#include "SkeletonSegments.h"

// A character's meshes bound to its skeleton together, as one surface: the
// body, the clothes over it and the eyes in its head see each other, and
// vertices of different meshes at one place weigh alike (BoneHeat.h).
struct CharacterBinding {
    std::string problem;  // why nothing could be bound, or empty
    bool cancelled = false;
    std::vector<std::vector<VertexInfluences>> influences;  // per mesh, one per vertex
    BoneHeatTimes times;
};

// The meshes' vertices in one frame with the skeleton's joints; joint
// numbers in the influences are places in `skeleton`.
CharacterBinding BindCharacter(const std::vector<TriangleMesh>& meshes, const std::vector<RigJoint>& skeleton,
                               const BindControl& control = {});
