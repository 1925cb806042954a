#pragma once

#include <cstdint>
#include <vector>

#include <Eigen/Core>

#include "MeshPieces.h"

// Which points of the surface lie inside another piece's closed surface: the end of an
// arm pushed into the body, the body's shoulder inside a sleeve-less arm, a
// neck inside the head. Nothing sees them, and no bone should be chosen by
// looking from them: the bone nearest to a hidden point is often the other
// piece's. A closed piece is one whose every edge has two of its triangles.
//
// `use` marks the triangles that count (those with area), `pieceOf` gives
// each vertex's piece (kNoPiece for none), `pointPiece` each point's. A
// point is inside a closed piece when rays from it in two directions each
// cross that piece's surface an odd number of times; both must agree, so
// that a ray through an edge, counted twice, cannot hide a point on its own.
// Only the points of the pieces that `asked` marks are tested; the others
// count as not hidden.
std::vector<bool> HiddenPoints(const TriangleMesh& mesh, const std::vector<bool>& use,
                               const std::vector<std::uint32_t>& pieceOf, std::size_t pieceCount,
                               const std::vector<Eigen::Vector3d>& points, const std::vector<std::uint32_t>& pointPiece,
                               const std::vector<bool>& asked, double meshSize);
