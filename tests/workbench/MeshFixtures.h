#pragma once

#include <array>
#include <cstdint>

#include "BoneHeat.h"
#include "MeshPieces.h"

// Small meshes the rigging tests build and can work out by hand.

BoneSegment Bone(Vector3 from, Vector3 to, std::uint16_t joint);

// A box's surface around `centre`, `cells` quads along each side, each quad
// split into four triangles about its centre, so the mesh is as symmetric as
// the box. The corners sit on a lattice of half cells; a coordinate is
// centre + half * (k - cells) / cells, which mirrors exactly about the centre.
TriangleMesh Box(std::array<double, 3> centre, std::array<double, 3> half, std::array<int, 3> cells);

// A sphere's surface: an octahedron whose faces are cut `cuts` times into
// four, its vertices pushed out to the sphere.
TriangleMesh Sphere(std::array<double, 3> centre, double radius, int cuts);

// The same surface with every triangle given its own copies of its corners:
// a seam along every edge, three or more vertices at every place.
TriangleMesh SplitAtEveryEdge(const TriangleMesh& mesh);

// `more`'s vertices and triangles added to `mesh`'s, as a piece of its own.
void Append(TriangleMesh& mesh, const TriangleMesh& more);

// The first vertex at exactly this place (a test failure when there is none).
std::uint32_t VertexAt(const TriangleMesh& mesh, float x, float y, float z);
