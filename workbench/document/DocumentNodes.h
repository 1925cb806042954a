#pragma once

#include <array>
#include <string>
#include <vector>

#include "DocumentJson.h"

// nodes[] of a glTF document, checked: each node's transform, name and the
// workbench's own extras, and the tree the children lists make (indices in
// range, one parent at most, no cycle, at most kMaxTreeDepth levels),
// worked out without recursion. scenes[] must name existing root nodes.

// A transform in double precision, in the host's layout: row-major,
// row-vector convention, translation in elements 12-14 (a glTF matrix's
// column-major elements as they stand).
using NodeMatrix = std::array<double, 16>;
NodeMatrix MultipliedBy(const NodeMatrix& first, const NodeMatrix& second);  // first, then second
constexpr NodeMatrix kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct DocumentNode {
    NodeMatrix matrix;      // the node's local transform
    std::string name;       // UTF-8, as written; empty when it has none
    bool named = false;
    int boneId = -1;        // extras/tarsiven/boneId, or -1
    std::string boneName;   // extras/tarsiven/boneName
    bool hasBoneName = false;
    int parent = -1;        // the node whose children list holds it, or -1
};

std::vector<DocumentNode> ReadNodes(const Json& document);
// Each node's world transform: its own, then its parent's, worked out
// parents first without recursion.
std::vector<NodeMatrix> NodeWorldMatrices(const std::vector<DocumentNode>& nodes);
void CheckScenes(const Json& document, const std::vector<DocumentNode>& nodes);
