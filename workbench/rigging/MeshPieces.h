#pragma once

#include <cstdint>
#include <vector>

#include "TriangleMesh.h"

// The connected pieces of a mesh: triangles that share a vertex, or a
// vertex at the same position (a mesh split into parts along seams), belong
// to one piece. Returns each triangle's piece, numbered from 0, and the
// number of pieces.
std::vector<std::uint32_t> ConnectedPieces(const TriangleMesh& mesh, std::size_t& pieceCount);

// Each vertex's piece: vertices joined by the triangles that `use` marks
// are one piece. Pieces are numbered from 0 in the order of their lowest
// vertex; a vertex in no marked triangle has kNoPiece.
constexpr std::uint32_t kNoPiece = UINT32_MAX;
std::vector<std::uint32_t> VertexPieces(const TriangleMesh& mesh, const std::vector<bool>& use, std::size_t& pieceCount);

