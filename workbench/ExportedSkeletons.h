#pragma once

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
// A name that is still taken gets " (2)", " (3)", ... added.
std::vector<ExportedSkeleton> ExportedSkeletons(const HostSkeleton& skeleton);

// The first bone whose local or world matrix holds a value that is not
// finite, or null when all are finite: such a skeleton has no place in a file.
const HostBone* FirstNonFiniteBone(const std::vector<ExportedSkeleton>& skeletons);

// The 3x3 block of a bone matrix split into the length of each row (its
// scale along that axis) and the rows made unit length (its turn, row-vector
// convention); a row of length 0 stands for its own axis.
struct NormalisedRows {
    double axes[3][3];
    double lengths[3];
};
NormalisedRows NormaliseRows(const Matrix4& m);
