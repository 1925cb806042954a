#pragma once

#include <set>
#include <string>
#include <vector>

#include "HostSkeleton.h"
#include "Text.h"

// The document's skeletons as the export files see them: one per root bone,
// in creation order, each with its bones listed depth-first from the root
// (children in creation order) and named uniquely across all skeletons.

struct ExportedJoint {
    const HostBone* bone;
    int parent;        // index into the skeleton's joints; -1 for its root bone
    std::string name;  // the bone's name; unique in the file (see ExportedSkeletons)
};

struct ExportedSkeleton {
    std::string name;  // "Skeleton 1", "Skeleton 2", ...
    std::vector<ExportedJoint> joints;
};

// Skeleton 1 keeps its bones' names; the bones of skeleton k from 2 on are
// named "Skeleton k:" plus the bone's name, as a rig's namespace would be.
// A name that is still taken is made unique (UniqueName).
std::vector<ExportedSkeleton> ExportedSkeletons(const HostSkeleton& skeleton);

// The rule that keeps names unique within a file: a name not yet taken stays
// as it is; a taken one gets " (2)", " (3)", ... added. A file format with
// rules of its own for names gives `form`, which each candidate passes
// through before it is compared. The name returned is added to `taken`.
using NameForm = std::string (*)(const std::string&);
std::string UniqueName(const std::string& name, std::set<std::string>& taken, NameForm form = nullptr);

// The first bone whose local or world matrix holds a value that is not
// finite, or has no finite inverse (the files hold inverses: BVH offsets, glTF
// inverse bind matrices), or null when there is none: such a skeleton has no
// place in a file.
const HostBone* FirstBoneBeyondFloats(const std::vector<ExportedSkeleton>& skeletons);
