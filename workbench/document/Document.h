#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "DocumentMeshes.h"
#include "DocumentSource.h"
#include "HostSkeleton.h"
#include "MeshPieces.h"
#include "VertexInfluences.h"

// The document as the workbench keeps it between opening and saving: what
// the file brought, and which of the host's bones stand for which of its
// nodes. The host's other bones, the skeletons made in the workbench, are
// added to the file as new nodes and skins when it is saved.

struct FileBone {
    const HostBone* bone;
    std::size_t node;
    Matrix4 local;  // as the file gave it to the host
};

// A mesh node bound to a skeleton: each vertex of the node's mesh parts
// follows at most four of the skin's joints. Written as the node's skin
// and its primitives' JOINTS_0 and WEIGHTS_0.
struct PartInfluences {
    std::size_t part = 0;  // into Document::meshes
    std::vector<VertexInfluences> influences;  // one per vertex of the part; joints index MeshBinding::joints
};

struct MeshBinding {
    std::size_t node = 0;  // the mesh's node
    std::vector<const HostBone*> joints;  // the skin's joints
    std::vector<PartInfluences> parts;
    // The file's skin that holds this binding as it stands, written back
    // untouched; -1 for a binding made in the workbench.
    int fileSkin = -1;
    // Why the workbench may neither bind this node anew nor unbind it, or
    // empty: a file's skin that does not put the mesh where one matrix
    // and the node's own transform would (a file saved in a pose).
    std::string keptReason;
};

struct Document {
    DocumentSource source;        // empty (null JSON) for a new document
    std::vector<FileBone> bones;  // the file's bones the host holds
    std::size_t refusedBones = 0;  // the file's bones the host did not make
    std::vector<MeshPart> meshes;  // the file's meshes, placed in the world
    std::vector<MeshBinding> bindings;  // the mesh nodes bound to skeletons, a node once
    std::vector<std::size_t> boundInFile;  // the nodes the file had bound (read as bindings)

    std::size_t TriangleCount() const;
    // Every mesh part's triangles as one mesh, in world space.
    TriangleMesh Triangles() const;

    bool FromFile() const { return !source.json.is_null(); }
    // Whether the host's bone came from the file.
    bool Holds(const HostBone* bone) const;
    // The binding of the mesh node, or null.
    const MeshBinding* BindingOf(std::size_t node) const;
};
