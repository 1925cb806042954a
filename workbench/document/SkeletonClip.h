#pragma once

#include <memory>
#include <vector>

#include "BonePose.h"
#include "MotionClip.h"

// A clip made in the workbench on one of the host's skeletons: the motion,
// and the host's bone for each of its joints. The document holds at most
// one (Document::clip); saving writes it as a glTF animation and as the
// motion of the skeleton's BVH file.
struct SkeletonClip {
    MotionClip motion;
    std::vector<const HostBone*> bones;  // one per motion.joints, the root first
    std::vector<int> parents;            // each bone's nearest ancestor among `bones`, or -1

    // Whether the clip moves the bones of the skeleton whose root this is.
    bool On(const HostBone* root) const { return !bones.empty() && bones.front() == root; }
};

// The clip with its bones (one per joint of the motion, parents before
// children), its parents found among them.
std::shared_ptr<const SkeletonClip> MakeSkeletonClip(MotionClip motion, std::vector<const HostBone*> bones);

// The pose of a frame: each bone's turn in the world relative to its
// parent's (its own turn, its parent's undone first), the root's with its
// shift. A frame beyond the clip's last gives the last.
BonePose PoseAtFrame(const SkeletonClip& clip, std::size_t frame);

// The bone's local matrix in the pose: its posed world matrix, its parent's
// posed world matrix undone (the root's: its posed world matrix).
Matrix4 PosedLocal(const HostBone& bone, const BonePose& pose);
