#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Document.h"
#include "DocumentBindings.h"
#include "DocumentMeshes.h"
#include "DocumentSource.h"
#include "Matrix4.h"
#include "SubstituteHost.h"

// Opening a glTF 2.0 document (.gltf JSON or binary .glb) as skeletons of
// the host's document. Reading and creating are apart: a file is read and
// checked whole, touching no host state, and only a document that passed
// becomes skeletons.
//
// The skeletons come from the skins: every joint of every skin is one bone
// (a node that is a joint of several skins, once). A bone's parent is its
// nearest ancestor node that is a bone too; a bone without one is a
// skeleton's root. A bone's matrix is its node's transform, followed by
// those of the nodes between it and its parent bone (for a root: all its
// ancestors). A node the workbench wrote carries the bone's own name and id
// in "extras": {"tarsiven": {"boneName": ..., "boneId": ...}}; any other
// joint is named after its node ("node 12" when it has no name) and gets
// the lowest id from 1 to 253 that no bone of the document holds (0 when
// none is left), as the tool hands them out.

// One bone as the host will hold it.
struct DocumentBone {
    std::string name;  // printable ASCII (PrintableText): how the host keeps names
    std::int32_t id = 0;  // 0 to 255
    Matrix4 local;        // relative to the parent bone; a root's, to the world
    int parent = -1;      // index of an earlier bone, or -1 for a skeleton's root
    std::size_t node = 0;  // the node it came from
};

// A validated document: skeletons ready to create. Bones are listed
// skeleton by skeleton, each from its root depth-first, so a parent always
// comes before its children. Every local and world matrix (as the host
// computes it) is finite, and its 3x3 block is not singular.
struct DocumentModel {
    std::vector<DocumentBone> bones;
    std::vector<MeshPart> meshes;  // what the views draw (DocumentMeshes.h)
    std::vector<FileBinding> bindings;  // the bound meshes (DocumentBindings.h)
    DocumentSource source;  // the whole file, kept for saving
    std::size_t SkeletonCount() const;
};

// Reads and checks the file at `path` (GLB when it starts with GLB's magic,
// glTF JSON otherwise), touching no host state. A buffer's URI is read only
// when it is a data: URI or a relative path inside the document's folder.
// On refusal returns false and sets `reason` to "<where>: <what>" (for
// example "nodes/7/children/2: node 1000000 does not exist"), or the
// system's reason for a file that cannot be read. No exceptions escape.
bool ReadDocumentFile(const std::wstring& path, DocumentModel& model, std::string& reason);

// The same for a document's bytes, with the folder its relative URIs are
// resolved in (empty: none, and a relative URI is refused). `pending`, when
// given, holds files about to be written beside it (URI, bytes), which are
// read in place of the folder's: a document is checked so before it is saved.
using PendingFiles = std::vector<std::pair<std::string, std::string>>;
bool ReadDocumentBytes(const std::string& bytes, const std::wstring& folder, DocumentModel& model,
                       std::string& reason, const PendingFiles* pending = nullptr);

// Creates the model's skeletons in the host's document through its skeleton
// services (IHostSkeleton::CreateRootBone, IHostBone::AddChildBone), outside
// any edit or change, so the undo history is unchanged. A bone the host does
// not hand back leaves its descendants out, as the tool's builder does.
// Returns the document as the workbench keeps it: the file's source, and
// which of the host's bones came from which node (fewer than the model
// holds when the host refused some), and the file's bindings whose joints
// the host holds.
Document CreateSkeletons(DocumentModel model, SubstituteHost& host);
