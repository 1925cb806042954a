#pragma once

#include <cstdint>
#include <vector>

#include "TriangleMesh.h"

// The connected pieces of a mesh: triangles that share a vertex, or a
// vertex at the same position (a mesh split into parts along seams), belong
// to one piece. Returns each triangle's piece, numbered from 0, and the
// number of pieces.
std::vector<std::uint32_t> ConnectedPieces(const TriangleMesh& mesh, std::size_t& pieceCount);
