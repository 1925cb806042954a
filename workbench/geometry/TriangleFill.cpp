/*
 * Fills triangles into a byte grid by testing cell centres. For each triangle it searches only the
 * cells under its bounding box and sets those whose centre passes three edge tests.
 */
#include "TriangleFill.h"

#include <algorithm>
#include <cmath>

namespace {
// Twice the signed area of (a, b, p): which side of a->b the point lies.
double Side(double ax, double ay, double bx, double by, double px, double py)
{
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

int Clamped(double value, int low, int high)
{
    // The negated comparisons send NaN to `low`, and out-of-range values are clamped before the
    // cast.
    if (!(value > low))
        return low;
    if (!(value < high))
        return high;
    return static_cast<int>(value);
}
}  // namespace

void FillTriangles(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<std::uint32_t>& triangles, int columns, int rows, std::uint8_t value,
                   std::vector<std::uint8_t>& grid)
{
    // Indices left over after the last full triangle are ignored. Every index must lie within x
    // and y.
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        const double area = Side(x[a], y[a], x[b], y[b], x[c], y[c]);
        if (area == 0 || !std::isfinite(area))
            continue;
        // The cells whose centres the triangle's box can hold.
        const int c0 = Clamped(std::floor(std::min({x[a], x[b], x[c]}) - 0.5) + 1, 0, columns);
        const int c1 = Clamped(std::floor(std::max({x[a], x[b], x[c]}) - 0.5), -1, columns - 1);
        const int r0 = Clamped(std::floor(std::min({y[a], y[b], y[c]}) - 0.5) + 1, 0, rows);
        const int r1 = Clamped(std::floor(std::max({y[a], y[b], y[c]}) - 0.5), -1, rows - 1);
        for (int row = r0; row <= r1; ++row) {
            const double py = row + 0.5;
            for (int column = c0; column <= c1; ++column) {
                const double px = column + 0.5;
                // Multiplying each edge test by the signed area makes it hold for either winding,
                // and >= 0 keeps centres that lie on an edge.
                if (Side(x[a], y[a], x[b], y[b], px, py) * area >= 0 && Side(x[b], y[b], x[c], y[c], px, py) * area >= 0 &&
                    Side(x[c], y[c], x[a], y[a], px, py) * area >= 0)
                    grid[static_cast<std::size_t>(row) * columns + column] = value;
            }
        }
    }
}
