#pragma once

#include <vector>

#include "Matrix4.h"
#include "VertexInfluences.h"

// Linear blend skinning: each vertex moved by its joints' skinning matrices
// (a joint's rest world matrix undone, then its posed world matrix; row
// vectors), weighted. Worked in double, stored in single precision.
// `influences` holds one entry per vertex, its weights falling (the first
// zero ends them); a vertex whose weights are all zero (not bound) stays
// where it is. `posed` takes the result, one per vertex of `rest`: a
// caller that poses every frame keeps it, and its memory, from frame to
// frame.
void SkinVertices(const std::vector<Vector3>& rest, const std::vector<VertexInfluences>& influences,
                  const std::vector<Matrix4>& skinning, std::vector<Vector3>& posed);
