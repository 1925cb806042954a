/*
 * Gives a point's winding number against a triangle mesh. Each triangle's signed solid angle, seen
 * from the point, is summed and divided by 4π, so a closed mesh gives a whole number, and 0
 * outside it.
 */
#include "WindingNumber.h"

#include <cmath>

double WindingNumber(const TriangleMesh& mesh, const std::array<double, 3>& point)
{
    // Van Oosterom and Strackee: a triangle's solid angle seen from the
    // origin is 2 atan2(a . (b x c), |a||b||c| + (a . b)|c| + (b . c)|a| + (c . a)|b|).
    double total = 0;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        double corner[3][3], length[3];
        for (int c = 0; c < 3; ++c) {
            const Vector3& v = mesh.vertices[mesh.triangles[3 * t + c]];
            corner[c][0] = v.x - point[0], corner[c][1] = v.y - point[1], corner[c][2] = v.z - point[2];
            length[c] = std::sqrt(corner[c][0] * corner[c][0] + corner[c][1] * corner[c][1] + corner[c][2] * corner[c][2]);
        }
        const double* a = corner[0];
        const double* b = corner[1];
        const double* c = corner[2];
        // The triple product equals a . n for the triangle's normal n = (b - a) x (c - a), so the
        // angle is positive when that normal points away from the point.
        const double triple = a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                              a[2] * (b[0] * c[1] - b[1] * c[0]);
        auto dot = [](const double* p, const double* q) { return p[0] * q[0] + p[1] * q[1] + p[2] * q[2]; };
        const double below = length[0] * length[1] * length[2] + dot(a, b) * length[2] + dot(b, c) * length[0] +
                             dot(c, a) * length[1];
        total += 2 * std::atan2(triple, below);
    }
    // acos(-1) is π, so a full sphere of solid angle, 4π, counts as one.
    return total / (4 * std::acos(-1.0));
}
