#pragma once

#include <cstdint>
#include <vector>

#include "VertexInfluences.h"

// Of a vertex's four heaviest heats, those lighter than this share of their
// sum are dropped: they would only blur the rig and take a slot.
constexpr double kMinInfluenceWeight = 0.01;

// A vertex's heat from one joint.
struct JointHeat {
    std::uint16_t joint;
    double heat;
};

// A vertex's influences from its heats: those not positive (or not finite)
// left out, the four heaviest kept (of equals, the lower joint), the light
// ones dropped (kMinInfluenceWeight), the rest scaled to sum to 1 in float,
// heaviest first. `fallback` alone, with weight 1, when nothing is left.
// Reorders `heats`.
VertexInfluences StrongestInfluences(std::vector<JointHeat>& heats, std::uint16_t fallback);
