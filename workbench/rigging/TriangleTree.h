#pragma once

#include <cstdint>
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
    explicit TriangleTree(const TriangleMesh& mesh);

    // Whether the segment from `from` to `to` crosses a triangle, leaving
    // out the triangles with `ownVertex` as a corner (the segment's start
    // lies on them) and crossings within `nearStart` of `from`.
    bool Crosses(const Eigen::Vector3d& from, const Eigen::Vector3d& to, std::uint32_t ownVertex,
                 double nearStart) const;

    // How far along the unit `direction` a ray from `origin` first meets a
    // triangle (a triangle through the origin meets it at 0); negative when
    // it meets none within `reach`.
    double FirstHit(const Eigen::Vector3d& origin, const Eigen::Vector3d& direction, double reach) const;

    struct Triangle {
        Vector3 corners[3];
        std::uint32_t vertices[3];
    };
    struct Node {
        float low[3], high[3];
        // A leaf holds triangles [first, first + count); an inner node has
        // count 0 and its children at first and first + 1.
        std::uint32_t first, count;
    };

private:
    void Build(const std::vector<Triangle>& all, const std::vector<float>& centres, std::vector<std::uint32_t>& order,
               std::uint32_t begin, std::uint32_t end, std::uint32_t node);
    template <typename Visit>
    void Walk(const Eigen::Vector3d& origin, const Eigen::Vector3d& direction, double start, double& end,
              Visit visit) const;

    std::vector<Triangle> triangles_;  // in the leaves' order
    std::vector<Node> nodes_;          // the root first
};
