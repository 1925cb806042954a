#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DocumentMeshes.h"
#include "DocumentSource.h"
#include "HostSkeleton.h"
#include "Matrix4.h"
#include "SkeletonClip.h"
#include "TriangleMesh.h"
#include "VertexInfluences.h"

// The document as the workbench keeps it from opening to saving: what the
// file brought (kept whole, so that saving writes it back), its bones as the
// host is to hold them, its meshes placed in the world, and the mesh nodes
// bound to skeletons. Reading fills it without touching the host
// (DocumentReader.h); CreateSkeletons then makes the file's bones in the
// host (DocumentSkeletons.h). The host's other bones, the skeletons made in
// the workbench, are added to the file as new nodes and skins when it is
// saved.

// One bone of the file, as the host is to make it, and the host's bone once made.
struct FileBone {
    std::string name;      // printable ASCII (PrintableText): how the host keeps names
    std::int32_t id = 0;   // 0 to 255
    Matrix4 local;         // relative to the parent bone; a root's, to the world
    int parent = -1;       // index of an earlier bone, or -1 for a skeleton's root
    std::size_t node = 0;  // the node it came from
    const HostBone* bone = nullptr;  // the host's, once made; null before, or when the host refused it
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
    // The skin's joints as the host holds them. A binding read from a file
    // gets them when the host makes the file's bones (its skin's joints).
    std::vector<const HostBone*> joints;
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
    DocumentSource source;  // empty (null JSON) for a new document
    // The file's bones, skeleton by skeleton, each from its root
    // depth-first, so a parent always comes before its children. Every
    // local and world matrix (as the host computes it) is finite, and its
    // 3x3 block is not singular.
    std::vector<FileBone> bones;
    std::vector<MeshPart> meshes;        // the file's meshes, placed in the world
    std::vector<MeshBinding> bindings;   // the mesh nodes bound to skeletons, a node once
    std::vector<std::size_t> boundInFile;  // the nodes the file had bound (read as bindings)
    // The clip made in the workbench, on one skeleton, or none; saved as a
    // glTF animation beside the file's own, which stay as they came.
    std::shared_ptr<const SkeletonClip> clip;

    bool FromFile() const { return !source.json.is_null(); }
    std::size_t SkeletonCount() const;     // the file's skeletons: its bones without a parent
    std::size_t RefusedBoneCount() const;  // the file's bones the host did not make
    std::size_t TriangleCount() const;
    // Every mesh part's triangles as one mesh, in world space.
    TriangleMesh Triangles() const;
    // Whether the host's bone came from the file.
    bool Holds(const HostBone* bone) const;
    // The binding of the mesh node, or null.
    const MeshBinding* BindingOf(std::size_t node) const;
};
