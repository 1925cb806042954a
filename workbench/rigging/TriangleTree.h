#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <Eigen/Core>

#include "MeshPieces.h"

// A bounding volume hierarchy over a mesh's triangles, for asking whether a
// segment crosses the surface and where a ray first meets it. Boxes split
// at the median of the triangles' centres along their longest side, a few
// triangles per leaf. Triangles whose corners are not vertices of the mesh
// are left out.
class TriangleTree {
public:
    struct Triangle {
        Vector3 corners[3];
        std::uint32_t vertices[3];
        std::uint32_t number;  // in the mesh's list of triangles
    };

    explicit TriangleTree(const TriangleMesh& mesh);
    // Over the triangles that `only` marks.
    TriangleTree(const TriangleMesh& mesh, const std::vector<bool>& only);

    // Whether the segment from `from` to `to` crosses a triangle, leaving
    // out the triangles with `ownVertex` as a corner (the segment's start
    // lies on them) and crossings within `nearStart` of `from`.
    bool Crosses(const Eigen::Vector3d& from, const Eigen::Vector3d& to, std::uint32_t ownVertex,
                 double nearStart) const;

    // How far along the unit `direction` a ray from `origin` first meets a
    // triangle (a triangle through the origin meets it at 0); negative when
    // it meets none within `reach`.
    double FirstHit(const Eigen::Vector3d& origin, const Eigen::Vector3d& direction, double reach) const;

    // Calls `visit` with every triangle that the ray from `origin` along
    // `direction` meets beyond `start` and up to `end` (in units of the
    // direction's length).
    void ForEachHit(const Eigen::Vector3d& origin, const Eigen::Vector3d& direction, double start, double end,
                    const std::function<void(const Triangle&)>& visit) const;

    // The point of the surface nearest to `point`: its triangle's number
    // and corners, and its barycentric weights there. Only the triangles
    // that `accept` takes count, when given. `found` is false when no
    // triangle counts.
    struct NearestPoint {
        bool found = false;
        std::uint32_t triangle = 0;
        std::uint32_t vertices[3] = {0, 0, 0};
        double weights[3] = {0, 0, 0};
        double distance = 0;
    };
    NearestPoint Nearest(const Eigen::Vector3d& point,
                         const std::function<bool(const Triangle&)>& accept = nullptr) const;

    struct Node {
        float low[3], high[3];
        // A leaf holds triangles [first, first + count); an inner node has
        // count 0 and its children at first and first + 1.
        std::uint32_t first, count;
    };

private:
    void BuildOver(const TriangleMesh& mesh, const std::vector<bool>* only);
    void Build(const std::vector<Triangle>& all, const std::vector<float>& centres, std::vector<std::uint32_t>& order,
               std::uint32_t begin, std::uint32_t end, std::uint32_t node);
    template <typename Visit>
    void Walk(const Eigen::Vector3d& origin, const Eigen::Vector3d& direction, double start, double& end,
              Visit visit) const;

    std::vector<Triangle> triangles_;  // in the leaves' order
    std::vector<Node> nodes_;          // the root first
};
