#pragma once

#include <cstdint>
#include <vector>

// Fills triangles given in a grid's own coordinates (cell (c, r) spans
// [c, c + 1) x [r, r + 1)) into a grid of `columns` x `rows` bytes, row by
// row: a cell is filled when its centre lies inside or on a triangle.
// Triangles of no area fill nothing; parts beyond the grid are clipped.
void FillTriangles(const std::vector<double>& x, const std::vector<double>& y,
                   const std::vector<std::uint32_t>& triangles, int columns, int rows, std::uint8_t value,
                   std::vector<std::uint8_t>& grid);
