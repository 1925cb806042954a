/*
 * Computes the axis-aligned bounds of a mesh's vertices, starting both corners at the first vertex
 * and widening them per coordinate.
 */
#include "TriangleMesh.h"

#include <algorithm>

bool VertexBounds(const TriangleMesh& mesh, Vector3& low, Vector3& high)
{
    if (mesh.vertices.empty())
        return false;
    low = high = mesh.vertices.front();
    for (const Vector3& v : mesh.vertices) {
        low.Set(std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z));
        high.Set(std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z));
    }
    return true;
}
