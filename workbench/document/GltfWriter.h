#pragma once

#include <string>
#include <vector>

#include "ExportedSkeletons.h"

// The skeletons as one glTF 2.0 file (.gltf JSON, its one buffer embedded as
// a base64 data URI). Host coordinates are written unchanged: the host's
// axes are glTF's (+Y up, the front view looks along -Z) and one host unit is
// one metre.
//
// Per skeleton: a node named after the skeleton, above its root bone; one
// node per bone, named after it, holding the bone's local transform (its
// translation is the bone's offset from its parent) and, in its extras, the
// bone's own name and host id ("tarsiven": {"boneId", "boneName"}); and one entry of
// skins[] listing the bones as joints, with the root bone as its skeleton and
// an accessor of inverse bind matrices, the inverse of each joint's world
// matrix. No node refers to a skin: in glTF only a node with a mesh may.
//
// When the first skeleton stands in VRM's rest pose with every bone of the
// humanoid map (VrmHumanoid.h), the file also carries the VRMC_vrm extension
// mapping humanoid bone names to its nodes; otherwise `humanoidNote` (when
// given) says why it was left out. All bone matrices must be finite
// (FirstBoneBeyondFloats).
std::string GltfDocument(const std::vector<ExportedSkeleton>& skeletons, std::string* humanoidNote = nullptr);

// The same as a binary .glb file: a JSON chunk and a binary chunk that holds
// the buffer, which the JSON then names without a URI.
std::string GlbDocument(const std::vector<ExportedSkeleton>& skeletons, std::string* humanoidNote = nullptr);
