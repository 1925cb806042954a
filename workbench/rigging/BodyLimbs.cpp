#include "BodyLimbs.h"

#include <algorithm>
#include <cmath>

namespace {
// A branch reaching this share of the body's height beyond where it
// leaves the body is a limb; a bump, an ear, a finger or a fold is not.
constexpr double kLimbLength = 0.1;
// A limb ending this share of the height above the body's lowest point
// stands on the floor: a foot (the ankle alone is higher than this on a
// chibi figure, the sole lower on any).
constexpr double kFloorZone = 0.1;

// Four limbs on the ground: an animal, or a table, not a standing humanoid
// (a tail or a long coat's hem may make a third).
constexpr std::size_t kFourFeet = 4;

struct Branch {
    int leaf;
    int shells;  // from where it leaves its parent branch to its leaf
};

// The branches of the tree: at every node the child with the farthest
// leaf continues the node's branch and each other child starts one; at the
// root every child starts one.
std::vector<Branch> Branches(const BodyGraph& graph)
{
    const std::size_t count = graph.nodes.size();
    std::vector<int> reach(count, 0), leaf(count);
    for (std::size_t n = 0; n < count; ++n)
        leaf[n] = static_cast<int>(n);
    std::vector<int> outwards(count);
    for (std::size_t n = 0; n < count; ++n)
        outwards[n] = static_cast<int>(n);
    std::stable_sort(outwards.begin(), outwards.end(),
                     [&](int a, int b) { return graph.nodes[a].shell > graph.nodes[b].shell; });
    for (const int n : outwards) {
        const int parent = graph.nodes[n].parent;
        if (parent >= 0 && reach[n] + 1 > reach[parent])
            reach[parent] = reach[n] + 1, leaf[parent] = leaf[n];
    }
    std::vector<Branch> branches;
    for (std::size_t n = 0; n < count; ++n) {
        const std::vector<int>& children = graph.nodes[n].children;
        int longest = -1;
        for (const int child : children)
            if (longest < 0 || reach[child] > reach[longest])
                longest = child;
        for (const int child : children)
            if (child != longest || graph.nodes[n].parent < 0)
                branches.push_back({leaf[child], reach[child] + 1});
    }
    return branches;
}

int CommonAncestor(const BodyGraph& graph, int a, int b)
{
    while (a != b) {
        if (graph.nodes[a].shell >= graph.nodes[b].shell)
            a = graph.nodes[a].parent;
        else
            b = graph.nodes[b].parent;
        if (a < 0 || b < 0)
            return 0;
    }
    return a;
}

// Where the ways between three nodes meet: the one node on all three.
int Meeting(const BodyGraph& graph, int a, int b, int c)
{
    int meeting = CommonAncestor(graph, a, b);
    for (const int other : {CommonAncestor(graph, a, c), CommonAncestor(graph, b, c)})
        if (graph.nodes[other].shell > graph.nodes[meeting].shell)
            meeting = other;
    return meeting;
}

// The nodes from `from` to `to` through their common ancestor.
std::vector<int> PathBetween(const BodyGraph& graph, int from, int to)
{
    const int common = CommonAncestor(graph, from, to);
    std::vector<int> path;
    for (int n = from; n != common; n = graph.nodes[n].parent)
        path.push_back(n);
    path.push_back(common);
    std::vector<int> down;
    for (int n = to; n != common; n = graph.nodes[n].parent)
        down.push_back(n);
    path.insert(path.end(), down.rbegin(), down.rend());
    return path;
}

double U(const BodyGraph& graph, int node) { return graph.nodes[node].centre[0]; }
double V(const BodyGraph& graph, int node) { return graph.nodes[node].centre[1]; }
}  // namespace

BodyLimbs FindLimbs(const BodyGraph& graph)
{
    BodyLimbs limbs;
    if (graph.nodes.empty()) {
        limbs.problem = "Fit found no body";
        return limbs;
    }
    const double height = graph.high[1] - graph.low[1];
    std::vector<int> candidates;
    for (const Branch& branch : Branches(graph))
        if (branch.shells * graph.shellWidth >= kLimbLength * height)
            candidates.push_back(branch.leaf);

    // The feet: of the limbs ending on the floor, the two farthest apart.
    std::vector<int> onFloor;
    for (const int leaf : candidates)
        if (V(graph, leaf) <= graph.low[1] + kFloorZone * height)
            onFloor.push_back(leaf);
    if (onFloor.empty()) {
        limbs.problem = "Fit found no legs: is the character standing upright, its feet on the ground?";
        return limbs;
    }
    if (onFloor.size() < 2) {
        limbs.problem = "Fit found one leg: is the character standing, with its legs apart or together?";
        return limbs;
    }
    if (onFloor.size() >= kFourFeet) {
        limbs.problem = "Fit found four feet on the ground: a humanoid stands on two";
        return limbs;
    }
    int feet[2] = {onFloor[0], onFloor[1]};
    for (std::size_t a = 0; a < onFloor.size(); ++a)
        for (std::size_t b = a + 1; b < onFloor.size(); ++b)
            if (std::fabs(U(graph, onFloor[a]) - U(graph, onFloor[b])) > std::fabs(U(graph, feet[0]) - U(graph, feet[1])))
                feet[0] = onFloor[a], feet[1] = onFloor[b];
    if (U(graph, feet[0]) > U(graph, feet[1]))
        std::swap(feet[0], feet[1]);
    // The head: the highest of the other limbs. The legs meet where the
    // ways between the feet and the head meet.
    int head = -1;
    for (const int leaf : candidates)
        if (leaf != feet[0] && leaf != feet[1] && (head < 0 || V(graph, leaf) > V(graph, head)))
            head = leaf;
    if (head < 0 || V(graph, head) <= std::max(V(graph, feet[0]), V(graph, feet[1]))) {
        limbs.problem = "Fit found no head above the legs: is the character standing upright?";
        return limbs;
    }
    const int crotch = Meeting(graph, feet[0], feet[1], head);
    for (int side = 0; side < 2; ++side)
        limbs.legs[side] = PathBetween(graph, feet[side], crotch);
    limbs.trunk = PathBetween(graph, crotch, head);

    // The hands: on each side, the limb reaching farthest sideways from
    // where it meets the trunk, above the legs.
    double reach[2] = {0, 0};
    int hands[2] = {-1, -1};
    for (const int leaf : candidates) {
        if (leaf == head || std::find(onFloor.begin(), onFloor.end(), leaf) != onFloor.end())
            continue;  // a limb on the ground is no arm
        const int joins = Meeting(graph, leaf, crotch, head);
        if (joins == crotch)
            continue;
        const double sideways = U(graph, leaf) - U(graph, joins);
        const int side = sideways < 0 ? 0 : 1;
        if (std::fabs(sideways) > reach[side]) {
            reach[side] = std::fabs(sideways), hands[side] = leaf;
            limbs.arms[side] = PathBetween(graph, leaf, joins);
        }
    }
    if (hands[0] < 0 && hands[1] < 0) {
        limbs.problem = "Fit found no arms: is the character standing with its arms out from its sides (a T- or A-pose)?";
        return limbs;
    }
    if (hands[0] < 0 || hands[1] < 0) {
        limbs.problem = "Fit found one arm: is the character standing with its arms out from its sides (a T- or A-pose)?";
        return limbs;
    }
    return limbs;
}

std::array<double, 3> TrunkMiddle(const BodyGraph& graph, const BodyLimbs& limbs)
{
    const std::vector<int>& trunk = limbs.trunk;
    const double arms = std::min(V(graph, limbs.arms[0].back()), V(graph, limbs.arms[1].back()));
    const double middle = (V(graph, trunk.front()) + arms) / 2;
    for (std::size_t i = 1; i < trunk.size(); ++i) {
        const double a = V(graph, trunk[i - 1]), b = V(graph, trunk[i]);
        if ((a <= middle && middle <= b) || (b <= middle && middle <= a)) {
            const double t = a == b ? 0.0 : (middle - a) / (b - a);
            std::array<double, 3> point;
            for (int axis = 0; axis < 3; ++axis)
                point[axis] = graph.nodes[trunk[i - 1]].centre[axis] +
                              t * (graph.nodes[trunk[i]].centre[axis] - graph.nodes[trunk[i - 1]].centre[axis]);
            return point;
        }
    }
    return graph.nodes[trunk.front()].centre;
}
