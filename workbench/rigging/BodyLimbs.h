#pragma once

#include <string>
#include <vector>

#include "BodyGraph.h"

// The standing body's limbs, found in its graph (BodyGraph.h) with the
// frame's u to the right and v up: the branches long enough to be limbs
// (a tenth of the height or more beyond where they leave the body), of
// which the feet are the two that reach the floor, the head the highest of
// the rest, and the hands, one on each side, those that reach farthest
// sideways from where they leave the trunk. A hat's brim or a pompom
// reaches less far sideways than an arm; the trunk runs from where the
// legs meet to the top of the head.
struct BodyLimbs {
    std::string problem;  // why no humanoid was found, or empty
    // Chains of nodes, each from its tip inwards: a leg from the toes to
    // where the legs meet, an arm from the fingertips to where it leaves
    // the trunk; [0] on the frame's left (smaller u), [1] on its right.
    std::vector<int> legs[2], arms[2];
    std::vector<int> trunk;  // from where the legs meet up to the top of the head
};

BodyLimbs FindLimbs(const BodyGraph& graph);

// The middle of the trunk: on the trunk's line, halfway up from where the
// legs meet to where the arms leave it. A root there makes the graph's
// shells cut the limbs across.
std::array<double, 3> TrunkMiddle(const BodyGraph& graph, const BodyLimbs& limbs);
