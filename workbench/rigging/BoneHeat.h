#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MeshPieces.h"
#include "VertexInfluences.h"

// Automatic weights by bone heat: for each joint j, the heat w_j over the
// mesh's vertices solves (-Δ + H) w_j = H p_j, where Δ is the surface's
// cotangent Laplacian, H a diagonal of 1/d² with d the distance from a
// vertex to its nearest bone segment that the vertex sees, and p_j is 1
// where that segment's weights go to joint j. One sparse factorization
// serves every joint.

// A bone as a segment; its weights go to `joint` (the joint it turns about).
struct BoneSegment {
    Vector3 from, to;
    std::uint16_t joint = 0;
};

// Seconds spent in each stage.
struct BoneHeatTimes {
    double laplacian = 0, visibility = 0, factorization = 0, solves = 0;
};

struct BoneHeatBinding {
    std::string problem;  // why nothing could be bound, or empty
    std::vector<VertexInfluences> influences;  // one per vertex of the mesh
    BoneHeatTimes times;
};

// Each vertex's influences: its heats w_j made non-negative, the four
// heaviest kept, light ones dropped, scaled to sum to 1 in float
// (StrongestInfluences). A vertex no heat reaches (one in no triangle of
// area) takes its chosen bone's joint alone. `times.solves` includes this
// choice. Bad input (no bones, a coordinate that is not finite, a triangle
// corner or a segment's joint out of range) sets `problem` and binds
// nothing. `jointCount` bounds the segments' joint numbers.
BoneHeatBinding BindByBoneHeat(const TriangleMesh& mesh, const std::vector<BoneSegment>& bones,
                               std::size_t jointCount);
