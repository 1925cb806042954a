#pragma once

#include <cstdint>
#include <vector>

#include "SolidGrid.h"

// The top of the head above `head` (frame coordinates, the head joint),
// along the line straight up from it through the pieces (`pieces` numbers
// each triangle's connected piece, ConnectedPieces): where the highest
// piece the line passes through ends, leaving out the pieces worn over the
// head. A piece is worn (a hat, a helmet) over a piece below it whose
// stretch of the line is at least half as long as its own (a head, not the
// top of a torso), when it overlaps that stretch or reaches down around it
// below its middle. A robot's head box standing on its neck does neither. Stretches of the line more than `gap` apart from the ones
// below are not the head. False when the line passes through no piece.
bool HeadTop(const TriangleMesh& mesh, const std::vector<std::uint32_t>& pieces, const AxisFrame& frame,
             const double head[3], double gap, double& top);
