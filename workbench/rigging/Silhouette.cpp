#include "Silhouette.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kWidestRatio = 8;  // at most this many times as many columns as rows

double Dot(const Vector3& a, const Vector3& b)
{
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}

// Twice the signed area of (a, b, p): which side of a->b the point lies.
double Side(double ax, double ay, double bx, double by, double px, double py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}
}  // namespace

Silhouette DrawSilhouette(const TriangleMesh& mesh, const Vector3& right, const Vector3& up, int rows)
{
    Silhouette out;
    if (mesh.vertices.empty() || rows <= 0)
        return out;
    std::vector<double> u(mesh.vertices.size()), v(mesh.vertices.size());
    double uMin = INFINITY, uMax = -INFINITY, vMin = INFINITY, vMax = -INFINITY;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        u[i] = Dot(mesh.vertices[i], right);
        v[i] = Dot(mesh.vertices[i], up);
        uMin = std::min(uMin, u[i]), uMax = std::max(uMax, u[i]);
        vMin = std::min(vMin, v[i]), vMax = std::max(vMax, v[i]);
    }
    if (!(vMax > vMin) || !(uMax > uMin))
        return out;
    out.cell = std::max((vMax - vMin) / rows, (uMax - uMin) / (static_cast<double>(rows) * kWidestRatio));
    out.left = uMin, out.bottom = vMin;
    out.rows = static_cast<int>(std::ceil((vMax - vMin) / out.cell)) + 1;
    out.columns = static_cast<int>(std::ceil((uMax - uMin) / out.cell)) + 1;
    out.filled.assign(static_cast<std::size_t>(out.rows) * out.columns, 0);
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const std::uint32_t a = mesh.triangles[3 * t], b = mesh.triangles[3 * t + 1], c = mesh.triangles[3 * t + 2];
        const double area = Side(u[a], v[a], u[b], v[b], u[c], v[c]);
        if (area == 0)
            continue;
        const int c0 = std::max(0, out.Column(std::min({u[a], u[b], u[c]})));
        const int c1 = std::min(out.columns - 1, out.Column(std::max({u[a], u[b], u[c]})));
        const int r0 = std::max(0, out.Row(std::min({v[a], v[b], v[c]})));
        const int r1 = std::min(out.rows - 1, out.Row(std::max({v[a], v[b], v[c]})));
        for (int row = r0; row <= r1; ++row)
            for (int column = c0; column <= c1; ++column) {
                const double pu = out.U(column), pv = out.V(row);
                const double s0 = Side(u[a], v[a], u[b], v[b], pu, pv) * area;
                const double s1 = Side(u[b], v[b], u[c], v[c], pu, pv) * area;
                const double s2 = Side(u[c], v[c], u[a], v[a], pu, pv) * area;
                if (s0 >= 0 && s1 >= 0 && s2 >= 0)
                    out.filled[static_cast<std::size_t>(row) * out.columns + column] = 1;
            }
    }
    return out;
}

std::vector<Run> RowRuns(const Silhouette& silhouette, int row)
{
    std::vector<Run> runs;
    for (int column = 0; column < silhouette.columns; ++column) {
        if (!silhouette.Filled(column, row))
            continue;
        const int first = column;
        while (silhouette.Filled(column + 1, row))
            ++column;
        runs.push_back({first, column});
    }
    return runs;
}

std::vector<Run> ColumnRuns(const Silhouette& silhouette, int column)
{
    std::vector<Run> runs;
    for (int row = 0; row < silhouette.rows; ++row) {
        if (!silhouette.Filled(column, row))
            continue;
        const int first = row;
        while (silhouette.Filled(column, row + 1))
            ++row;
        runs.push_back({first, row});
    }
    return runs;
}
