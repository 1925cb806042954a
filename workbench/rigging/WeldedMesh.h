#pragma once

#include <cstdint>
#include <vector>

#include "MeshPieces.h"

// A mesh with the vertices that share a place made one. Artists' meshes
// split a vertex wherever its normal or texture coordinates change, so one
// place of the surface is two or three vertices; welded, the surface is one
// again and heat flows across its seams.
struct WeldedMesh {
    TriangleMesh mesh;                  // one vertex per place, the triangles renumbered
    std::vector<std::uint32_t> weldedOf;  // per vertex of the original mesh: its vertex here
};

// Vertices at most `tolerance` apart (in every coordinate) are one place,
// and so are chains of them. A place stands where the first of its vertices
// (in the original order) stands, and places are numbered in the order of
// their first vertices, so the same mesh always welds the same way.
WeldedMesh WeldVertices(const TriangleMesh& mesh, double tolerance);

// Vertices this share of the mesh's size apart are at one place: far below
// any detail an artist models, far above the rounding of a float coordinate
// written twice.
constexpr double kWeldTolerance = 1e-6;
