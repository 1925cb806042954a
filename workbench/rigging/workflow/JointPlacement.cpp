#include "JointPlacement.h"

void PlaceJoint(HostBone& bone, const Vector3& target)
{
    const Matrix4 parent = bone.parent ? bone.parent->World() : Matrix4();
    const double offset[3] = {static_cast<double>(target.x) - parent.m[12], static_cast<double>(target.y) - parent.m[13],
                              static_cast<double>(target.z) - parent.m[14]};
    // Row-vector convention: offset = local * block, and the block's rows
    // (a turn, scaled) stand at right angles, so local = offset * block^T,
    // each row divided by its squared length.
    for (int r = 0; r < 3; ++r) {
        const float* row = &parent.m[4 * r];
        const double lengthSquared = static_cast<double>(row[0]) * row[0] + static_cast<double>(row[1]) * row[1] +
                                     static_cast<double>(row[2]) * row[2];
        bone.local.m[12 + r] =
            static_cast<float>((offset[0] * row[0] + offset[1] * row[1] + offset[2] * row[2]) / lengthSquared);
    }
}
