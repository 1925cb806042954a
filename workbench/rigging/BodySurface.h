#pragma once

#include <vector>

#include <Eigen/Core>

#include "MeshPieces.h"
#include "TriangleTree.h"
#include "VertexInfluences.h"

// The weights of the body's surface at any point: the surface is the
// triangles already weighted, and a point takes the weights of the surface
// where it is nearest to the point, blended from the triangle's corners by
// the point's barycentric weights there. A piece that sees no bone (an eye
// inside the head, a plate over the chest) follows the body this way.
class BodySurface {
public:
    // `body` marks the triangles of the body; `influences` holds (by the
    // time weights are asked for) the weights of every vertex of theirs.
    BodySurface(const TriangleMesh& mesh, const std::vector<bool>& body, const std::vector<VertexInfluences>& influences);

    bool Empty() const { return empty_; }
    // The body's point nearest to `point` (not found when empty).
    TriangleTree::NearestPoint Nearest(const Eigen::Vector3d& point) const { return tree_.Nearest(point); }
    // The weights there (none when not found); the influences must be in
    // place by now.
    VertexInfluences WeightsAt(const TriangleTree::NearestPoint& nearest) const;
    VertexInfluences At(const Eigen::Vector3d& point) const { return WeightsAt(Nearest(point)); }

private:
    TriangleTree tree_;
    const std::vector<VertexInfluences>& influences_;
    bool empty_;
};
