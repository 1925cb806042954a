/*
 * Splits a mesh into connected pieces with a union-find over vertex indices. ConnectedPieces first
 * joins vertices at bit-identical positions, with -0 folded into 0, through a hash map that
 * remembers each position's first vertex. It then joins each triangle's corners and numbers the
 * roots in the order of the first triangle that reaches them. VertexPieces joins only the corners
 * of marked triangles and numbers pieces in vertex order.
 */
#include "MeshPieces.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>

namespace {
// Union-find over vertices, with path halving.
struct Groups {
    std::vector<std::uint32_t> parent;
    explicit Groups(std::size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), 0u); }
    std::uint32_t Find(std::uint32_t v)
    {
        // Each step repoints v at its grandparent, which halves the path for later Finds.
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    }
    void Join(std::uint32_t a, std::uint32_t b)
    {
        a = Find(a), b = Find(b);
        // The larger root hangs under the smaller, so each group's root stays its lowest vertex
        // index.
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    }
};

struct PositionKey {
    std::uint32_t bits[3];
    // Keys compare by their raw bits, not as floats, so two positions match only when
    // bit-identical; a NaN matches only a NaN with the same bits.
    bool operator==(const PositionKey& other) const { return std::memcmp(bits, other.bits, sizeof(bits)) == 0; }
};
struct PositionHash {
    std::size_t operator()(const PositionKey& key) const
    {
        return (key.bits[0] * 73856093u) ^ (key.bits[1] * 19349663u) ^ (key.bits[2] * 83492791u);
    }
};

PositionKey KeyOf(const Vector3& v)
{
    // +0.0f makes -0 and 0 one position.
    const float components[3] = {v.x + 0.0f, v.y + 0.0f, v.z + 0.0f};
    PositionKey key;
    std::memcpy(key.bits, components, sizeof(key.bits));
    return key;
}
}  // namespace

std::vector<std::uint32_t> ConnectedPieces(const TriangleMesh& mesh, std::size_t& pieceCount)
{
    Groups groups(mesh.vertices.size());
    std::unordered_map<PositionKey, std::uint32_t, PositionHash> first;
    first.reserve(mesh.vertices.size());
    for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v) {
        // emplace keeps the first vertex seen at a position; any later vertex there is joined to
        // that one, which stitches parts split along seams.
        const auto placed = first.emplace(KeyOf(mesh.vertices[v]), v);
        if (!placed.second)
            groups.Join(v, placed.first->second);
    }
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        groups.Join(mesh.triangles[3 * t], mesh.triangles[3 * t + 1]);
        groups.Join(mesh.triangles[3 * t], mesh.triangles[3 * t + 2]);
    }
    // UINT32_MAX marks a root not yet numbered. Triangles whose roots are 5, 0 and 5 get pieces 0,
    // 1 and 0.
    std::vector<std::uint32_t> numberOfRoot(mesh.vertices.size(), UINT32_MAX);
    std::vector<std::uint32_t> pieces(mesh.TriangleCount());
    pieceCount = 0;
    for (std::size_t t = 0; t < pieces.size(); ++t) {
        const std::uint32_t root = groups.Find(mesh.triangles[3 * t]);
        if (numberOfRoot[root] == UINT32_MAX)
            numberOfRoot[root] = static_cast<std::uint32_t>(pieceCount++);
        pieces[t] = numberOfRoot[root];
    }
    return pieces;
}

std::vector<std::uint32_t> VertexPieces(const TriangleMesh& mesh, const std::vector<bool>& use, std::size_t& pieceCount)
{
    const std::size_t count = mesh.vertices.size();
    Groups groups(count);
    std::vector<bool> inTriangle(count, false);
    // Triangles past the end of `use` count as unmarked.
    for (std::size_t t = 0; t < mesh.TriangleCount() && t < use.size(); ++t) {
        if (!use[t])
            continue;
        const std::uint32_t* corners = &mesh.triangles[3 * t];
        groups.Join(corners[0], corners[1]);
        groups.Join(corners[0], corners[2]);
        inTriangle[corners[0]] = inTriangle[corners[1]] = inTriangle[corners[2]] = true;
    }
    std::vector<std::uint32_t> numberOfRoot(count, kNoPiece), pieces(count, kNoPiece);
    pieceCount = 0;
    for (std::uint32_t v = 0; v < count; ++v) {
        // A vertex in no marked triangle keeps kNoPiece and does not advance the piece count.
        if (!inTriangle[v])
            continue;
        const std::uint32_t root = groups.Find(v);
        if (numberOfRoot[root] == kNoPiece)
            numberOfRoot[root] = static_cast<std::uint32_t>(pieceCount++);
        pieces[v] = numberOfRoot[root];
    }
    return pieces;
}

