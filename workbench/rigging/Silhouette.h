#pragma once

#include <cstdint>
#include <vector>

#include "MeshPieces.h"

// A mesh's outline as a view sees it: its triangles projected onto the
// view's plane (u along the view's right, v along its up) and filled into a
// grid of square cells, rows from the bottom.
struct Silhouette {
    double left = 0, bottom = 0;  // u and v of the grid's lower left corner
    double cell = 0;              // a cell's side
    int columns = 0, rows = 0;
    std::vector<std::uint8_t> filled;  // rows * columns, row by row from the bottom

    bool Filled(int column, int row) const
    {
        return column >= 0 && row >= 0 && column < columns && row < rows && filled[row * columns + column] != 0;
    }
    double U(int column) const { return left + (column + 0.5) * cell; }  // a cell's centre
    double V(int row) const { return bottom + (row + 0.5) * cell; }
    int Column(double u) const { return static_cast<int>((u - left) / cell); }
    int Row(double v) const { return static_cast<int>((v - bottom) / cell); }
};

// The silhouette of `mesh` with `rows` rows over its height (fewer columns
// per row when it is far wider than tall); empty (no rows) when the mesh
// has no extent along `up` or `right`.
Silhouette DrawSilhouette(const TriangleMesh& mesh, const Vector3& right, const Vector3& up, int rows);

// The runs of filled cells in a row or a column: first and last cell of each.
struct Run {
    int first, last;
    int Middle2() const { return first + last; }  // twice the middle, to stay whole
    int Length() const { return last - first + 1; }
};
std::vector<Run> RowRuns(const Silhouette& silhouette, int row);
std::vector<Run> ColumnRuns(const Silhouette& silhouette, int column);
