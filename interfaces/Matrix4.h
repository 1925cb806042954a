#pragma once

#include <xmmintrin.h>

#include <cstddef>

#include "Vector3.h"

// A 4x4 transform: sixteen single-precision floats, row-major (element
// 4 * row + column), row-vector convention (p' = p x M), translation in
// elements 12-14. The host reads and writes matrices in exactly this layout.
struct Matrix4 {
    float m[16];

    Matrix4() { SetIdentity(); }

    void SetIdentity();

    // this = this x other; a point then goes through the old this first and
    // through other second. Safe when other is this.
    Matrix4& MultiplyBy(const Matrix4& other);

    // Elements 12-14 become v; the other thirteen are left as they are.
    void SetTranslation(const Vector3& v);

    static Matrix4 Translation(const Vector3& v);
    static Matrix4 Scale(const Vector3& v);
    // Rotation about +X by an angle in degrees; +Y turns towards +Z.
    static Matrix4 RotationX(float degrees);

private:
    // Writes the four rows, each as one 16-byte store: the products read
    // whole rows, and a row read right after it was written element by
    // element would wait for the stores to reach the cache.
    void SetRows(__m128 row0, __m128 row1, __m128 row2, __m128 row3);
};

static_assert(sizeof(Matrix4) == 64, "Matrix4 is exchanged with the host as 64 bytes");
static_assert(offsetof(Matrix4, m) == 0, "Matrix4 holds nothing before its elements");
