#pragma once

#include "SolidGrid.h"

// The body's solid: every triangle's, but for thin pieces that are no part
// of the body's shape. A connected piece (MeshPieces.h) is thin when its
// own solid is nowhere `thinDepth` cells deep: a cape, a cloth, a blade, a
// sheet for a skirt or a brim. Left in, such a piece bridges the legs or
// makes limbs of its corners. A thin piece that joins two large parts of
// the rest (a robot's rod between its torso and its forearm) is kept: it
// holds the body together. A mesh that is all thin pieces is kept whole.
// `pieces` numbers each triangle's piece, `count` of them (ConnectedPieces).
SolidGrid BuildBodySolid(const TriangleMesh& mesh, const std::vector<std::uint32_t>& pieces, std::size_t count,
                         const AxisFrame& frame, double cell, double thinDepth);
