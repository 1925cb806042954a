/*
 * Projects a mesh onto a view's plane and fills its triangles into a grid of square cells, then
 * reads runs of filled cells back out of it. DrawSilhouette puts each vertex onto the right and up
 * directions, picks a cell size from the extent, rescales the coordinates to cell units and hands
 * the triangles to FillTriangles. RowRuns and ColumnRuns scan the resulting grid.
 */
#include "Silhouette.h"

#include <algorithm>
#include <cmath>

#include "TriangleFill.h"

namespace {
constexpr int kWidestRatio = 8;  // at most this many times as many columns as rows

double Dot(const Vector3& a, const Vector3& b)
{
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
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
    // The negated tests also return the empty silhouette when an extent is NaN.
    if (!(vMax > vMin) || !(uMax > uMin))
        return out;
    // Normally height over rows, unless the width would then need more than 8 columns per row. For
    // a height of 2, a width of 40 and 10 rows, the cell is max(0.2, 0.5) = 0.5, which gives 5
    // rows and 81 columns.
    out.cell = std::max((vMax - vMin) / rows, (uMax - uMin) / (static_cast<double>(rows) * kWidestRatio));
    out.left = uMin, out.bottom = vMin;
    // The added cell keeps the topmost vertex, exactly on the extent's edge, inside the grid.
    out.rows = static_cast<int>(std::ceil((vMax - vMin) / out.cell)) + 1;
    out.columns = static_cast<int>(std::ceil((uMax - uMin) / out.cell)) + 1;
    out.filled.assign(static_cast<std::size_t>(out.rows) * out.columns, 0);
    // In the grid's own coordinates: a cell a unit.
    for (std::size_t i = 0; i < u.size(); ++i) {
        u[i] = (u[i] - out.left) / out.cell;
        v[i] = (v[i] - out.bottom) / out.cell;
    }
    FillTriangles(u, v, mesh.triangles, out.columns, out.rows, 1, out.filled);
    return out;
}

std::vector<Run> RowRuns(const Silhouette& silhouette, int row)
{
    std::vector<Run> runs;
    for (int column = 0; column < silhouette.columns; ++column) {
        if (!silhouette.Filled(column, row))
            continue;
        const int first = column;
        // Filled is false past the last column, so a run stops at the grid's edge.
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
