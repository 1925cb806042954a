#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BufferSources.h"
#include "DocumentNodes.h"
#include "Vector3.h"

// The document's meshes as the views draw them and the rigging works on
// them: every triangle primitive (triangles, strips and fans; indexed or
// not) of every node that has a mesh, its vertices placed in the world by
// the node's world transform. A skinned mesh's node transform is ignored,
// as glTF readers ignore it: its vertices stand where its data puts them.
// Primitives of points or lines, and positions stored as anything but
// floats, are kept in the file and not shown.

struct MeshPart {
    std::size_t node = 0, mesh = 0, primitive = 0;
    std::vector<Vector3> positions;       // world space, one per vertex of the primitive
    // What places the primitive's own positions in the world at rest: its
    // node's world transform or, for a skinned node, its skin's first joint
    // world matrix after that joint's inverse bind matrix.
    NodeMatrix placement{};
    std::vector<std::uint32_t> triangles;  // three indices into positions per triangle
    std::size_t TriangleCount() const { return triangles.size() / 3; }
};

// Reads and checks every mesh a node names: index ranges, accessors (the
// reader's checks, Accessors.h), positions that are finite numbers, and the
// limits on vertices and triangles of the whole document, counted before
// anything is copied. Refuses (DocumentRefusal) naming where.
std::vector<MeshPart> ReadMeshes(const Json& document, const std::vector<DocumentNode>& nodes,
                                 const BufferTable& buffers);
