#pragma once

#include <cstddef>
#include <vector>

#include "DocumentMeshes.h"
#include "DocumentSource.h"
#include "HostSkeleton.h"
#include "MeshPieces.h"

// The document as the workbench keeps it between opening and saving: what
// the file brought, and which of the host's bones stand for which of its
// nodes. The host's other bones, the skeletons made in the workbench, are
// added to the file as new nodes and skins when it is saved.

struct FileBone {
    const HostBone* bone;
    std::size_t node;
    Matrix4 local;  // as the file gave it to the host
};

struct Document {
    DocumentSource source;        // empty (null JSON) for a new document
    std::vector<FileBone> bones;  // the file's bones the host holds
    std::size_t refusedBones = 0;  // the file's bones the host did not make
    std::vector<MeshPart> meshes;  // the file's meshes, placed in the world

    std::size_t TriangleCount() const;
    // Every mesh part's triangles as one mesh, in world space.
    TriangleMesh Triangles() const;

    bool FromFile() const { return !source.json.is_null(); }
    // Whether the host's bone came from the file.
    bool Holds(const HostBone* bone) const;
};
