/*
 * Lists the host skeleton as one ExportedSkeleton per root bone, each joint holding the index of
 * its parent joint, then names every joint against a single set shared by all skeletons.
 * FirstBoneBeyondFloats scans these lists afterwards, and UniqueName is the naming rule used here.
 */
#include "ExportedSkeletons.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "BoneTransform.h"

namespace {
void AddSubtree(const HostSkeleton& skeleton, const HostBone& bone, int parent, ExportedSkeleton& out)
{
    // A bone is pushed before its children, so a parent's index is always below its children's;
    // the recursion is as deep as the bone tree.
    out.joints.push_back({&bone, parent, bone.boneName});
    const int self = static_cast<int>(out.joints.size()) - 1;
    for (const HostBone* child : skeleton.ChildrenOf(&bone))
        AddSubtree(skeleton, *child, self, out);
}
}  // namespace

std::vector<ExportedSkeleton> ExportedSkeletons(const HostSkeleton& skeleton)
{
    std::vector<ExportedSkeleton> skeletons;
    for (const HostBone* root : skeleton.ChildrenOf(nullptr)) {
        ExportedSkeleton exported;
        exported.name = "Skeleton " + std::to_string(skeletons.size() + 1);
        AddSubtree(skeleton, *root, -1, exported);
        skeletons.push_back(std::move(exported));
    }

    // Skeleton names are taken first, so no joint can come out named like a skeleton, such as
    // "Skeleton 2".
    std::set<std::string> taken;
    for (ExportedSkeleton& exported : skeletons)
        taken.insert(exported.name);
    for (size_t k = 0; k < skeletons.size(); ++k) {
        for (ExportedJoint& joint : skeletons[k].joints) {
            joint.name = UniqueName(k == 0 ? joint.name : skeletons[k].name + ":" + joint.name, taken);
        }
    }
    return skeletons;
}

const HostBone* FirstBoneBeyondFloats(const std::vector<ExportedSkeleton>& skeletons)
{
    for (const ExportedSkeleton& exported : skeletons)
        for (const ExportedJoint& joint : exported.joints) {
            const Matrix4 world = joint.bone->World();
            if (!AllFinite(joint.bone->local) || !AllFinite(world) || !HasFiniteInverse(joint.bone->local) ||
                !HasFiniteInverse(world))
                return joint.bone;
        }
    return nullptr;
}

std::string UniqueName(const std::string& name, std::set<std::string>& taken, NameForm form)
{
    auto formed = [form](const std::string& candidate) { return form ? form(candidate) : candidate; };
    std::string unique = formed(name);
    // Each candidate is built from the original name, so with "hip" and "hip (2)" taken the result
    // is "hip (3)".
    for (int n = 2; taken.count(unique); ++n)
        unique = formed(name + " (" + std::to_string(n) + ")");
    taken.insert(unique);
    return unique;
}
