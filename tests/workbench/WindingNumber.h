#pragma once

#include <array>

#include "MeshPieces.h"

// How many times the triangles wind around the point: the sum of the solid
// angles they span seen from it, over 4 pi (the generalised winding number:
// 1 inside a closed surface, 0 outside, in between near open edges).
double WindingNumber(const TriangleMesh& mesh, const std::array<double, 3>& point);
