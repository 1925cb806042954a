#pragma once

#include <cmath>

// A point or direction worked in double precision (the rigging's sums and
// the motion's poses), with the few operations they need.
struct Vector3d {
    double x = 0, y = 0, z = 0;
};

inline Vector3d operator+(const Vector3d& a, const Vector3d& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vector3d operator-(const Vector3d& a, const Vector3d& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vector3d operator*(double s, const Vector3d& v) { return {s * v.x, s * v.y, s * v.z}; }
inline double Dot(const Vector3d& a, const Vector3d& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vector3d Cross(const Vector3d& a, const Vector3d& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vector3d& v) { return std::sqrt(Dot(v, v)); }
// The unit vector along v; the zero vector stays zero.
inline Vector3d Normalized(const Vector3d& v)
{
    const double length = Length(v);
    return length > 0 ? (1 / length) * v : v;
}
