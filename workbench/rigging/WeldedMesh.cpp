/*
 * Merges the mesh's vertices that lie within `tolerance` of each other in every coordinate, chains
 * included, into one vertex each and renumbers the triangles to match. A hash grid of cells as
 * wide as the tolerance keeps the search to a vertex's own and neighbouring cells. The union-find
 * groups are joined as vertices are placed, then read back in vertex order, so each group's lowest
 * vertex gives the welded position and number.
 */
#include "WeldedMesh.h"

#include <cmath>
#include <numeric>
#include <unordered_map>

namespace {
// Union-find over vertices, the lowest index the root of its group.
struct Groups {
    std::vector<std::uint32_t> parent;
    explicit Groups(std::size_t count) : parent(count) { std::iota(parent.begin(), parent.end(), 0u); }
    std::uint32_t Find(std::uint32_t v)
    {
        while (parent[v] != v)
            v = parent[v] = parent[parent[v]];
        return v;
    }
    void Join(std::uint32_t a, std::uint32_t b)
    {
        a = Find(a), b = Find(b);
        if (a != b)
            parent[std::max(a, b)] = std::min(a, b);
    }
};

struct Cell {
    std::int64_t k[3];
    bool operator==(const Cell& other) const { return k[0] == other.k[0] && k[1] == other.k[1] && k[2] == other.k[2]; }
};
struct CellHash {
    std::size_t operator()(const Cell& c) const
    {
        return static_cast<std::size_t>(static_cast<std::uint64_t>(c.k[0]) * 73856093u ^
                                        static_cast<std::uint64_t>(c.k[1]) * 19349663u ^
                                        static_cast<std::uint64_t>(c.k[2]) * 83492791u);
    }
};

bool Near(const Vector3& a, const Vector3& b, double tolerance)
{
    return std::fabs(double(a.x) - b.x) <= tolerance && std::fabs(double(a.y) - b.y) <= tolerance &&
           std::fabs(double(a.z) - b.z) <= tolerance;
}
}  // namespace

WeldedMesh WeldVertices(const TriangleMesh& mesh, double tolerance)
{
    const std::size_t count = mesh.vertices.size();
    // Join always makes the lower root the parent, so a group's root is its lowest vertex.
    Groups groups(count);
    // Cells as wide as the tolerance, counted from the box's low corner:
    // vertices that weld lie in one cell or in neighbouring ones.
    const double cellSize = tolerance > 0 ? tolerance : 1;
    Vector3 low, high;
    VertexBounds(mesh, low, high);
    // Each cell's last vertex, and before each vertex the one before it in
    // its cell.
    std::unordered_map<Cell, std::uint32_t, CellHash> cells;
    // Each cell's chain is walked through `before`, and UINT32_MAX ends it.
    cells.reserve(count);
    std::vector<std::uint32_t> before(count, UINT32_MAX);
    for (std::uint32_t v = 0; v < count; ++v) {
        const Vector3& p = mesh.vertices[v];
        // A vertex's cell index on each axis differs by at most one from that of any vertex within
        // the tolerance, so the 27 cells around it hold every candidate. For example, with cell
        // size 0.5, x offsets of 0.9 and 1.3 fall in cells 1 and 2.
        const Cell cell{{static_cast<std::int64_t>(std::floor((double(p.x) - low.x) / cellSize)),
                         static_cast<std::int64_t>(std::floor((double(p.y) - low.y) / cellSize)),
                         static_cast<std::int64_t>(std::floor((double(p.z) - low.z) / cellSize))}};
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const auto found = cells.find(Cell{{cell.k[0] + dx, cell.k[1] + dy, cell.k[2] + dz}});
                    if (found == cells.end())
                        continue;
                    // Only vertices placed before `v` are in the grid, so each pair is tested
                    // once, from its later vertex. Joining every close pair this way joins whole
                    // chains.
                    for (std::uint32_t other = found->second; other != UINT32_MAX; other = before[other])
                        if (Near(p, mesh.vertices[other], tolerance))
                            groups.Join(v, other);
                }
        // A new cell starts its chain with `v`. If the cell already exists, `v` is pushed in front
        // of its last vertex.
        const auto placed = cells.emplace(cell, v);
        if (!placed.second) {
            before[v] = placed.first->second;
            placed.first->second = v;
        }
    }

    WeldedMesh welded;
    welded.weldedOf.resize(count);
    // Walking upwards works because a non-root's root has a lower index, so its welded number is
    // already set. For example, if vertices 2 and 5 weld, 5 takes the number given to 2.
    for (std::uint32_t v = 0; v < count; ++v) {
        const std::uint32_t root = groups.Find(v);
        if (root == v) {
            welded.weldedOf[v] = static_cast<std::uint32_t>(welded.mesh.vertices.size());
            welded.mesh.vertices.push_back(mesh.vertices[v]);
        } else {
            welded.weldedOf[v] = welded.weldedOf[root];
        }
    }
    welded.mesh.triangles.reserve(mesh.triangles.size());
    // A corner that is not a vertex stays one.
    for (std::uint32_t corner : mesh.triangles)
        welded.mesh.triangles.push_back(corner < count ? welded.weldedOf[corner] : UINT32_MAX);
    return welded;
}
