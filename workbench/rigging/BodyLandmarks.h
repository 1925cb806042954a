#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

#include "BodyGraph.h"
#include "BodyLimbs.h"

// Where an animator puts a humanoid skeleton's joints in a standing body,
// found from its limbs (BodyLimbs.h) and its solid, in the frame's
// coordinates (u right, v up, w towards the viewer):
// - the ankles where the leg turns into the foot, a leg's thickness above
//   the turn; the hip joints in the pelvis, half a leg's thickness above
//   where the legs meet; the knees halfway between, where the leg bends;
//   the hip between the hip joints;
// - the wrists where the hand begins (the narrowest slice between the palm
//   and the forearm); the shoulders on the upper arm's line, inside the
//   shoulder's ball at the side of the chest; the elbows between, at the
//   arm's bend or its narrowing when it has one;
// - up the trunk's slices, the base of the neck where the shoulders narrow
//   into it, the head joint where the slices widen again into the skull,
//   the top of the head; the spine between the hip and the neck's base,
//   and the collar bones from the neck's base towards the shoulders.
// The joints are named as the tool names its bones (hip, abdomen, chest,
// neckDummy, neck, head, figureHair, and l/r Collar, Shldr, Forearm, Hand,
// Thigh, Shin and Foot); "l" is the character's own left, on the frame's
// right when it faces the viewer (+w) and on its left when it faces away.
struct BodyLandmarks {
    bool facesAway = false;
    std::map<std::string, std::array<double, 3>> joints;
};

BodyLandmarks PlaceLandmarks(const SolidGrid& solid, const std::vector<float>& depth, const BodyGraph& graph,
                             const BodyLimbs& limbs);
