#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Rotation.h"

// A clip of motion for one skeleton, frame by frame: each joint's turn in
// the world away from its rest orientation, and the root's move away from
// its rest place.
//
// A joint's turn is the rotation its whole rest frame undergoes in the
// world: a bone pointing along d at rest points along Rotate(turn, d) in
// the pose. A joint that moves rigidly with its parent has its parent's
// turn, and at the rest pose every turn is the identity. The root joint
// (the first) moves by its frame's rootShift, in world units, after its
// turn about its own joint.

// A named part of a clip ("squat"), from `frame` to the next mark.
struct ClipMark {
    std::size_t frame = 0;
    std::string name;
};

struct MotionClip {
    std::string name;
    double frameSeconds = 0;          // from one frame to the next
    std::vector<std::string> joints;  // the skeleton's joints, by name; the first is its root
    std::vector<Rotation> turns;      // turns[frame * joints.size() + joint]
    std::vector<Vector3d> rootShifts;  // one per frame
    std::vector<ClipMark> marks;       // in order of frame; none for a clip read from a file

    std::size_t FrameCount() const { return rootShifts.size(); }
    const Rotation& Turn(std::size_t frame, std::size_t joint) const { return turns[frame * joints.size() + joint]; }
    double SecondsAt(std::size_t frame) const { return static_cast<double>(frame) * frameSeconds; }
    // The mark of the part that holds the frame, or null before the first.
    const ClipMark* MarkAt(std::size_t frame) const;
};
