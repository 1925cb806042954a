#pragma once

#include <cstdint>
#include <vector>

#include "MeshPieces.h"

// Three axes at right angles, unit length: a view's right, up and
// towards-the-viewer. A point's coordinates in the frame are its dot
// products with them (u, v, w).
struct AxisFrame {
    double axes[3][3];
    AxisFrame(const Vector3& right, const Vector3& up, const Vector3& towards);
    double Coordinate(const Vector3& p, int axis) const
    {
        return axes[axis][0] * p.x + axes[axis][1] * p.y + axes[axis][2] * p.z;
    }
};

// The solid a set of triangles encloses, as a grid of cubic cells in a
// frame's coordinates. A cell is inside when the triangles wind around its
// centre at least half a time: the winding number, estimated by counting
// signed crossings of six rays from the centre (both ways along each
// axis) and averaging them. On a closed surface each ray gives the exact
// winding number; on pieces with holes, open edges or overlaps the average
// stands for the generalised winding number (the mean over all
// directions), so an open seam or two pieces passing through each other
// still enclose what they should. A mesh wound inside out as a whole
// (more cells winding -1 times than +1) counts the other way round.
struct SolidGrid {
    double origin[3] = {0, 0, 0};  // the frame coordinates of the grid's lowest corner
    double cell = 0;               // a cell's side
    int size[3] = {0, 0, 0};       // cells along each axis
    std::vector<std::uint8_t> inside;  // 1 inside, 0 outside; index Index(i, j, k)

    std::size_t Count() const { return static_cast<std::size_t>(size[0]) * size[1] * size[2]; }
    std::size_t Index(int i, int j, int k) const
    {
        return static_cast<std::size_t>(i) + static_cast<std::size_t>(size[0]) * (j + static_cast<std::size_t>(size[1]) * k);
    }
    bool Inside(int i, int j, int k) const
    {
        return i >= 0 && j >= 0 && k >= 0 && i < size[0] && j < size[1] && k < size[2] && inside[Index(i, j, k)];
    }
    // A cell's centre, in frame coordinates along `axis`.
    double Centre(int axis, int index) const { return origin[axis] + (index + 0.5) * cell; }
};

// The solid of `mesh` in `frame`, cells of side `cell`, with a margin of
// empty cells around its triangles' extent. The triangles' corners must be
// vertices of the mesh, at finite coordinates.
SolidGrid BuildSolidGrid(const TriangleMesh& mesh, const AxisFrame& frame, double cell);

// Its parts: the grid around the triangles, all cells outside (no cells
// for no triangles), or on the lattice of another grid's cells (the same
// cell size, whole cells apart, so that its cells are cells of that one);
// and the grid's cells set from the winding numbers, its place kept.
SolidGrid GridAround(const TriangleMesh& mesh, const AxisFrame& frame, double cell);
SolidGrid GridAroundOn(const TriangleMesh& mesh, const AxisFrame& frame, const SolidGrid& lattice);
void FillSolid(const TriangleMesh& mesh, const AxisFrame& frame, SolidGrid& solid);

// The same solid in cells twice the size: a cell is inside when any of the
// eight it covers is, so that a limb thinner than a cell stays whole.
SolidGrid Coarser(const SolidGrid& solid);
