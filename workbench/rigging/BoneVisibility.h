#pragma once

#include <cstdint>
#include <vector>

#include "BindControl.h"
#include "BoneHeat.h"
#include "TriangleTree.h"

// The bone segments that heat binds each point of the surface to: the
// nearest segment that the point sees, that is, whose nearest point the
// straight line from it reaches without passing through the surface.
// Segments are tried from the nearest outwards, so most points cast one
// ray. Segments as near as the first seen one within a hair
// (kEqualDistance) are chosen with it, so a mirrored skeleton binds a
// mirrored mesh alike. A point that sees no segment (of its kMostLooks
// nearest) takes the nearest one(s), and says so.
struct SeenBones {
    std::vector<double> distance;       // per point: to its chosen segments
    std::vector<std::uint32_t> first;   // per point and one more: point p chose chosen[first[p] .. first[p + 1])
    std::vector<std::uint32_t> chosen;  // segment numbers
    std::vector<bool> sees;             // per point: whether it saw its segments
};

// A point that sees none of this many of its nearest segments sees none:
// the segments past those lie across the body, and one seen that far off
// would not be the point's own bone (and each look costs a ray).
constexpr int kMostLooks = 8;

// A hair, as a share of the mesh's size: distances closer than this are equal.
constexpr double kEqualDistance = 1e-7;
// Crossings this close to a point (as a share of the mesh's size) are the
// point's own surface.
constexpr double kNearStart = 1e-6;

// `look[p]` false: point p takes its nearest segment(s) without looking
// (a point that another piece hides). A crossing at a triangle with
// `ownVertex[p]` as a corner does not count (the point lies on them; no
// vertex: kNoPiece). The share done goes to `control` as from `doneBefore`
// to `doneAfter`; once it is cancelled the rest of the points are left out.
SeenBones NearestSeenBones(const std::vector<Eigen::Vector3d>& points, const std::vector<std::uint32_t>& ownVertex,
                           const std::vector<bool>& look, const TriangleTree& tree,
                           const std::vector<BoneSegment>& bones, double meshSize, const BindControl& control = {},
                           double doneBefore = 0, double doneAfter = 1);

// A point hidden inside another piece (`hidden`) cannot look: it takes the
// nearest of the segments that the rest of its own piece sees
// (`pointPiece` gives each point's piece), and counts as seeing it. The
// end of an arm pushed into the body follows the arm's bones, not the
// collar bone beside it inside the body; the top of a leg inside a skirt
// follows the thigh. A piece that sees nothing leaves its hidden points
// as they were.
void ChooseForHiddenPoints(const std::vector<Eigen::Vector3d>& points, const std::vector<bool>& hidden,
                           const std::vector<std::uint32_t>& pointPiece, std::size_t pieceCount,
                           const std::vector<BoneSegment>& bones, double meshSize, SeenBones& seen);

// The point of the segment nearest to `point`.
Eigen::Vector3d NearestPointOnSegment(const BoneSegment& bone, const Eigen::Vector3d& point);

// The segment of `bones` nearest to `point` (the first of equals).
std::uint32_t NearestSegment(const std::vector<BoneSegment>& bones, const Eigen::Vector3d& point);
