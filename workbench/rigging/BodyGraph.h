#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "SolidGrid.h"

// The body's shape as a tree of cross-sections. Distances are measured
// inside the solid (along paths through its cells) from a root in the
// middle of the body; cutting the solid into shells of equal distance and
// each shell into its connected parts gives one node per part. Along a
// limb each node is a slice across the limb, so the nodes' centres trace
// the limb's middle, and where a limb leaves the torso the shells split:
// the tree branches at the shoulders, the hips and the neck, and ends at
// the hands, the feet and the top of the head (and at smaller bumps: ears,
// fingers, a hat's brim). This is the Reeb graph of the distance from the
// root, as used to find a standing body's limbs.
struct BodyNode {
    int parent = -1;             // the node one shell nearer the root it touches most; -1 for the root
    std::vector<int> children;   // nodes one shell further out touching it most
    int shell = 0;               // distance from the root, in shells
    std::size_t cells = 0;       // its volume, in cells
    std::array<double, 3> centre{};  // the mean of its cells' centres, frame coordinates
    std::array<double, 3> deepest{}; // the centre of its deepest cell
    double radius = 0;           // the depth of its deepest cell, in frame units
};

struct BodyGraph {
    std::vector<BodyNode> nodes;  // node 0 is the root's
    double shellWidth = 0;        // in frame units
    std::size_t cells = 0;        // the body's volume, in cells
    double cell = 0;              // a cell's side, frame units
    std::array<double, 3> low{}, high{};  // the extent of its cells' centres
    std::vector<std::int32_t> nodeOfCell;  // per cell of the solid: its node, -1 outside the body
};

// The graph of the largest connected part of `solid` (a sword or a hat
// floating apart from the body is left out), `depth` its distance field.
// The root is the middle of the body's horizontal slice through `centre`
// when given, else the middle of a longest path through the body.
BodyGraph BuildBodyGraph(const SolidGrid& solid, const std::vector<float>& depth,
                         const std::array<double, 3>* centre = nullptr);
