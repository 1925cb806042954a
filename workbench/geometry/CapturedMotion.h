#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Rotation.h"

// Motion as a capture file holds it (BVH): a skeleton of its own, each
// joint placed by an offset from its parent and moved by channels, and the
// channels' values frame by frame. A joint's local transform at a frame is
// a move by its offset plus its position channels, after its rotation
// channels, which turn about the axes in the order listed (the first
// listed is the outermost: X then Z is Rx Rz, column vectors), in degrees.

enum class Channel : std::uint8_t { XPosition, YPosition, ZPosition, XRotation, YRotation, ZRotation };

struct CapturedJoint {
    std::string name;  // as the file has it; empty for an end site
    int parent = -1;   // an earlier joint, or -1 for the root
    Vector3d offset;
    std::vector<Channel> channels;  // in the file's order
    std::size_t firstValue = 0;     // where its channels start among a frame's values
};

struct CapturedMotion {
    std::vector<CapturedJoint> joints;  // parents before children; end sites are joints without name or channels
    std::size_t valuesPerFrame = 0;
    double frameSeconds = 0;
    std::vector<float> values;  // frame by frame, valuesPerFrame each, as the file gives them

    std::size_t FrameCount() const { return valuesPerFrame ? values.size() / valuesPerFrame : 0; }
    const float* Frame(std::size_t frame) const { return values.data() + frame * valuesPerFrame; }
};

// The joint's local transform at a frame (`values` the frame's values; null
// for the rest pose, every channel 0): its turn and its move from the parent.
void LocalTransform(const CapturedJoint& joint, const float* values, Rotation& turn, Vector3d& move);

// Every joint's world turn and position at a frame (null for the rest pose).
void WorldTransforms(const CapturedMotion& motion, const float* values, std::vector<Rotation>& turns,
                     std::vector<Vector3d>& positions);
