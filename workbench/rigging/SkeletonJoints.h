#pragma once

#include <string>
#include <vector>

#include "Vector3d.h"

// One of our skeleton's joints as motion sees it: its name, its parent (an
// earlier joint; -1 for the root, which comes first) and where it stands
// at rest. A skeleton is a list of them, parents before children.
struct SkeletonJoint {
    std::string name;
    int parent = -1;
    Vector3d rest;
};

constexpr int kNoJoint = -1;

// The joint of that name, or kNoJoint.
int FindJoint(const std::vector<SkeletonJoint>& skeleton, const std::string& name);

// The child that carries the joint's bone on: the one most in line with
// the bone from the joint's parent (the root's: towards `rootTowards`), or
// kNoJoint for a joint without children.
int StraightestChild(const std::vector<SkeletonJoint>& skeleton, int joint, const Vector3d& rootTowards);

// Whether `joint` is `ancestor` or hangs below it.
bool InSubtree(const std::vector<SkeletonJoint>& skeleton, int ancestor, int joint);
