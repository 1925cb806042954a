#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CapturedMotion.h"
#include "MotionClip.h"
#include "SkeletonJoints.h"

// Putting a captured motion (a BVH file's skeleton and frames) on one of
// our skeletons.
//
// Which joint is which: each capture joint's name is looked up
// (CaptureJointNames.h); the first joint from the root that names one of
// ours is its counterpart. The spine's joints between the hips and the
// neck's base, and the neck's between its base and the head, are placed
// by where they sit: each of them goes to the one of ours (abdomen, chest;
// neck) whose place along its chain, as a share of the chain's length at
// rest, is nearest, so that Spine, Spine1, Spine2 and LowerBack, Spine,
// Spine1 both land where they belong. A counterpart that does not hang
// below the counterpart of our joint's parent (a file whose names mislead)
// is dropped. Without a counterpart for the hips, both thighs, both upper
// arms and the head, the motion is refused, naming what is missing.
//
// Rest poses: the capture's rest pose (every channel 0) is taken for ours,
// whatever the two look like (a capture made from a T-pose on a character
// in an A-pose, and the reverse), by each bone's direction: the whole
// capture is first turned to face as our skeleton faces (its up from the
// hips towards the head, its left from the right thigh to the left one),
// then each bone by the smallest turn that lays its rest direction on
// ours. At the capture's rest pose our skeleton stands in its own.
//
// Each frame, each of our joints with a counterpart turns in the world as
// its counterpart does away from its rest pose, seen through that rest
// alignment; then its bone (to the next joint down its chain with a
// counterpart) is swung to point the way the capture's joints point, so
// that capture joints we do not have (LeftArmRoll, Spine1, LHipJoint) are
// folded into the nearest joint of ours above them: their turns show in
// where the next joint lies. Our joints without a counterpart move with
// their parent. The hips' move from their place at the first frame is
// turned the same way and scaled by the ratio of the hip heights: the
// hips above the feet along the skeleton's up (above the shins without
// feet; the hips-to-head distance without either). A path that, so
// scaled, travels more than kFarthestHipTravel times our skeleton's
// hips-to-head height is refused.

// The hips' path, scaled to ours, stays within this many times the
// hips-to-head height of our skeleton from its start: a hundred kilometres
// for a person, beyond any capture, and far within single precision.
constexpr double kFarthestHipTravel = 1e5;

struct Retargeting {
    std::string problem;  // why the motion cannot be put on the skeleton, or empty
    MotionClip clip;      // every joint of the skeleton, in its order
    // Our joints with a counterpart, in the skeleton's order, each with the capture joint's name.
    std::vector<std::pair<std::string, std::string>> counterparts;
    double scale = 0;  // of the hips' path
};

Retargeting RetargetMotion(const CapturedMotion& motion, const std::vector<SkeletonJoint>& skeleton,
                           const std::string& clipName);

// Our joints that a motion must have a counterpart for.
const std::vector<std::string>& RequiredMotionJoints();
