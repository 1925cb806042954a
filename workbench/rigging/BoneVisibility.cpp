#include "BoneVisibility.h"

#include <algorithm>
#include <limits>

#include "MeshPieces.h"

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
    seen.sees.assign(vertexCount, false);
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
        seen.sees[v] = look[v] && seen.chosen.size() > seen.first.back();
        if (!seen.sees[v] && boneCount > 0) {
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

void ChooseForUnseenPieces(const TriangleMesh& mesh, const std::vector<BoneSegment>& bones, SeenBones& seen)
{
    const std::size_t vertexCount = mesh.vertices.size();
    std::size_t pieceCount = 0;
    const std::vector<std::uint32_t> pieceOfTriangle = ConnectedPieces(mesh, pieceCount);
    constexpr std::uint32_t kNoPiece = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> pieceOf(vertexCount, kNoPiece);
    for (std::size_t t = 0; t < pieceOfTriangle.size(); ++t)
        for (std::size_t corner = 0; corner < 3; ++corner)
            pieceOf[mesh.triangles[3 * t + corner]] = pieceOfTriangle[t];

    std::vector<bool> seeing(pieceCount, false);
    for (std::size_t v = 0; v < vertexCount; ++v)
        if (pieceOf[v] != kNoPiece && seen.sees[v])
            seeing[pieceOf[v]] = true;
    if (std::find(seeing.begin(), seeing.end(), false) == seeing.end())
        return;

    // Each blind piece's bone: the one nearest to any of its vertices.
    std::vector<double> nearestDistance(pieceCount, std::numeric_limits<double>::infinity());
    std::vector<std::uint32_t> pieceBone(pieceCount, 0);
    for (std::size_t v = 0; v < vertexCount; ++v) {
        const std::uint32_t piece = pieceOf[v];
        if (piece == kNoPiece || seeing[piece])
            continue;
        const Eigen::Vector3d position = Point(mesh.vertices[v]);
        for (std::size_t b = 0; b < bones.size(); ++b) {
            const double d = (NearestPointOnSegment(bones[b], position) - position).norm();
            if (d < nearestDistance[piece]) {
                nearestDistance[piece] = d;
                pieceBone[piece] = static_cast<std::uint32_t>(b);
            }
        }
    }
    SeenBones chosen;
    chosen.distance = seen.distance;
    chosen.sees = seen.sees;
    for (std::size_t v = 0; v < vertexCount; ++v) {
        chosen.first.push_back(static_cast<std::uint32_t>(chosen.chosen.size()));
        const std::uint32_t piece = pieceOf[v];
        if (piece == kNoPiece || seeing[piece]) {
            chosen.chosen.insert(chosen.chosen.end(), seen.chosen.begin() + seen.first[v],
                                 seen.chosen.begin() + seen.first[v + 1]);
            continue;
        }
        const Eigen::Vector3d position = Point(mesh.vertices[v]);
        chosen.chosen.push_back(pieceBone[piece]);
        chosen.distance[v] = (NearestPointOnSegment(bones[pieceBone[piece]], position) - position).norm();
    }
    chosen.first.push_back(static_cast<std::uint32_t>(chosen.chosen.size()));
    seen = std::move(chosen);
}