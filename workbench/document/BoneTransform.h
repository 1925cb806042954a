#pragma once

#include "Matrix4.h"

// A bone matrix (row-major, row-vector convention, translation in elements
// 12-14) taken apart as the export files need it, in double precision.

// The 3x3 block split into scale and turn: each row's length is the scale
// along that axis, and the rows made unit length are the turn. A row of
// length 0 stands for its own axis. A block that mirrors keeps its mirror in
// a negative first scale (and a negated first row), so that the turn is
// always a rotation.
struct TurnAndScale {
    double turn[3][3];  // rows, row-vector convention
    double scale[3];
};
TurnAndScale SplitTurnAndScale(const Matrix4& m);

// The determinant of a 3x3 block of rows.
double Determinant(const double rows[3][3]);
// The determinant of a matrix's 3x3 block, worked in double.
double BlockDeterminant(const Matrix4& m);

// Whether every element is finite.
bool AllFinite(const Matrix4& m);

// The inverse of an affine matrix (last column 0, 0, 0, 1), worked in
// double; its last column stays exactly 0, 0, 0, 1. The block must not be
// singular (a bone's is not: the tool builds none without extent, and a
// document read from a file is refused when one is).
Matrix4 AffineInverse(const Matrix4& m);

// Whether the matrix can be undone within single precision: its block is
// not singular and its inverse, as AffineInverse gives it, is finite. A
// tiny scale far from the origin has an inverse beyond the range of floats
// (scale 1e-20 at 1e19 undoes to -1e39).
bool HasFiniteInverse(const Matrix4& m);
