#include "DocumentBones.h"

#include <cmath>
#include <set>

#include "BoneTransform.h"
#include "DocumentLimits.h"
#include "Text.h"

namespace {
// The ids the tool hands out, lowest first (0 when none is left).
constexpr std::int32_t kFirstFreeId = 1, kLastFreeId = 253, kNoFreeId = 0;

// The joints of every skin, each node once, in the order the skins list them.
std::vector<int> JointNodes(const std::vector<FileSkin>& skins, std::size_t nodeCount)
{
    std::vector<int> joints;
    std::vector<bool> taken(nodeCount, false);
    for (std::size_t s = 0; s < skins.size(); ++s)
        for (std::size_t k = 0; k < skins[s].joints.size(); ++k) {
            const std::size_t node = skins[s].joints[k];
            if (taken[node])
                continue;
            taken[node] = true;
            joints.push_back(static_cast<int>(node));
            if (joints.size() > kMaxJoints)
                Refuse(At(At(At("skins", s), "joints"), k),
                       "the skins hold more than the limit of " + std::to_string(kMaxJoints) + " joints together");
        }
    return joints;
}

// The bone's matrix as the host keeps it, in single precision.
Matrix4 HostMatrix(const NodeMatrix& m, int node)
{
    Matrix4 result;
    for (int i = 0; i < 16; ++i) {
        if (!(std::fabs(m[i]) < kFloatOverflow))
            Refuse(At("nodes", node), "the bone's matrix, with the nodes above it, is beyond the range of 32-bit floats");
        result.m[i] = static_cast<float>(m[i]);
    }
    const double determinant = BlockDeterminant(result);
    if (determinant == 0.0 || !std::isfinite(determinant))
        Refuse(At("nodes", node), "the bone's matrix is singular (a zero scale?), and a bone's matrix must be invertible");
    if (!HasFiniteInverse(result))
        Refuse(At("nodes", node), "the bone's matrix has no inverse within the range of 32-bit floats");
    return result;
}

struct Bone {
    int node;
    int parent;  // into the bones, or -1
    NodeMatrix local;
};

// Each bone's parent bone and its matrix relative to it: its node's
// transform, then those of the nodes between (no more than the tree's depth).
std::vector<Bone> LinkBones(const std::vector<DocumentNode>& nodes, const std::vector<int>& joints)
{
    std::vector<int> boneOf(nodes.size(), -1);
    for (std::size_t b = 0; b < joints.size(); ++b)
        boneOf[joints[b]] = static_cast<int>(b);
    std::vector<Bone> bones;
    for (int node : joints) {
        NodeMatrix local = nodes[node].matrix;
        int above = nodes[node].parent;
        while (above >= 0 && boneOf[above] < 0) {
            local = MultipliedBy(local, nodes[above].matrix);
            above = nodes[above].parent;
        }
        bones.push_back({node, above >= 0 ? boneOf[above] : -1, local});
    }
    return bones;
}

// The bones skeleton by skeleton, each root followed by its subtree
// depth-first; children in the skins' order. An explicit stack: the depth
// is the file's.
std::vector<int> TreeOrder(const std::vector<Bone>& bones)
{
    std::vector<std::vector<int>> children(bones.size());
    std::vector<int> roots;
    for (std::size_t b = 0; b < bones.size(); ++b)
        (bones[b].parent < 0 ? roots : children[bones[b].parent]).push_back(static_cast<int>(b));
    std::vector<int> order, stack;
    for (int root : roots) {
        stack.push_back(root);
        while (!stack.empty()) {
            const int bone = stack.back();
            stack.pop_back();
            order.push_back(bone);
            stack.insert(stack.end(), children[bone].rbegin(), children[bone].rend());
        }
    }
    return order;
}

std::string BoneName(const DocumentNode& node, int index)
{
    if (node.hasBoneName)
        return PrintableText(node.boneName);
    return node.named ? PrintableText(node.name) : "node " + std::to_string(index);
}
}  // namespace

std::vector<FileBone> BonesOf(const std::vector<DocumentNode>& nodes, const std::vector<FileSkin>& skins)
{
    const std::vector<Bone> bones = LinkBones(nodes, JointNodes(skins, nodes.size()));
    const std::vector<int> order = TreeOrder(bones);

    std::set<std::int32_t> usedIds;
    for (const Bone& bone : bones)
        if (nodes[bone.node].boneId >= 0)
            usedIds.insert(nodes[bone.node].boneId);
    std::int32_t nextId = kFirstFreeId;

    std::vector<FileBone> made;
    std::vector<int> placeOf(bones.size(), -1);
    std::vector<Matrix4> worlds;
    for (int b : order) {
        const Bone& bone = bones[b];
        const DocumentNode& node = nodes[bone.node];
        FileBone out;
        out.name = BoneName(node, bone.node);
        out.local = HostMatrix(bone.local, bone.node);
        out.parent = bone.parent >= 0 ? placeOf[bone.parent] : -1;
        out.node = static_cast<std::size_t>(bone.node);
        if (node.boneId >= 0) {
            out.id = node.boneId;
        } else {
            while (nextId <= kLastFreeId && usedIds.count(nextId))
                ++nextId;
            out.id = nextId <= kLastFreeId ? nextId : kNoFreeId;
            usedIds.insert(out.id);
        }
        // The world matrix as the host will work it out, checked now.
        Matrix4 world = out.local;
        if (out.parent >= 0)
            world.MultiplyBy(worlds[out.parent]);
        if (!AllFinite(world))
            Refuse(At("nodes", bone.node), "the bone's world matrix is beyond the range of 32-bit floats");
        if (BlockDeterminant(world) == 0.0)
            Refuse(At("nodes", bone.node), "the bone's world matrix is singular in single precision");
        if (!HasFiniteInverse(world))
            Refuse(At("nodes", bone.node), "the bone's world matrix has no inverse within the range of 32-bit floats");
        placeOf[b] = static_cast<int>(made.size());
        made.push_back(out);
        worlds.push_back(world);
    }
    return made;
}
