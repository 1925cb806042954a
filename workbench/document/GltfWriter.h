#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Document.h"
#include "ExportedSkeletons.h"

// The document as a glTF 2.0 file: .gltf JSON, or one binary .glb file.
//
// A document read from a file is written back whole: the file's JSON with
// every property it had (meshes, materials, textures, animations, cameras,
// skins, scenes, extensions and extras), its buffers' bytes unchanged and
// nothing renumbered. Skeletons made in the workbench are added after what
// the file had: per skeleton a node named after it ("Skeleton 3") above its
// root bone; one node per bone, named after it, holding the bone's local
// transform (its translation is the bone's offset from its parent) and, in
// its extras, the bone's own name and host id ("tarsiven": {"boneId",
// "boneName"}); and one entry of skins[] listing the bones as joints, with
// the root bone as its skeleton and an accessor of inverse bind matrices,
// the inverse of each joint's world matrix. Their nodes join the default
// scene. Host coordinates are written unchanged: the host's axes are glTF's
// (+Y up, the front view looks along -Z) and one host unit is one metre.
//
// A mesh node bound in the workbench (Document::bindings) gets a skin of its
// own: the skeleton's bones as joints, the root as its skeleton, and inverse
// bind matrices that put the mesh at rest where it stood (each joint's world
// matrix undone after the mesh's placement); its triangle primitives get
// JOINTS_0 (unsigned shorts) and WEIGHTS_0 (floats) accessors. A binding the
// file had is written back as it was, or, when the workbench unbound or
// bound the node anew, loses its skin and every JOINTS_n and WEIGHTS_n.
//
// The document's clip (Document::clip), when its skeleton is still there,
// becomes an animation named after it, after the file's own animations
// (kept as they came): the clip's times (frame k at k times its frame
// time, from 0), and for each of its bones a linear rotation sampler of
// the bone's local rotation at each frame, the root's translation too.
// Consecutive quaternions are kept on one side, so that readers which
// interpolate them as they stand take the short way.
//
// Buffers: in a .gltf, a data: URI stays one, and a file beside the
// document stays a file beside it (copied when the document is saved into
// another folder); a GLB's binary chunk becomes a file beside the new
// document, named after it. In a .glb, the first buffer is the binary
// chunk and every other buffer a data: URI. The new skeletons' matrices and
// the new bindings' accessors go to a new data: URI buffer in a .gltf, and
// after the binary chunk's bytes in a .glb. Image files beside the document are copied with it.
//
// When the document's first skeleton is one made in the workbench, stands
// in VRM's rest pose with every bone of the humanoid map (VrmHumanoid.h)
// and the document has no VRMC_vrm extension of its own, the file carries
// one mapping humanoid bone names to its nodes; otherwise a note says why
// it was left out (when the first skeleton is one of the workbench's).

enum class DocumentFormat { Gltf, Glb };

struct WrittenDocument {
    std::string bytes;                                        // the .gltf or .glb file
    std::vector<std::pair<std::string, std::string>> beside;  // files to write beside it: relative URI, bytes
    std::vector<std::string> notes;                           // remarks for stderr, a line each
    // Why the file would not open again (a limit it passes, say), or empty:
    // such a file must not be written.
    std::string refusal;
};

// `skeletons` are the document's skeletons as ExportedSkeletons lists them;
// those whose bones came from the file are written back into its nodes.
// `path` is where the file goes (its name and folder decide the files
// beside it). Every bone matrix must be finite (FirstBoneBeyondFloats).
WrittenDocument WriteGltf(const Document& document, const std::vector<ExportedSkeleton>& skeletons,
                          DocumentFormat format, const std::wstring& path);

// A new document holding just `skeletons`, as .gltf text or .glb bytes.
std::string GltfDocument(const std::vector<ExportedSkeleton>& skeletons, std::string* humanoidNote = nullptr);
std::string GlbDocument(const std::vector<ExportedSkeleton>& skeletons, std::string* humanoidNote = nullptr);
