#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "BindControl.h"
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
    bool cancelled = false;  // stopped by its control: nothing bound
    std::vector<VertexInfluences> influences;  // one per vertex of the mesh
    BoneHeatTimes times;
};

// Each vertex's influences. The mesh is welded first (vertices at one
// place are one: WeldedMesh.h), so vertices at one place always get the
// same weights, and split into pieces connected by triangles of area, each
// weighted by its role (PieceRoles.h): pieces that see the bones by heat
// over their own surface, with sources sampled at the triangles' centres
// (HeatSamples.h); a piece along one bone by that bone alone; small pieces
// and pieces that see no bone (and vertices in no triangle of area) from
// the body those make (BodySurface.h). A heated vertex takes weight only
// from its own joint and the joints next to it (parent, children). Weights
// are the heats made non-negative, the four heaviest kept, light ones
// dropped, scaled to sum to 1 in float (StrongestInfluences).
// `times.solves` includes the choice of weights.
//
// `jointParents` gives each joint's parent (-1 for a root); the segments'
// joints are its indices. Bad input (no bones, a coordinate that is not
// finite, a triangle corner, a segment's joint or a parent out of range)
// sets `problem` and binds nothing; so does cancelling through `control`,
// which also sets `cancelled`. `control` hears the share done now and then.
BoneHeatBinding BindByBoneHeat(const TriangleMesh& mesh, const std::vector<BoneSegment>& bones,
                               const std::vector<int>& jointParents, const BindControl& control = {});
