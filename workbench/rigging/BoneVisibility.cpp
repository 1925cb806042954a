#include "BoneVisibility.h"

#include <algorithm>
#include <limits>

namespace {
Eigen::Vector3d Point(const Vector3& v)
{
    return {v.x, v.y, v.z};
}
}  // namespace

Eigen::Vector3d NearestPointOnSegment(const BoneSegment& bone, const Eigen::Vector3d& point)
{
    const Eigen::Vector3d from = Point(bone.from), along = Point(bone.to) - from;
    const double lengthSquared = along.squaredNorm();
    if (lengthSquared == 0)
        return from;
    const double t = std::min(1.0, std::max(0.0, (point - from).dot(along) / lengthSquared));
    return from + t * along;
}

SeenBones NearestSeenBones(const TriangleMesh& mesh, const TriangleTree& tree, const std::vector<BoneSegment>& bones,
                           const std::vector<bool>& look, double meshSize)
{
    const double hair = kEqualDistance * meshSize, nearStart = kNearStart * meshSize;
    const std::size_t vertexCount = mesh.vertices.size(), boneCount = bones.size();
    SeenBones seen;
    seen.distance.resize(vertexCount);
    seen.first.reserve(vertexCount + 1);
    seen.chosen.reserve(vertexCount);
    std::vector<Eigen::Vector3d> nearest(boneCount);
    std::vector<double> distance(boneCount);
    std::vector<bool> tried(boneCount);
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        seen.first.push_back(static_cast<std::uint32_t>(seen.chosen.size()));
        const Eigen::Vector3d position = Point(mesh.vertices[v]);
        for (std::size_t b = 0; b < boneCount; ++b) {
            nearest[b] = NearestPointOnSegment(bones[b], position);
            distance[b] = (nearest[b] - position).norm();
            tried[b] = false;
        }
        // From the nearest outwards, until past the first seen one.
        double seenAt = std::numeric_limits<double>::infinity();
        for (;;) {
            std::size_t next = boneCount;
            for (std::size_t b = 0; b < boneCount; ++b)
                if (!tried[b] && (next == boneCount || distance[b] < distance[next]))
                    next = b;
            if (next == boneCount || distance[next] > seenAt + hair)
                break;
            tried[next] = true;
            if (look[v] && tree.Crosses(position, nearest[next], v, nearStart))
                continue;
            if (seen.chosen.size() == seen.first.back())
                seenAt = distance[next];
            seen.chosen.push_back(static_cast<std::uint32_t>(next));
        }
        if (seen.chosen.size() == seen.first.back() && boneCount > 0) {
            // Sees none: the nearest, and any as near.
            seenAt = *std::min_element(distance.begin(), distance.end());
            for (std::size_t b = 0; b < boneCount; ++b)
                if (distance[b] <= seenAt + hair)
                    seen.chosen.push_back(static_cast<std::uint32_t>(b));
        }
        seen.distance[v] = seenAt;
    }
    seen.first.push_back(static_cast<std::uint32_t>(seen.chosen.size()));
    return seen;
}
