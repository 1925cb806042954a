#pragma once

#include <vector>

#include "SolidGrid.h"

// How deep each cell of a solid lies: the distance from its centre to the
// nearest outside cell's centre, in cells (0 outside). The exact Euclidean
// distance, by the lower envelope of parabolas along each axis in turn
// (Felzenszwalb and Huttenlocher), so its cost grows with the number of
// cells alone. A cell's depth is the radius of the largest ball about it
// that stays inside: on the medial axis of an arm it is the arm's radius.
std::vector<float> DistanceField(const SolidGrid& solid);
