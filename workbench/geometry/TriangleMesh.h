#pragma once

#include <cstdint>
#include <vector>

#include "Vector3.h"

// A triangle mesh as two lists: vertex positions, and three vertex indices
// per triangle.
struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> triangles;
    std::size_t TriangleCount() const { return triangles.size() / 3; }
};

// The corners of the box around the mesh's vertices: the lowest and the
// highest coordinates. False, leaving them as they were, for no vertices.
bool VertexBounds(const TriangleMesh& mesh, Vector3& low, Vector3& high);
