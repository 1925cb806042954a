/*
 * Reads a painted preview's world matrix as row vectors: the translation in elements 12 to 14,
 * scale as row lengths, and points carried by row vector times matrix.
 */
#include "PaintedDisc.h"

#include <cmath>

PaintedBox BoxOf(const DrawnMesh& paint)
{
    const float* m = paint.world.m;
    auto rowLength = [m](int row) {
        // In double; a row (3, 4, 0) gives 5.
        double x = m[4 * row], y = m[4 * row + 1], z = m[4 * row + 2];
        return static_cast<float>(std::sqrt(x * x + y * y + z * z));
    };
    return PaintedBox{Vector3(m[12], m[13], m[14]), Vector3(rowLength(0), rowLength(1), rowLength(2))};
}

Vector3 ToWorld(const DrawnMesh& paint, const Vector3& p)
{
    const float* m = paint.world.m;
    return Vector3(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
                   p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
}
