#pragma once

#include <cstdint>
#include <vector>

#include "BoneHeat.h"
#include "TriangleTree.h"

// The bone segments that heat binds each vertex to: the nearest segment
// that the vertex sees, that is, whose nearest point the straight line from
// the vertex reaches without passing through the surface. Segments are
// tried from the nearest outwards, so most vertices cast one ray. Segments
// as near as the first seen one within a hair (kEqualDistance) are chosen
// with it, so a mirrored skeleton binds a mirrored mesh alike. A vertex that
// sees no segment takes the nearest one(s).
struct SeenBones {
    std::vector<double> distance;       // per vertex: to its chosen segments
    std::vector<std::uint32_t> first;   // per vertex and one more: vertex v chose chosen[first[v] .. first[v + 1])
    std::vector<std::uint32_t> chosen;  // segment numbers
    std::vector<bool> sees;             // per vertex: whether it saw its segments
};

// A hair, as a share of the mesh's size: distances closer than this are equal.
constexpr double kEqualDistance = 1e-7;
// Crossings this close to a vertex (as a share of the mesh's size) are the
// vertex's own surface, for example a copy of the vertex along a seam.
constexpr double kNearStart = 1e-6;

// `look[v]` false: vertex v takes its nearest segment(s) without looking
// (a vertex in no triangle has no surface to look from).
SeenBones NearestSeenBones(const TriangleMesh& mesh, const TriangleTree& tree, const std::vector<BoneSegment>& bones,
                           const std::vector<bool>& look, double meshSize);

// A separate piece of the mesh none of whose vertices sees a bone (a hat
// floating beside the head: every bone lies inside the body) follows one
// bone as a whole: the one nearest to the piece (to its nearest vertex).
// Its vertices choose that segment instead of each its own nearest, which
// would tear the piece between bones.
void ChooseForUnseenPieces(const TriangleMesh& mesh, const std::vector<BoneSegment>& bones, SeenBones& seen);

// The point of the segment nearest to `point`.
Eigen::Vector3d NearestPointOnSegment(const BoneSegment& bone, const Eigen::Vector3d& point);
