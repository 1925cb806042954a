/*
 * Builds the segments that bone heat binds to. It first gathers each joint's children from the
 * parent indices. It then emits one segment from each joint to each of its children. A childless
 * joint gets one end segment, cast along its parent's direction onto the surface through a
 * TriangleTree that is built only when the first such ray is cast.
 */
#include "SkeletonSegments.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "CotangentLaplacian.h"
#include "TriangleTree.h"

namespace {
// The end segment's ray starts this share of the mesh's size behind the
// joint, so a joint that lies on the surface up to rounding meets it there.
constexpr double kBehindJoint = 1e-6;

Eigen::Vector3d Point(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

Vector3 Stored(const Eigen::Vector3d& p)
{
    return Vector3(static_cast<float>(p.x()), static_cast<float>(p.y()), static_cast<float>(p.z()));
}

bool IsJoint(int index, std::size_t count)
{
    return index >= 0 && static_cast<std::size_t>(index) < count;
}
}  // namespace

std::vector<BoneSegment> SkeletonSegments(const std::vector<RigJoint>& joints, const TriangleMesh& mesh)
{
    const std::size_t count = joints.size();
    std::vector<std::vector<std::size_t>> children(count);
    for (std::size_t j = 0; j < count; ++j)
        if (IsJoint(joints[j].parent, count) && static_cast<std::size_t>(joints[j].parent) != j)
            children[joints[j].parent].push_back(j);
    std::unique_ptr<TriangleTree> tree;  // built when an end segment first needs it
    const double behind = kBehindJoint * MeshSize(mesh);
    std::vector<BoneSegment> segments;
    for (std::size_t j = 0; j < count; ++j) {
        BoneSegment segment;
        segment.joint = static_cast<std::uint16_t>(j);
        segment.from = segment.to = joints[j].position;
        for (std::size_t child : children[j]) {
            segment.to = joints[child].position;
            segments.push_back(segment);
        }
        if (!children[j].empty())
            continue;
        const int parent = joints[j].parent;
        if (IsJoint(parent, count) && static_cast<std::size_t>(parent) != j) {
            const Eigen::Vector3d at = Point(joints[j].position);
            const Eigen::Vector3d along = at - Point(joints[parent].position);
            // A childless joint that sits on its parent gives no direction, so its segment stays a
            // point.
            const double parentLength = along.norm();
            if (parentLength > 0) {
                if (!tree)
                    tree = std::make_unique<TriangleTree>(mesh);
                const Eigen::Vector3d direction = along / parentLength;
                // The ray starts behind the joint by a tiny share of the mesh's size, so a joint
                // lying on the surface still meets it.
                const double hit =
                    tree->FirstHit(at - behind * direction, direction, std::numeric_limits<double>::infinity());
                // Subtracting the offset measures the hit from the joint itself, clamped to the
                // range 0 through the parent's length. For a parent 0.3 away and a hit 0.1 past
                // the joint, the length is 0.1. With no hit, it is 0.15.
                const double length = hit < 0 ? kOpenEndLength * parentLength
                                              : std::min(parentLength, std::max(0.0, hit - behind));
                // The end point is rounded back to single precision for storage.
                segment.to = Stored(at + length * direction);
            }
        }
        segments.push_back(segment);
    }
    return segments;
}
