/*
 * Lookups over a skeleton list: a joint by name, the child that carries a joint's bone on, and
 * ancestry found by walking parent links up to the root.
 */
#include "SkeletonJoints.h"

int FindJoint(const std::vector<SkeletonJoint>& skeleton, const std::string& name)
{
    for (std::size_t j = 0; j < skeleton.size(); ++j)
        if (skeleton[j].name == name)
            return static_cast<int>(j);
    return kNoJoint;
}

int StraightestChild(const std::vector<SkeletonJoint>& skeleton, int joint, const Vector3d& rootTowards)
{
    const SkeletonJoint& at = skeleton[static_cast<std::size_t>(joint)];
    const Vector3d along = Normalized(at.parent < 0 ? rootTowards - at.rest
                                                    : at.rest - skeleton[static_cast<std::size_t>(at.parent)].rest);
    int straightest = kNoJoint;
    // Below the lowest dot product of two unit vectors, so any child is taken at first; on a tie
    // the earlier child stays.
    double best = -2;
    for (std::size_t c = 0; c < skeleton.size(); ++c) {
        if (skeleton[c].parent != joint)
            continue;
        const double straight = Dot(Normalized(skeleton[c].rest - at.rest), along);
        if (straight > best)
            best = straight, straightest = static_cast<int>(c);
    }
    return straightest;
}

bool InSubtree(const std::vector<SkeletonJoint>& skeleton, int ancestor, int joint)
{
    // The walk ends at the root's parent of -1; it relies on the parent links leading back to the
    // root.
    for (int j = joint; j >= 0; j = skeleton[static_cast<std::size_t>(j)].parent)
        if (j == ancestor)
            return true;
    return false;
}
