#pragma once

#include <string>
#include <vector>

#include "MotionClip.h"
#include "SkeletonJoints.h"

// The built-in test motion: the moves riggers put a skin through, made for
// the skeleton at hand (its own proportions and rest pose, T or A), in
// named parts, at kTestMotionFramesPerSecond:
//
//   rest, arms up, arms down (along the sides, kArmsDownSpread out),
//   arms forward, arms across (in front, kArmsAcrossDegrees towards the
//   other side), elbows bent (arms out sideways, each forearm turned
//   kBendDegrees forwards), left knee bent, right knee bent (the shin
//   turned kBendDegrees backwards), squat (thighs forwards level, knees
//   bent kBendDegrees, the feet flat and where they stood, the hips
//   lowered and moved back to keep them there, the trunk leaning forwards
//   and the arms reaching forwards), spine twisted (left, then right),
//   spine bent (forwards, backwards, to either side), walking (a few
//   steps forwards), rest.
//
// Each named pose is reached by easing from the one before, then held a
// moment. Directions are the skeleton's own: up from the hips towards the
// head, left from the right thigh to the left one, forwards their cross
// product, so a skeleton lying on its side moves the same.

constexpr double kTestMotionFramesPerSecond = 30;
constexpr double kBendDegrees = 120;

struct TestMotionOutcome {
    std::string problem;  // the skeleton lacks a joint the motion needs, or empty
    MotionClip clip;
};

// The clip, named "Test motion", for a skeleton with our joints' names
// (RequiredMotionJoints at least; joints it lacks beyond those are left out
// of the moves that need them).
TestMotionOutcome MakeTestMotion(const std::vector<SkeletonJoint>& skeleton);
