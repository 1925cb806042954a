/*
 * Takes bone matrices apart in double precision: the determinant of the 3x3 block, a split of that
 * block into per-row scale and a rotation, and the inverse of an affine matrix. Every function
 * reads the block from elements 0-2, 4-6 and 8-10 and the translation from 12-14. HasFiniteInverse
 * runs the determinant test before it calls AffineInverse, which divides by that determinant.
 */
#include "BoneTransform.h"

#include <cmath>

double Determinant(const double a[3][3])
{
    return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
}

double BlockDeterminant(const Matrix4& m)
{
    double rows[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            rows[r][c] = m.m[4 * r + c];
    return Determinant(rows);
}

bool AllFinite(const Matrix4& m)
{
    for (float value : m.m)
        if (!std::isfinite(value))
            return false;
    return true;
}

TurnAndScale SplitTurnAndScale(const Matrix4& m)
{
    TurnAndScale split{};
    for (int r = 0; r < 3; ++r) {
        const double x = m.m[4 * r], y = m.m[4 * r + 1], z = m.m[4 * r + 2];
        const double length = std::sqrt(x * x + y * y + z * z);
        split.scale[r] = length;
        for (int c = 0; c < 3; ++c)
            split.turn[r][c] = length > 0.0 ? m.m[4 * r + c] / length : (r == c ? 1.0 : 0.0);
    }
    // A negative determinant means the block mirrors, and negating both the first row and its
    // scale leaves their product unchanged. Example: rows (-2,0,0), (0,3,0), (0,0,4) give scales
    // 2, 3, 4 and a turn of determinant -1, so the result is scale -2 with first turn row (1,0,0).
    if (Determinant(split.turn) < 0.0) {
        split.scale[0] = -split.scale[0];
        for (double& value : split.turn[0])
            value = -value;
    }
    return split;
}

bool HasFiniteInverse(const Matrix4& m)
{
    const double determinant = BlockDeterminant(m);
    // The zero test runs first, so AffineInverse never divides by zero.
    return determinant != 0.0 && std::isfinite(determinant) && AllFinite(AffineInverse(m));
}

Matrix4 AffineInverse(const Matrix4& matrix)
{
    double a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = matrix.m[4 * r + c];
    const double det = Determinant(a);
    double inverse[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cofactor of element (c, r), divided by the determinant.
            const int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            // The cyclic indices give each cofactor its sign without a (-1)^(r+c) factor: for r =
            // 0, c = 1 they pick a[2][1]*a[0][2] - a[2][2]*a[0][1].
            inverse[r][c] = (a[r1][c1] * a[r2][c2] - a[r1][c2] * a[r2][c1]) / det;
        }
    Matrix4 result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[4 * r + c] = static_cast<float>(inverse[r][c]);
    // Translation row: -t times the inverse.
    for (int c = 0; c < 3; ++c)
        result.m[12 + c] = static_cast<float>(
            -(matrix.m[12] * inverse[0][c] + matrix.m[13] * inverse[1][c] + matrix.m[14] * inverse[2][c]));
    // Under the row-vector convention the last column of an affine matrix is 0, 0, 0, 1, so it is
    // written exactly rather than computed.
    result.m[3] = result.m[7] = result.m[11] = 0.0f;
    result.m[15] = 1.0f;
    return result;
}
