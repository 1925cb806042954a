/*
 * Sorts each separate piece of a mesh into a weighting role from its shape. ChoosePieceRoles makes
 * one pass over the vertices to collect each piece's box and, for every bone, the range of its
 * vertices' places along that bone. A second pass per piece then picks OneBone, Small or Heat.
 * SeeingRoles can only turn Heat pieces Blind, so it runs after ChoosePieceRoles on the same
 * roles, once each piece's seeing share is known.
 */
#include "PieceRoles.h"

#include <algorithm>
#include <limits>

double CharacterSize(const TriangleMesh& mesh)
{
    Vector3 low, high;
    // When VertexBounds finds no box the size is 0, and then no piece counts as Small.
    if (!VertexBounds(mesh, low, high))
        return 0;
    return std::max({double(high.x) - low.x, double(high.y) - low.y, double(high.z) - low.z});
}

PieceRoles ChoosePieceRoles(const TriangleMesh& mesh, const std::vector<std::uint32_t>& pieceOf, std::size_t pieceCount,
                            const std::vector<BoneSegment>& bones, double characterSize)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::size_t boneCount = bones.size();
    // Boxes start inverted, so a piece's first vertex sets both of its corners.
    std::vector<Eigen::Vector3d> low(pieceCount, Eigen::Vector3d(inf, inf, inf)), high(pieceCount, -low[0]);
    std::vector<std::size_t> vertices(pieceCount, 0);
    // Per piece and bone: the least and the most of the vertices' places
    // along the bone (0 at its start, 1 at its end).
    std::vector<double> alongLow(pieceCount * boneCount, inf), alongHigh(pieceCount * boneCount, -inf);
    std::vector<Eigen::Vector3d> from(boneCount), along(boneCount);
    for (std::size_t b = 0; b < boneCount; ++b) {
        from[b] = Eigen::Vector3d(bones[b].from.x, bones[b].from.y, bones[b].from.z);
        along[b] = Eigen::Vector3d(bones[b].to.x, bones[b].to.y, bones[b].to.z) - from[b];
    }
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        // pieceOf needs one entry per mesh vertex; vertices without a piece add to no box and to
        // no range along a bone.
        const std::uint32_t piece = pieceOf[v];
        if (piece == kNoPiece)
            continue;
        const Eigen::Vector3d p(mesh.vertices[v].x, mesh.vertices[v].y, mesh.vertices[v].z);
        low[piece] = low[piece].cwiseMin(p);
        high[piece] = high[piece].cwiseMax(p);
        ++vertices[piece];
        for (std::size_t b = 0; b < boneCount; ++b) {
            const double lengthSquared = along[b].squaredNorm();
            // t is the vertex's projection as a share of the bone: from (0,0,0) to (0,2,0), the
            // vertex (1,1,0) gives 2/4 = 0.5. A zero-length bone gives infinity, so that bone
            // fails the test below for every piece that has a vertex.
            const double t = lengthSquared > 0 ? (p - from[b]).dot(along[b]) / lengthSquared : inf;
            alongLow[piece * boneCount + b] = std::min(alongLow[piece * boneCount + b], t);
            alongHigh[piece * boneCount + b] = std::max(alongHigh[piece * boneCount + b], t);
        }
    }
    PieceRoles roles;
    roles.role.resize(pieceCount);
    roles.joint.resize(pieceCount, 0);
    roles.centre.resize(pieceCount);
    for (std::size_t piece = 0; piece < pieceCount; ++piece) {
        const Eigen::Vector3d centre = (low[piece] + high[piece]) / 2;
        roles.centre[piece] = centre;
        const double across = (high[piece] - low[piece]).maxCoeff();
        std::size_t alongBone = boneCount;
        double alongDistance = inf;
        bool alongEndsInside = false;
        for (std::size_t b = 0; b < boneCount; ++b) {
            // With kPastBoneEnd 0.25, a range of [-0.2, 1.1] passes, but one vertex at -0.3 rules
            // the bone out for this piece.
            if (alongLow[piece * boneCount + b] < -kPastBoneEnd || alongHigh[piece * boneCount + b] > 1 + kPastBoneEnd)
                continue;
            const Eigen::Vector3d nearest = NearestPointOnSegment(bones[b], centre);
            // The bone counts only if its point nearest the box's centre lies inside the box, on
            // every axis.
            const bool through = (nearest.array() >= low[piece].array()).all() &&
                                 (nearest.array() <= high[piece].array()).all();
            if (!through)
                continue;
            const Eigen::Vector3d end = from[b] + along[b];
            const bool endsInside = (end.array() >= low[piece].array()).all() && (end.array() <= high[piece].array()).all();
            const double d = (nearest - centre).norm();
            // A bone that ends inside the box beats one that does not, whatever the distances;
            // among bones alike in that, the nearer one wins, and on equal distance the earlier
            // bone stays.
            if ((endsInside && !alongEndsInside) || (endsInside == alongEndsInside && d < alongDistance))
                alongBone = b, alongDistance = d, alongEndsInside = endsInside;
        }
        if (alongBone < boneCount) {
            roles.role[piece] = PieceRole::OneBone;
            roles.joint[piece] = bones[alongBone].joint;
        } else if (across < kSmallPiece * characterSize) {
            roles.role[piece] = PieceRole::Small;
        } else {
            roles.role[piece] = PieceRole::Heat;
        }
    }
    return roles;
}

void SeeingRoles(const std::vector<double>& seeingShare, PieceRoles& roles)
{
    // seeingShare is read per piece and must have at least as many entries as there are roles;
    // OneBone and Small pieces keep their role.
    for (std::size_t piece = 0; piece < roles.role.size(); ++piece)
        if (roles.role[piece] == PieceRole::Heat && seeingShare[piece] < kSeeingShare)
            roles.role[piece] = PieceRole::Blind;
}
