#pragma once

#include "Vector3d.h"

// A rotation as a unit quaternion (w, x, y, z), acting on column vectors:
// a * b turns by b first, then by a. Worked in double precision.
struct Rotation {
    double w = 1, x = 0, y = 0, z = 0;
};

Rotation operator*(const Rotation& a, const Rotation& b);
// The rotation undone.
Rotation Inverse(const Rotation& q);
// The vector turned by the rotation.
Vector3d Rotate(const Rotation& q, const Vector3d& v);

// The right-handed turn by `radians` about the unit `axis` (seen from the
// axis's tip, counter-clockwise).
Rotation AxisTurn(const Vector3d& axis, double radians);
// The smallest turn that takes the unit direction `from` to the unit
// direction `to`, about their common perpendicular. Opposite directions
// turn half way round about an axis at right angles to both.
Rotation TurnBetween(const Vector3d& from, const Vector3d& to);
// The angle of the turn, 0 to pi.
double TurnAngle(const Rotation& q);

// From and to a 3x3 rotation matrix m[row][column] (column vectors: a
// vector v turns to m v). The matrix must be a rotation (orthonormal,
// determinant 1).
Rotation FromMatrix(const double m[3][3]);
void ToMatrix(const Rotation& q, double m[3][3]);

// Spherical linear interpolation from a (t = 0) to b (t = 1) the short way round.
Rotation Slerp(const Rotation& a, const Rotation& b, double t);
// The quaternion scaled back to unit length.
Rotation Normalized(const Rotation& q);
