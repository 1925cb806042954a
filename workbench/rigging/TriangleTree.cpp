/*
 * Builds a bounding-volume tree over a mesh's triangles and answers ray and nearest-point queries
 * with it. Construction copies each usable triangle (optionally only those a mask selects) with
 * its corner positions, vertex indices and mesh number, then splits the set recursively at the
 * median centre along the axis where centres spread widest, until a range holds at most four.
 * Nodes live in one array: a leaf names a range of the reordered triangles_, and an inner node's
 * first names the first of its two adjacent children. Walk descends with a fixed stack, pruning
 * boxes that the ray's current stretch misses; Crosses, ForEachHit and FirstHit build on it, while
 * Nearest descends nearest child first, pruning by box distance.
 */
#include "TriangleTree.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <limits>

#include <Eigen/Geometry>

namespace {
// A range of at most this many triangles stays a leaf; larger ones are split in two.
constexpr std::uint32_t kLeafTriangles = 4;
constexpr int kMaxDepth = 64;  // median splits: far deeper than any mesh that fits in memory needs
// A ray through a shared edge or corner meets one of its triangles despite
// rounding: barycentric coordinates this far outside still count.
constexpr double kEdgeTolerance = 1e-9;
// A ray closer than this (as the cosine of its angle with the plane's
// normal) to a triangle's plane runs along it and meets nothing.
constexpr double kParallelCosine = 1e-9;

Eigen::Vector3d Point(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

// Any axis other than 0 or 1 reads z.
float Component(const Vector3& v, int axis)
{
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// Möller–Trumbore: where along origin + t·direction the ray meets the
// triangle, when it does.
bool Meets(const TriangleTree::Triangle& triangle, const Eigen::Vector3d& origin, const Eigen::Vector3d& direction,
           double& t)
{
    const Eigen::Vector3d v0 = Point(triangle.corners[0]);
    const Eigen::Vector3d e1 = Point(triangle.corners[1]) - v0, e2 = Point(triangle.corners[2]) - v0;
    const Eigen::Vector3d p = direction.cross(e2);
    const double det = e1.dot(p);
    // |det| = |direction · (e1 × e2)|; |e1 × e2| is at most |e1| |e2|.
    if (det * det <= kParallelCosine * kParallelCosine * direction.squaredNorm() * e1.squaredNorm() *
                         e2.squaredNorm())
        return false;
    // u and v are the barycentric weights of corners 1 and 2; the tolerance lets a ray through a
    // shared edge count for both neighbours instead of slipping between them.
    const Eigen::Vector3d s = origin - v0;
    const double u = s.dot(p) / det;
    if (u < -kEdgeTolerance || u > 1 + kEdgeTolerance)
        return false;
    const Eigen::Vector3d q = s.cross(e1);
    const double v = direction.dot(q) / det;
    if (v < -kEdgeTolerance || u + v > 1 + kEdgeTolerance)
        return false;
    // t is in units of direction's length and may be negative, behind the origin; callers filter
    // it against their own range.
    t = e2.dot(q) / det;
    return true;
}

// The point of the triangle nearest to p, as barycentric weights of its
// corners (Ericson, Real-Time Collision Detection, 5.1.5).
std::array<double, 3> NearestOnTriangle(const TriangleTree::Triangle& triangle, const Eigen::Vector3d& p)
{
    const Eigen::Vector3d a = Point(triangle.corners[0]), b = Point(triangle.corners[1]), c = Point(triangle.corners[2]);
    const Eigen::Vector3d ab = b - a, ac = c - a, ap = p - a;
    const double d1 = ab.dot(ap), d2 = ac.dot(ap);
    // p lies in corner a's region: nothing nearer on the edges.
    if (d1 <= 0 && d2 <= 0)
        return {1, 0, 0};
    const Eigen::Vector3d bp = p - b;
    const double d3 = ab.dot(bp), d4 = ac.dot(bp);
    // Corner b's region.
    if (d3 >= 0 && d4 <= d3)
        return {0, 1, 0};
    const double vc = d1 * d4 - d3 * d2;
    // The region of edge ab: p projects onto it between a and b.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const double v = d1 / (d1 - d3);
        return {1 - v, v, 0};
    }
    const Eigen::Vector3d cp = p - c;
    const double d5 = ab.dot(cp), d6 = ac.dot(cp);
    // Corner c's region.
    if (d6 >= 0 && d5 <= d6)
        return {0, 0, 1};
    const double vb = d5 * d2 - d1 * d6;
    // The region of edge ac.
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const double w = d2 / (d2 - d6);
        return {1 - w, 0, w};
    }
    const double va = d3 * d6 - d5 * d4;
    // The region of edge bc.
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
        const double w = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return {0, 1 - w, w};
    }
    // Otherwise p projects into the face, and the weights are the sub-areas' shares.
    const double denominator = va + vb + vc;
    if (!(denominator > 0))  // a triangle of no area: its first corner
        return {1, 0, 0};
    const double v = vb / denominator, w = vc / denominator;
    return {1 - v - w, v, w};
}

double SquaredDistanceToBox(const TriangleTree::Node& node, const Eigen::Vector3d& p)
{
    double sum = 0;
    for (int a = 0; a < 3; ++a) {
        // The gap is zero on an axis where p lies within the box; e.g. box [0,1]³ and p = (2, 0.5,
        // −1) give gaps 1, 0, 1 and a sum of 2.
        const double gap = std::max({node.low[a] - p[a], p[a] - node.high[a], 0.0});
        sum += gap * gap;
    }
    return sum;
}

// Whether the ray's stretch [start, end] passes through the node's box.
bool BoxMeets(const TriangleTree::Node& node, const Eigen::Vector3d& origin, const Eigen::Vector3d& direction,
              const Eigen::Vector3d& inverse, double start, double end)
{
    for (int a = 0; a < 3; ++a) {
        // Along an axis the ray does not move, the infinite inverse could give a NaN (zero times
        // infinity), so the origin is simply tested against the slab.
        if (direction[a] == 0) {
            if (origin[a] < node.low[a] || origin[a] > node.high[a])
                return false;
            continue;
        }
        double t1 = (node.low[a] - origin[a]) * inverse[a], t2 = (node.high[a] - origin[a]) * inverse[a];
        if (t1 > t2)
            std::swap(t1, t2);
        // The stretch is narrowed to where it lies inside every slab seen so far; once empty, the
        // ray misses.
        start = std::max(start, t1);
        end = std::min(end, t2);
        if (start > end)
            return false;
    }
    return true;
}
}  // namespace

TriangleTree::TriangleTree(const TriangleMesh& mesh)
{
    BuildOver(mesh, nullptr);
}

TriangleTree::TriangleTree(const TriangleMesh& mesh, const std::vector<bool>& only)
{
    BuildOver(mesh, &only);
}

void TriangleTree::BuildOver(const TriangleMesh& mesh, const std::vector<bool>* only)
{
    const std::size_t count = mesh.vertices.size();
    std::vector<Triangle> all;
    all.reserve(mesh.TriangleCount());
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const std::uint32_t* corners = &mesh.triangles[3 * t];
        // Triangles naming a vertex the mesh lacks are left out.
        if (corners[0] >= count || corners[1] >= count || corners[2] >= count)
            continue;
        // A mask shorter than the triangle list excludes the triangles past its end.
        if (only && (t >= only->size() || !(*only)[t]))
            continue;
        Triangle triangle;
        for (int k = 0; k < 3; ++k) {
            triangle.corners[k] = mesh.vertices[corners[k]];
            triangle.vertices[k] = corners[k];
        }
        // The mesh's own number is kept because triangles_ ends up reordered.
        triangle.number = static_cast<std::uint32_t>(t);
        all.push_back(triangle);
    }
    // With no triangles no node is made, and every query returns at once.
    if (all.empty())
        return;
    // Three times each centre's coordinates (the corners' sum), side by side.
    std::vector<float> centres(3 * all.size());
    // Summing without dividing by three keeps the same order, and only comparisons use these.
    for (std::size_t t = 0; t < all.size(); ++t) {
        const Vector3* c = all[t].corners;
        centres[3 * t] = c[0].x + c[1].x + c[2].x;
        centres[3 * t + 1] = c[0].y + c[1].y + c[2].y;
        centres[3 * t + 2] = c[0].z + c[1].z + c[2].z;
    }
    std::vector<std::uint32_t> order(all.size());
    for (std::uint32_t t = 0; t < order.size(); ++t)
        order[t] = t;
    nodes_.reserve(2 * (all.size() / kLeafTriangles + 1));
    // The root sits at index 0; Build fills it in place.
    nodes_.push_back(Node{});
    Build(all, centres, order, 0, static_cast<std::uint32_t>(order.size()), 0);
    triangles_.reserve(all.size());
    // Copied in the final order, so that each leaf's triangles are contiguous.
    for (std::uint32_t t : order)
        triangles_.push_back(all[t]);
}

void TriangleTree::Build(const std::vector<Triangle>& all, const std::vector<float>& centres,
                         std::vector<std::uint32_t>& order, std::uint32_t begin, std::uint32_t end, std::uint32_t node)
{
    Node box{};
    float centreLow[3], centreHigh[3];
    for (int a = 0; a < 3; ++a) {
        // Seeded from the range's first triangle, so no infinities are needed.
        box.low[a] = box.high[a] = Component(all[order[begin]].corners[0], a);
        centreLow[a] = centreHigh[a] = centres[3 * order[begin] + a];
    }
    for (std::uint32_t i = begin; i < end; ++i) {
        const Triangle& triangle = all[order[i]];
        for (int a = 0; a < 3; ++a) {
            for (const Vector3& corner : triangle.corners) {
                const float c = Component(corner, a);
                box.low[a] = std::min(box.low[a], c);
                box.high[a] = std::max(box.high[a], c);
            }
            centreLow[a] = std::min(centreLow[a], centres[3 * order[i] + a]);
            centreHigh[a] = std::max(centreHigh[a], centres[3 * order[i] + a]);
        }
    }
    // Written as a leaf first; an inner node's first and count are overwritten below.
    box.first = begin;
    box.count = end - begin;
    nodes_[node] = box;
    if (end - begin <= kLeafTriangles)
        return;
    // The split axis is the one where the centres spread widest, not the box.
    int axis = 0;
    for (int a = 1; a < 3; ++a)
        if (centreHigh[a] - centreLow[a] > centreHigh[axis] - centreLow[axis])
            axis = a;
    // More than four triangles, so both halves are non-empty; nth_element puts the lower half's
    // centres at or below the upper half's along the axis.
    const std::uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(order.begin() + begin, order.begin() + middle, order.begin() + end,
                     [&](std::uint32_t a, std::uint32_t b) { return centres[3 * a + axis] < centres[3 * b + axis]; });
    // Nodes are reached by index, not by reference, because push_back may move the array; count 0
    // marks the node as inner.
    const std::uint32_t children = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(Node{});
    nodes_.push_back(Node{});
    nodes_[node].first = children;
    nodes_[node].count = 0;
    Build(all, centres, order, begin, middle, children);
    Build(all, centres, order, middle, end, children + 1);
}

template <typename Visit>
void TriangleTree::Walk(const Eigen::Vector3d& origin, const Eigen::Vector3d& direction, double start, double& end,
                        Visit visit) const
{
    if (nodes_.empty())
        return;
    // Zero components give infinities here, which BoxMeets handles on their own.
    const Eigen::Vector3d inverse = direction.cwiseInverse();
    std::uint32_t stack[kMaxDepth];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        // end is passed by reference, so a visitor that shrinks it prunes the boxes still to come.
        if (!BoxMeets(node, origin, direction, inverse, start, end))
            continue;
        if (node.count > 0) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
                if (visit(triangles_[i]))
                    return;
        } else {
            stack[top++] = node.first;
            stack[top++] = node.first + 1;
        }
    }
}

bool TriangleTree::Crosses(const Eigen::Vector3d& from, const Eigen::Vector3d& to, std::uint32_t ownVertex,
                           double nearStart) const
{
    const Eigen::Vector3d direction = to - from;
    const double length = direction.norm();
    // A segment no longer than nearStart has nothing left to test.
    if (length <= nearStart)
        return false;
    // nearStart in units of the segment; e.g. length 10 and nearStart 0.5 give start 0.05.
    const double start = nearStart / length;
    double end = 1;
    bool crossed = false;
    Walk(from, direction, start, end, [&](const Triangle& triangle) {
        double t;
        // Triangles around ownVertex are ignored, so a segment leaving a mesh vertex is not
        // stopped by its own faces; hits past `to` (t > 1) do not count.
        if (triangle.vertices[0] == ownVertex || triangle.vertices[1] == ownVertex ||
            triangle.vertices[2] == ownVertex || !Meets(triangle, from, direction, t) || t <= start || t > 1)
            return false;
        crossed = true;
        return true;
    });
    return crossed;
}

void TriangleTree::ForEachHit(const Eigen::Vector3d& origin, const Eigen::Vector3d& direction, double start,
                              double end, const std::function<void(const Triangle&)>& visit) const
{
    Walk(origin, direction, start, end, [&](const Triangle& triangle) {
        double t;
        // end is never shrunk, so every hit in the stretch is visited, in tree order.
        if (Meets(triangle, origin, direction, t) && t > start && t <= end)
            visit(triangle);
        return false;
    });
}

double TriangleTree::FirstHit(const Eigen::Vector3d& origin, const Eigen::Vector3d& direction, double reach) const
{
    // nearest doubles as Walk's end, so each hit found narrows the search; -1 is returned when
    // nothing lies within reach.
    double nearest = reach, hit = -1;
    Walk(origin, direction, 0, nearest, [&](const Triangle& triangle) {
        double t;
        if (Meets(triangle, origin, direction, t) && t >= 0 && t <= nearest)
            nearest = hit = t;
        return false;
    });
    return hit;
}

TriangleTree::NearestPoint TriangleTree::Nearest(const Eigen::Vector3d& point,
                                                 const std::function<bool(const Triangle&)>& accept) const
{
    NearestPoint nearest;
    if (nodes_.empty())
        return nearest;
    double best = std::numeric_limits<double>::infinity();
    // One slot more than Walk's, since here a leaf's sibling may wait on the stack as well.
    std::uint32_t stack[kMaxDepth + 1];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const Node& node = nodes_[stack[--top]];
        // Boxes no nearer than the best so far are skipped; on equal distances the triangle found
        // first is kept.
        if (SquaredDistanceToBox(node, point) >= best)
            continue;
        if (node.count > 0) {
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
                const Triangle& triangle = triangles_[i];
                // An empty accept function accepts every triangle.
                if (accept && !accept(triangle))
                    continue;
                const std::array<double, 3> w = NearestOnTriangle(triangle, point);
                const Eigen::Vector3d at = w[0] * Point(triangle.corners[0]) + w[1] * Point(triangle.corners[1]) +
                                           w[2] * Point(triangle.corners[2]);
                const double squared = (at - point).squaredNorm();
                if (squared < best) {
                    best = squared;
                    nearest.found = true;
                    nearest.triangle = triangle.number;
                    for (int k = 0; k < 3; ++k) {
                        nearest.vertices[k] = triangle.vertices[k];
                        nearest.weights[k] = w[k];
                    }
                }
            }
            continue;
        }
        // The nearer child last, so that it is taken first.
        const std::uint32_t first = node.first, second = node.first + 1;
        const bool firstNearer = SquaredDistanceToBox(nodes_[first], point) <= SquaredDistanceToBox(nodes_[second], point);
        stack[top++] = firstNearer ? second : first;
        stack[top++] = firstNearer ? first : second;
    }
    // With no triangle accepted, best stays infinite and so does the distance, with found false.
    nearest.distance = std::sqrt(best);
    return nearest;
}
