#include "CotangentLaplacian.h"

#include <algorithm>
#include <vector>

#include <Eigen/Geometry>

namespace {
Eigen::Vector3d Position(const TriangleMesh& mesh, std::uint32_t v)
{
    const Vector3& p = mesh.vertices[v];
    return {p.x, p.y, p.z};
}

// One edge of a vertex: its other end and the edge's weight in one triangle.
struct HalfEntry {
    std::uint32_t other;
    double weight;
};
}  // namespace

double MeshSize(const TriangleMesh& mesh)
{
    Vector3 low, high;
    if (!VertexBounds(mesh, low, high))
        return 0;
    return (Eigen::Vector3d(high.x, high.y, high.z) - Eigen::Vector3d(low.x, low.y, low.z)).norm();
}

std::vector<bool> TrianglesWithArea(const TriangleMesh& mesh)
{
    const std::size_t n = mesh.vertices.size();
    const double size = MeshSize(mesh);
    const double negligible = kNegligibleArea * size * size;
    std::vector<bool> kept(mesh.TriangleCount());
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const std::uint32_t* corners = &mesh.triangles[3 * t];
        if (corners[0] >= n || corners[1] >= n || corners[2] >= n)
            continue;
        const Eigen::Vector3d p[3] = {Position(mesh, corners[0]), Position(mesh, corners[1]),
                                      Position(mesh, corners[2])};
        // Written so that a NaN area is left out too.
        kept[t] = (p[1] - p[0]).cross(p[2] - p[0]).norm() / 2 > negligible;
    }
    return kept;
}

Eigen::SparseMatrix<double> CotangentLaplacian(const TriangleMesh& mesh, Eigen::VectorXd& mass)
{
    const std::size_t n = mesh.vertices.size();
    mass = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));

    // Each triangle's three edge weights, in the order of the corners facing
    // them, and the triangles of each vertex (those left out are in none).
    const std::vector<bool> kept = TrianglesWithArea(mesh);
    std::vector<double> weights(3 * mesh.TriangleCount());
    std::vector<std::uint32_t> start(n + 1, 0);
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        if (!kept[t])
            continue;
        const std::uint32_t* corners = &mesh.triangles[3 * t];
        const Eigen::Vector3d p[3] = {Position(mesh, corners[0]), Position(mesh, corners[1]),
                                      Position(mesh, corners[2])};
        const double doubleArea = (p[1] - p[0]).cross(p[2] - p[0]).norm();
        for (int k = 0; k < 3; ++k) {
            // The angle at corner k faces the edge between the other two.
            const int i = (k + 1) % 3, j = (k + 2) % 3;
            const double cotangent = (p[i] - p[k]).dot(p[j] - p[k]) / doubleArea;
            weights[3 * t + k] = cotangent / 2;
            mass[corners[k]] += doubleArea / 6;
            ++start[corners[k] + 1];
        }
    }
    for (std::size_t v = 0; v < n; ++v)
        start[v + 1] += start[v];
    std::vector<std::uint32_t> incident(start[n]);
    {
        std::vector<std::uint32_t> filled(start.begin(), start.end() - 1);
        for (std::size_t t = 0; t < mesh.TriangleCount(); ++t)
            if (kept[t])
                for (int k = 0; k < 3; ++k)
                    incident[filled[mesh.triangles[3 * t + k]]++] = static_cast<std::uint32_t>(t);
    }

    // Column v (the matrix is symmetric: also row v): the edges of its
    // triangles, sorted and summed per neighbour, and the diagonal, which
    // every vertex has. At most two entries per triangle and one more.
    Eigen::SparseMatrix<double> stiffness(static_cast<Eigen::Index>(n), static_cast<Eigen::Index>(n));
    stiffness.resizeNonZeros(static_cast<Eigen::Index>(2 * incident.size() + n));
    int* outer = stiffness.outerIndexPtr();
    int* inner = stiffness.innerIndexPtr();
    double* values = stiffness.valuePtr();
    int count = 0;
    outer[0] = 0;
    std::vector<HalfEntry> edges;
    for (std::size_t v = 0; v < n; ++v) {
        edges.clear();
        for (std::uint32_t i = start[v]; i < start[v + 1]; ++i) {
            const std::uint32_t t = incident[i];
            const std::uint32_t* corners = &mesh.triangles[3 * t];
            const int k = corners[0] == v ? 0 : corners[1] == v ? 1 : 2;
            // The edge to the next corner faces the previous one, and back.
            edges.push_back({corners[(k + 1) % 3], weights[3 * t + (k + 2) % 3]});
            edges.push_back({corners[(k + 2) % 3], weights[3 * t + (k + 1) % 3]});
        }
        std::sort(edges.begin(), edges.end(), [](const HalfEntry& a, const HalfEntry& b) { return a.other < b.other; });
        double diagonal = 0;
        int diagonalSlot = -1;
        for (std::size_t e = 0; e < edges.size(); ++e) {
            if (diagonalSlot < 0 && edges[e].other > v) {
                diagonalSlot = count;
                inner[count] = static_cast<int>(v);
                values[count++] = 0;
            }
            if (e > 0 && edges[e].other == edges[e - 1].other) {
                values[count - 1] -= edges[e].weight;
            } else {
                inner[count] = static_cast<int>(edges[e].other);
                values[count++] = -edges[e].weight;
            }
            diagonal += edges[e].weight;
        }
        if (diagonalSlot < 0) {
            diagonalSlot = count;
            inner[count] = static_cast<int>(v);
            values[count++] = 0;
        }
        values[diagonalSlot] = diagonal;
        outer[v + 1] = count;
    }
    stiffness.resizeNonZeros(count);
    return stiffness;
}
