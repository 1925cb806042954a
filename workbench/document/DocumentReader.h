#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Document.h"

// Opening a glTF 2.0 document (.gltf JSON or binary .glb) as the workbench's
// Document. Reading and creating are apart: a file is read and checked
// whole, touching no host state, and only a document that passed becomes
// skeletons of the host's document (CreateSkeletons, DocumentSkeletons.h).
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

// Reads and checks the file at `path` (GLB when it starts with GLB's magic,
// glTF JSON otherwise), touching no host state. A buffer's URI is read only
// when it is a data: URI or a relative path inside the document's folder.
// On refusal returns false and sets `reason` to "<where>: <what>" (for
// example "nodes/7/children/2: node 1000000 does not exist"), or the
// system's reason for a file that cannot be read. No exceptions escape.
bool ReadDocumentFile(const std::wstring& path, Document& document, std::string& reason);

// The same for a document's bytes, with the folder its relative URIs are
// resolved in (empty: none, and a relative URI is refused). `pending`, when
// given, holds files about to be written beside it (URI, bytes), which are
// read in place of the folder's: a document is checked so before it is saved.
using PendingFiles = std::vector<std::pair<std::string, std::string>>;
bool ReadDocumentBytes(const std::string& bytes, const std::wstring& folder, Document& document,
                       std::string& reason, const PendingFiles* pending = nullptr);
