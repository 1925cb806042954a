/*
 * Builds a SkeletonClip by linking each bone to its nearest ancestor in the clip's own bone list.
 * It turns one frame of the motion into a BonePose of per-bone row-vector matrices, and PosedLocal
 * reads a bone's local matrix back out of such a pose.
 */
#include "SkeletonClip.h"

#include <algorithm>

#include "BoneTransform.h"

namespace {
// A rotation as the host's matrices hold one: row vectors, so the
// transpose of the column-vector matrix.
Matrix4 RowMatrix(const Rotation& turn)
{
    double m[3][3];
    ToMatrix(turn, m);
    Matrix4 matrix;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            matrix.m[4 * r + c] = static_cast<float>(m[c][r]);
    return matrix;
}
}  // namespace

std::shared_ptr<const SkeletonClip> MakeSkeletonClip(MotionClip motion, std::vector<const HostBone*> bones)
{
    auto clip = std::make_shared<SkeletonClip>();
    clip->motion = std::move(motion);
    clip->bones = std::move(bones);
    for (const HostBone* bone : clip->bones) {
        int parent = -1;
        // Ancestors missing from the clip are skipped, so a bone whose parent is absent links to
        // the next listed ancestor. It gets -1 when no ancestor is listed.
        for (const HostBone* above = bone->parent; above && parent < 0; above = above->parent) {
            const auto found = std::find(clip->bones.begin(), clip->bones.end(), above);
            if (found != clip->bones.end())
                parent = static_cast<int>(found - clip->bones.begin());
        }
        clip->parents.push_back(parent);
    }
    return clip;
}

BonePose PoseAtFrame(const SkeletonClip& clip, std::size_t frame)
{
    BonePose pose;
    const MotionClip& motion = clip.motion;
    if (motion.FrameCount() == 0)
        return pose;
    frame = std::min(frame, motion.FrameCount() - 1);
    for (std::size_t j = 0; j < clip.bones.size(); ++j) {
        Rotation own = motion.Turn(frame, j);
        if (clip.parents[j] >= 0)
            own = own * Inverse(motion.Turn(frame, static_cast<std::size_t>(clip.parents[j])));
        Matrix4 turn = RowMatrix(own);
        if (j == 0) {
            const Vector3d& shift = motion.rootShifts[frame];
            turn.SetTranslation(Vector3(static_cast<float>(shift.x), static_cast<float>(shift.y), static_cast<float>(shift.z)));
        }
        pose.turns[clip.bones[j]] = turn;
    }
    return pose;
}

Matrix4 PosedLocal(const HostBone& bone, const BonePose& pose)
{
    Matrix4 local = PosedWorld(bone, pose);
    if (bone.parent)
        local.MultiplyBy(AffineInverse(PosedWorld(*bone.parent, pose)));
    return local;
}
