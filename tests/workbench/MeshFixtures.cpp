/*
 * Builds small test meshes: a subdivided box, and an octahedron subdivided and pushed onto a
 * sphere. Neighbouring faces share vertices through a lookup keyed by lattice point or by edge.
 * Further helpers give every triangle its own vertices, concatenate meshes with reindexed corners,
 * and find a vertex by exact position. Every builder appends to `vertices` first, then lists three
 * vertex indices per triangle in `triangles`.
 */
#include "MeshFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>

BoneSegment Bone(Vector3 from, Vector3 to, std::uint16_t joint)
{
    BoneSegment bone;
    bone.from = from;
    bone.to = to;
    bone.joint = joint;
    return bone;
}

TriangleMesh Box(std::array<double, 3> centre, std::array<double, 3> half, std::array<int, 3> cells)
{
    TriangleMesh mesh;
    // Keyed by lattice point, so corners and edges shared by two or three faces get one vertex.
    // With cells {1,1,1} the box has 8 corners and 6 face centres (14 vertices) and 24 triangles.
    std::map<std::array<int, 3>, std::uint32_t> index;
    auto vertex = [&](std::array<int, 3> k) {
        const auto found = index.find(k);
        if (found != index.end())
            return found->second;
        float p[3];
        for (int a = 0; a < 3; ++a)
            p[a] = static_cast<float>(centre[a] + half[a] * (k[a] - cells[a]) / cells[a]);
        mesh.vertices.emplace_back(p[0], p[1], p[2]);
        return index[k] = static_cast<std::uint32_t>(mesh.vertices.size() - 1);
    };
    for (int axis = 0; axis < 3; ++axis) {
        // b and c are the other two axes in cyclic order and span the face; side is the face's
        // lattice coordinate, its near or far plane.
        const int b = (axis + 1) % 3, c = (axis + 2) % 3;
        for (int side : {0, 2 * cells[axis]})
            for (int i = 0; i < cells[b]; ++i)
                for (int j = 0; j < cells[c]; ++j) {
                    auto at = [&](int di, int dj) {
                        std::array<int, 3> k{};
                        k[axis] = side, k[b] = 2 * i + di, k[c] = 2 * j + dj;
                        return vertex(k);
                    };
                    // The cell's centre is at odd lattice coordinates (2i+1, 2j+1) and its corners
                    // at even ones, so a centre never coincides with a corner or with another
                    // cell's centre.
                    const std::uint32_t middle = at(1, 1);
                    const std::uint32_t ring[4] = {at(0, 0), at(2, 0), at(2, 2), at(0, 2)};
                    // Fans four triangles from the centre around the ring, in the same ring order
                    // on both sides of the axis.
                    for (int q = 0; q < 4; ++q)
                        mesh.triangles.insert(mesh.triangles.end(), {middle, ring[q], ring[(q + 1) % 4]});
                }
    }
    return mesh;
}

TriangleMesh Sphere(std::array<double, 3> centre, double radius, int cuts)
{
    using Point = std::array<double, 3>;
    std::vector<Point> points = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<std::array<std::uint32_t, 3>> faces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                                       {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    // Each cut makes four faces of one, so n cuts give 8·4^n triangles. One cut adds 12 edge
    // midpoints to the 6 points, giving 18.
    for (int cut = 0; cut < cuts; ++cut) {
        // Rebuilt every cut; it maps an edge's endpoints, smaller index first, to its midpoint, so
        // the two faces sharing the edge reuse one new point.
        std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> middles;
        auto middle = [&](std::uint32_t a, std::uint32_t b) {
            const auto key = std::make_pair(std::min(a, b), std::max(a, b));
            const auto found = middles.find(key);
            if (found != middles.end())
                return found->second;
            Point m;
            for (int k = 0; k < 3; ++k)
                m[k] = (points[a][k] + points[b][k]) / 2;
            // Normalising puts the midpoint back on the unit sphere, where the octahedron's points
            // already lie.
            const double length = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
            for (double& c : m)
                c /= length;
            points.push_back(m);
            return middles[key] = static_cast<std::uint32_t>(points.size() - 1);
        };
        std::vector<std::array<std::uint32_t, 3>> finer;
        for (const auto& f : faces) {
            const std::uint32_t ab = middle(f[0], f[1]), bc = middle(f[1], f[2]), ca = middle(f[2], f[0]);
            finer.insert(finer.end(), {{f[0], ab, ca}, {ab, f[1], bc}, {ca, bc, f[2]}, {ab, bc, ca}});
        }
        faces = std::move(finer);
    }
    TriangleMesh mesh;
    // Radius and centre are applied only here, so subdivision works on the unit sphere in double
    // before the float conversion.
    for (const Point& p : points)
        mesh.vertices.emplace_back(static_cast<float>(centre[0] + radius * p[0]),
                                   static_cast<float>(centre[1] + radius * p[1]),
                                   static_cast<float>(centre[2] + radius * p[2]));
    for (const auto& f : faces)
        mesh.triangles.insert(mesh.triangles.end(), f.begin(), f.end());
    return mesh;
}

TriangleMesh SplitAtEveryEdge(const TriangleMesh& mesh)
{
    TriangleMesh split;
    // Each corner gets a fresh copy of the vertex it named, so the result has one vertex per
    // triangle index and its triangles read 0, 1, 2, ...
    for (std::uint32_t corner : mesh.triangles) {
        split.triangles.push_back(static_cast<std::uint32_t>(split.vertices.size()));
        split.vertices.push_back(mesh.vertices[corner]);
    }
    return split;
}

void Append(TriangleMesh& mesh, const TriangleMesh& more)
{
    // The added indices shift by the old vertex count: with 14 vertices already, `more`'s vertex 0
    // becomes 14. No vertex is shared between the pieces.
    const auto offset = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), more.vertices.begin(), more.vertices.end());
    for (std::uint32_t corner : more.triangles)
        mesh.triangles.push_back(corner + offset);
}

std::uint32_t VertexAt(const TriangleMesh& mesh, float x, float y, float z)
{
    // Exact float comparison, so callers must pass coordinates computed the way the mesh computed
    // them. Among duplicates the lowest index wins.
    for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v)
        if (mesh.vertices[v].x == x && mesh.vertices[v].y == y && mesh.vertices[v].z == z)
            return v;
    // ADD_FAILURE records a non-fatal failure and lets the test continue, with 0 returned.
    ADD_FAILURE() << "no vertex at (" << x << ", " << y << ", " << z << ")";
    return 0;
}
