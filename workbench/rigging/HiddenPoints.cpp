/*
 * Decides for each asked point whether it lies inside a closed piece other than its own. Closed
 * pieces are found by counting each undirected edge's triangles, and only their triangles go into
 * a ray tree. Each piece's box limits which pieces are tested for a point and how far rays run.
 * Two rays from the point count crossings per candidate piece, and a piece crossed an odd number
 * of times by both hides it. The candidate flags and crossing counters are shared across points
 * and reset after each use.
 */
#include "HiddenPoints.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "TriangleTree.h"

namespace {
// Crossings this close to the point (as a share of the mesh's size) are on
// its own surface, or on a piece that only touches it.
constexpr double kOwnSurface = 1e-6;

// Two directions that no mesh's edges follow on purpose.
const Eigen::Vector3d kRays[2] = {{0.5773, 0.6211, 0.5301}, {-0.4387, 0.3170, -0.8407}};

// Which pieces are closed: each edge of their triangles in exactly two of them.
std::vector<bool> ClosedPieces(const TriangleMesh& mesh, const std::vector<bool>& use,
                               const std::vector<std::uint32_t>& pieceOf, std::size_t pieceCount)
{
    // Each edge is stored with its smaller vertex first, so the two orders of one edge sort
    // together.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> edges;
    edges.reserve(3 * mesh.TriangleCount());
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        if (!use[t])
            continue;
        const std::uint32_t* c = &mesh.triangles[3 * t];
        for (int k = 0; k < 3; ++k)
            edges.emplace_back(std::min(c[k], c[(k + 1) % 3]), std::max(c[k], c[(k + 1) % 3]));
    }
    std::sort(edges.begin(), edges.end());
    std::vector<bool> closed(pieceCount, true);
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i;
        while (j < edges.size() && edges[j] == edges[i])
            ++j;
        // An edge in one triangle (a border) or in three or more opens the piece of its first
        // vertex.
        if (j - i != 2)
            closed[pieceOf[edges[i].first]] = false;
        i = j;
    }
    return closed;
}
}  // namespace

std::vector<bool> HiddenPoints(const TriangleMesh& mesh, const std::vector<bool>& use,
                               const std::vector<std::uint32_t>& pieceOf, std::size_t pieceCount,
                               const std::vector<Eigen::Vector3d>& points, const std::vector<std::uint32_t>& pointPiece,
                               const std::vector<bool>& asked, double meshSize)
{
    std::vector<bool> hidden(points.size(), false);
    // With fewer than two pieces there is no other piece to hide a point.
    if (pieceCount < 2)
        return hidden;
    const std::vector<bool> closed = ClosedPieces(mesh, use, pieceOf, pieceCount);
    std::vector<bool> walls(mesh.TriangleCount(), false);
    bool anyWall = false;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t)
        if (use[t] && closed[pieceOf[mesh.triangles[3 * t]]])
            walls[t] = anyWall = true;
    if (!anyWall)
        return hidden;
    // Rays hit only the closed pieces' triangles.
    const TriangleTree tree(mesh, walls);
    // Only a closed piece whose box holds the point can hide it: its box,
    // and how far a ray from the point runs before it leaves the box.
    const double inf = std::numeric_limits<double>::infinity();
    // Boxes start empty, low at plus infinity and high at its negation.
    std::vector<Eigen::Vector3d> low(pieceCount, Eigen::Vector3d(inf, inf, inf)), high(pieceCount, -low[0]);
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
        if (pieceOf[v] != kNoPiece && closed[pieceOf[v]]) {
            const Eigen::Vector3d p(mesh.vertices[v].x, mesh.vertices[v].y, mesh.vertices[v].z);
            low[pieceOf[v]] = low[pieceOf[v]].cwiseMin(p);
            high[pieceOf[v]] = high[pieceOf[v]].cwiseMax(p);
        }
    // The distance along the ray, in units of `direction`, to the box's nearest exit face: origin
    // x 0, high x 2, direction x 0.5 gives 4.
    auto leaves = [&](std::uint32_t piece, const Eigen::Vector3d& origin, const Eigen::Vector3d& direction) {
        double exit = inf;
        for (int a = 0; a < 3; ++a)
            if (direction[a] != 0)
                exit = std::min(exit, ((direction[a] > 0 ? high[piece][a] : low[piece][a]) - origin[a]) / direction[a]);
        return exit;
    };
    // The pieces crossed an odd number of times by a ray, of the ones that
    // may hide the point.
    std::vector<std::uint32_t> crossings(pieceCount, 0), candidates;
    std::vector<bool> candidate(pieceCount, false);
    auto oddPieces = [&](const Eigen::Vector3d& origin, const Eigen::Vector3d& direction) {
        // The ray runs only until it has left every candidate's box, and hits closer than
        // kOwnSurface are passed over so the point's own triangle is not counted.
        double end = 0;
        for (std::uint32_t piece : candidates)
            end = std::max(end, leaves(piece, origin, direction));
        tree.ForEachHit(origin, direction, kOwnSurface, end, [&](const TriangleTree::Triangle& triangle) {
            const std::uint32_t piece = pieceOf[triangle.vertices[0]];
            if (candidate[piece])
                ++crossings[piece];
        });
        std::vector<std::uint32_t> odd;
        for (std::uint32_t piece : candidates) {
            if (crossings[piece] % 2 == 1)
                odd.push_back(piece);
            // Counters are cleared for the next ray, so only the candidates' entries ever hold
            // counts.
            crossings[piece] = 0;
        }
        return odd;
    };
    std::vector<std::uint32_t> closedPieces;
    for (std::uint32_t piece = 0; piece < pieceCount; ++piece)
        if (closed[piece])
            closedPieces.push_back(piece);
    for (std::size_t p = 0; p < points.size(); ++p) {
        if (!asked[pointPiece[p]])
            continue;
        // The previous point's flags are cleared through its candidate list, not the whole vector.
        for (std::uint32_t piece : candidates)
            candidate[piece] = false;
        candidates.clear();
        for (std::uint32_t piece : closedPieces)
            if (piece != pointPiece[p] && (points[p].array() >= low[piece].array()).all() &&
                (points[p].array() <= high[piece].array()).all()) {
                candidate[piece] = true;
                candidates.push_back(piece);
            }
        if (candidates.empty())
            continue;
        // Scaling by the mesh size makes distances along the ray shares of it. The second ray is
        // cast only when the first finds an odd piece, and the point is hidden when some piece is
        // odd for both.
        const std::vector<std::uint32_t> first = oddPieces(points[p], kRays[0] * meshSize);
        if (first.empty())
            continue;
        const std::vector<std::uint32_t> second = oddPieces(points[p], kRays[1] * meshSize);
        for (std::uint32_t piece : first)
            if (std::find(second.begin(), second.end(), piece) != second.end())
                hidden[p] = true;
    }
    return hidden;
}
