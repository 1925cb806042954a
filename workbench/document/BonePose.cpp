/*
 * Computes where bones lie when a pose turns some of them about their joints. PosedWorld climbs
 * from a bone to its root by recursion and applies each bone's turn after its parent's pose, so
 * turning a parent carries its children along. PosedJoint and SkinningMatrix build on PosedWorld,
 * and AxisTurn makes rotation matrices of the kind a pose's turns hold.
 */
#include "BonePose.h"

#include <cmath>

#include "BoneTransform.h"

Matrix4 AxisTurn(const Vector3& axis, double radians)
{
    const double x = axis.x, y = axis.y, z = axis.z;
    const double c = std::cos(radians), s = std::sin(radians), t = 1 - c;
    // The column-vector rotation's transpose: row r is where axis r goes.
    const double g[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                            {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                            {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
    Matrix4 turn;
    // Only the upper 3x3 is written, transposed from g; the rest of turn keeps what Matrix4's
    // constructor set.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            turn.m[4 * r + col] = static_cast<float>(g[col][r]);
    return turn;
}

Matrix4 PosedWorld(const HostBone& bone, const BonePose& pose)
{
    Matrix4 world = bone.local;
    // With row vectors the local matrix applies first and the parent's posed world second, and
    // each call recomputes the whole chain up to the root.
    if (bone.parent)
        world.MultiplyBy(PosedWorld(*bone.parent, pose));
    const auto turn = pose.turns.find(&bone);
    if (turn == pose.turns.end())
        return world;
    // The joint is this world matrix's translation before the bone's own turn, which is where the
    // parent's pose has put it.
    const Vector3 joint(world.m[12], world.m[13], world.m[14]);
    // Moving the joint to the origin, turning, and moving back makes the turn pivot about the
    // joint rather than the world origin.
    world.MultiplyBy(Matrix4::Translation(Vector3(-joint.x, -joint.y, -joint.z)));
    world.MultiplyBy(turn->second);
    world.MultiplyBy(Matrix4::Translation(joint));
    return world;
}

Vector3 PosedJoint(const HostBone& bone, const BonePose& pose)
{
    const Matrix4 world = PosedWorld(bone, pose);
    return Vector3(world.m[12], world.m[13], world.m[14]);
}

Matrix4 SkinningMatrix(const HostBone& bone, const BonePose& pose)
{
    // Undoing the rest world matrix takes a vertex into the bone's frame, and the posed world
    // matrix then carries it to where the pose puts the bone.
    Matrix4 skinning = AffineInverse(bone.World());
    skinning.MultiplyBy(PosedWorld(bone, pose));
    return skinning;
}
