#pragma once

#include <string>
#include <vector>

#include "HostSkeleton.h"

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

// A float as the shortest decimal that reads back as the same float, in the
// plain notation of C, JSON and BVH ("0.5", "-4.37113883e-08"). Finite values
// only.
std::string ExactDecimal(float value);

// A double with 17 significant digits at most, shortest that reads back.
std::string ExactDecimal(double value);
