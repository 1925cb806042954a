/*
 * Finds, for each surface point, the bone segments heat binds it to, storing every point's choices
 * in one flat `chosen` list indexed by the `first` offsets of SeenBones. NearestSeenBones tries
 * segments from the nearest outwards and casts a ray through the triangle tree for each try.
 * ChooseForHiddenPoints takes that result afterwards and rebuilds it, so hidden points use what
 * the rest of their piece sees. NearestPointOnSegment does the distance work for both, and
 * NearestSegment gives one bone where no choice was recorded.
 */
#include "BoneVisibility.h"

#include "MeshPieces.h"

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
    // A bone whose ends coincide is a single point; returning it avoids dividing by zero below.
    if (lengthSquared == 0)
        return from;
    // The projection's share along the bone, clamped to the ends: from (0,0,0) to (2,0,0) and
    // point (3,1,0) give 6 / 4 = 1.5, clamped to 1, so the result is (2,0,0).
    const double t = std::min(1.0, std::max(0.0, (point - from).dot(along) / lengthSquared));
    return from + t * along;
}

SeenBones NearestSeenBones(const std::vector<Eigen::Vector3d>& points, const std::vector<std::uint32_t>& ownVertex,
                           const std::vector<bool>& look, const TriangleTree& tree,
                           const std::vector<BoneSegment>& bones, double meshSize, const BindControl& control,
                           double doneBefore, double doneAfter)
{
    // Often enough for a smooth progress bar, seldom enough to cost nothing.
    constexpr std::uint32_t kVerticesBetweenReports = 1024;
    const double hair = kEqualDistance * meshSize, nearStart = kNearStart * meshSize;
    const std::size_t vertexCount = points.size(), boneCount = bones.size();
    SeenBones seen;
    seen.distance.resize(vertexCount);
    seen.sees.assign(vertexCount, false);
    seen.first.reserve(vertexCount + 1);
    seen.chosen.reserve(vertexCount);
    std::vector<Eigen::Vector3d> nearest(boneCount);
    std::vector<double> distance(boneCount);
    std::vector<bool> tried(boneCount);
    // Cancellation is checked only with each report, so up to 1023 points may be done after the
    // request; on a break, the points not reached get no range in `first`.
    for (std::uint32_t v = 0; v < vertexCount; ++v) {
        if (v % kVerticesBetweenReports == 0) {
            if (control.Cancelled())
                break;
            control.Report(doneBefore + (doneAfter - doneBefore) * v / vertexCount);
        }
        // Point v's choices start here, so `chosen.size() == first.back()` means v has chosen
        // nothing yet.
        seen.first.push_back(static_cast<std::uint32_t>(seen.chosen.size()));
        const Eigen::Vector3d& position = points[v];
        for (std::size_t b = 0; b < boneCount; ++b) {
            nearest[b] = NearestPointOnSegment(bones[b], position);
            distance[b] = (nearest[b] - position).norm();
            tried[b] = false;
        }
        // From the nearest outwards, until past the first seen one, or
        // until kMostLooks have been hidden.
        double seenAt = std::numeric_limits<double>::infinity();
        int hiddenLooks = 0;
        // Each pass picks the nearest untried segment. `seenAt` stays infinite until one is seen,
        // so before that only the hidden-look limit can end the loop; afterwards, any segment more
        // than a hair past it ends it.
        for (;;) {
            std::size_t next = boneCount;
            for (std::size_t b = 0; b < boneCount; ++b)
                if (!tried[b] && (next == boneCount || distance[b] < distance[next]))
                    next = b;
            if (next == boneCount || distance[next] > seenAt + hair)
                break;
            tried[next] = true;
            // The ray goes from the point to the segment's nearest point. Crossings at triangles
            // cornered by the point's own vertex, or within `nearStart` of it, do not hide the
            // segment.
            if (look[v] && tree.Crosses(position, nearest[next], ownVertex[v], nearStart)) {
                // The look limit applies only while nothing is seen; once a segment is seen, only
                // the distance bound stops the search.
                if (++hiddenLooks == kMostLooks && seen.chosen.size() == seen.first.back())
                    break;
                continue;
            }
            if (seen.chosen.size() == seen.first.back())
                seenAt = distance[next];
            seen.chosen.push_back(static_cast<std::uint32_t>(next));
        }
        seen.sees[v] = look[v] && seen.chosen.size() > seen.first.back();
        // With no seen segment, `seenAt` becomes the smallest distance, and every segment within a
        // hair of it is taken.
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

std::uint32_t NearestSegment(const std::vector<BoneSegment>& bones, const Eigen::Vector3d& point)
{
    std::uint32_t nearest = 0;
    double nearestDistance = std::numeric_limits<double>::infinity();
    // Strict `<` keeps the first of equal distances; with no bones the result is 0.
    for (std::size_t b = 0; b < bones.size(); ++b) {
        const double d = (NearestPointOnSegment(bones[b], point) - point).norm();
        if (d < nearestDistance) {
            nearestDistance = d;
            nearest = static_cast<std::uint32_t>(b);
        }
    }
    return nearest;
}

void ChooseForHiddenPoints(const std::vector<Eigen::Vector3d>& points, const std::vector<bool>& hidden,
                           const std::vector<std::uint32_t>& pointPiece, std::size_t pieceCount,
                           const std::vector<BoneSegment>& bones, double meshSize, SeenBones& seen)
{
    if (std::find(hidden.begin(), hidden.end(), true) == hidden.end())
        return;
    const double hair = kEqualDistance * meshSize;
    const std::size_t boneCount = bones.size();
    // A flat pieceCount × boneCount table: entry piece·boneCount + b is set when any seeing point
    // of that piece chose segment b.
    std::vector<bool> seenByPiece(pieceCount * boneCount, false);
    for (std::size_t p = 0; p < points.size(); ++p)
        if (seen.sees[p])
            for (std::uint32_t k = seen.first[p]; k < seen.first[p + 1]; ++k)
                seenByPiece[pointPiece[p] * boneCount + seen.chosen[k]] = true;
    SeenBones chosen;
    chosen.distance = seen.distance;
    chosen.sees = seen.sees;
    chosen.first.reserve(points.size() + 1);
    chosen.chosen.reserve(seen.chosen.size());
    std::vector<double> distance(boneCount);
    for (std::size_t p = 0; p < points.size(); ++p) {
        chosen.first.push_back(static_cast<std::uint32_t>(chosen.chosen.size()));
        const std::size_t offset = pointPiece[p] * boneCount;
        double nearest = std::numeric_limits<double>::infinity();
        if (hidden[p])
            for (std::size_t b = 0; b < boneCount; ++b)
                if (seenByPiece[offset + b]) {
                    distance[b] = (NearestPointOnSegment(bones[b], points[p]) - points[p]).norm();
                    nearest = std::min(nearest, distance[b]);
                }
        // Still infinite for a point that is not hidden, or whose piece sees nothing. It copies
        // its old range, and its distance and `sees` stay as copied above.
        if (nearest == std::numeric_limits<double>::infinity()) {
            chosen.chosen.insert(chosen.chosen.end(), seen.chosen.begin() + seen.first[p],
                                 seen.chosen.begin() + seen.first[p + 1]);
            continue;
        }
        for (std::size_t b = 0; b < boneCount; ++b)
            if (seenByPiece[offset + b] && distance[b] <= nearest + hair)
                chosen.chosen.push_back(static_cast<std::uint32_t>(b));
        chosen.distance[p] = nearest;
        chosen.sees[p] = true;
    }
    chosen.first.push_back(static_cast<std::uint32_t>(chosen.chosen.size()));
    // The ranges can change length, so the new lists are built whole and replace the old ones.
    seen = std::move(chosen);
}
