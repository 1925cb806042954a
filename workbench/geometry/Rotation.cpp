/*
 * Quaternion arithmetic for Rotation: composing, inverting, turning vectors, building turns from
 * axes, directions and matrices, and blending. Results that must stay unit length pass through
 * Normalized, which gives the identity for a zero quaternion.
 */
#include "Rotation.h"

#include <cmath>

Rotation operator*(const Rotation& a, const Rotation& b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// The conjugate, which undoes the turn only because a Rotation is kept at unit length.
Rotation Inverse(const Rotation& q) { return {q.w, -q.x, -q.y, -q.z}; }

Vector3d Rotate(const Rotation& q, const Vector3d& v)
{
    // v + 2w (u x v) + 2 u x (u x v), u the quaternion's vector part.
    const Vector3d u{q.x, q.y, q.z};
    const Vector3d t = 2 * Cross(u, v);
    return v + q.w * t + Cross(u, t);
}

Rotation AxisTurn(const Vector3d& axis, double radians)
{
    const double s = std::sin(radians / 2);
    return {std::cos(radians / 2), axis.x * s, axis.y * s, axis.z * s};
}

Rotation TurnBetween(const Vector3d& from, const Vector3d& to)
{
    const double cosine = Dot(from, to);
    // For opposite directions the cross product vanishes and 1 + cosine nears 0, so the half-way
    // quaternion would be zero. The axis is instead a cross with x, or with y when `from` lies
    // mostly along x.
    if (cosine < -1 + 1e-12) {
        // Half way round: about any axis at right angles to `from`.
        const Vector3d other = std::fabs(from.x) < 0.9 ? Vector3d{1, 0, 0} : Vector3d{0, 1, 0};
        return AxisTurn(Normalized(Cross(from, other)), 3.14159265358979323846);
    }
    // The half-way quaternion: (1 + cos, from x to), scaled to unit length.
    const Vector3d axis = Cross(from, to);
    // Example: from (1,0,0) to (0,1,0) gives cosine 0 and axis (0,0,1), so (1,0,0,1) normalizes to
    // a 90-degree turn about z.
    return Normalized(Rotation{1 + cosine, axis.x, axis.y, axis.z});
}

double TurnAngle(const Rotation& q)
{
    const double vector = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // Using |w| picks the shorter of q and -q, which are the same turn, so the angle stays in
    // 0..pi; w = 0 gives pi.
    return 2 * std::atan2(vector, std::fabs(q.w));
}

Rotation FromMatrix(const double m[3][3])
{
    Rotation q;
    const double trace = m[0][0] + m[1][1] + m[2][2];
    // Each branch builds s from the largest of the trace and the three diagonal entries, which
    // keeps s away from zero for a rotation matrix.
    if (trace > 0) {
        const double s = 2 * std::sqrt(trace + 1);
        q = {s / 4, (m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = 2 * std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]);
        q = {(m[2][1] - m[1][2]) / s, s / 4, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s};
    } else if (m[1][1] > m[2][2]) {
        const double s = 2 * std::sqrt(1 + m[1][1] - m[0][0] - m[2][2]);
        q = {(m[0][2] - m[2][0]) / s, (m[0][1] + m[1][0]) / s, s / 4, (m[1][2] + m[2][1]) / s};
    } else {
        const double s = 2 * std::sqrt(1 + m[2][2] - m[0][0] - m[1][1]);
        q = {(m[1][0] - m[0][1]) / s, (m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, s / 4};
    }
    return Normalized(q);
}

void ToMatrix(const Rotation& q, double m[3][3])
{
    const double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    m[0][0] = 1 - 2 * (yy + zz), m[0][1] = 2 * (xy - wz), m[0][2] = 2 * (xz + wy);
    m[1][0] = 2 * (xy + wz), m[1][1] = 1 - 2 * (xx + zz), m[1][2] = 2 * (yz - wx);
    m[2][0] = 2 * (xz - wy), m[2][1] = 2 * (yz + wx), m[2][2] = 1 - 2 * (xx + yy);
}

Rotation Slerp(const Rotation& a, const Rotation& b, double t)
{
    double cosine = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    Rotation to = b;
    if (cosine < 0) {  // the same rotation from the other side: the short way round
        cosine = -cosine;
        to = {-b.w, -b.x, -b.y, -b.z};
    }
    double along = 1 - t, towards = t;
    // For nearly equal rotations sin(angle) nears zero, so plain linear weights are used and the
    // result is renormalized.
    if (cosine < 1 - 1e-9) {
        const double angle = std::acos(cosine), sine = std::sin(angle);
        along = std::sin((1 - t) * angle) / sine;
        towards = std::sin(t * angle) / sine;
    }
    return Normalized(Rotation{along * a.w + towards * to.w, along * a.x + towards * to.x,
                               along * a.y + towards * to.y, along * a.z + towards * to.z});
}

Rotation Normalized(const Rotation& q)
{
    const double length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
    return length > 0 ? Rotation{q.w / length, q.x / length, q.y / length, q.z / length} : Rotation{};
}
