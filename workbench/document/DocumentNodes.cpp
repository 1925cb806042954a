/*
 * Reads nodes[] into DocumentNode records: each node's local transform (a matrix, or translation,
 * rotation and scale), its name, and the workbench's own bone extras. It then links parents from
 * the children lists and checks that the result is a forest no deeper than kMaxTreeDepth.
 * CheckScenes relies on those parents to check scene roots. NodeWorldMatrices walks up the parent
 * links, which only ends because ReadNodes has refused cycles. Matrices use the host's row-vector
 * layout: element 4 * r + c, translation in 12..14, composed as child times parent.
 */
#include "DocumentNodes.h"

#include <cmath>

#include "DocumentLimits.h"
#include "Text.h"

namespace {
// boneId is read as a whole number from 0 to 255, so the int cast below cannot overflow.
constexpr int kMaxBoneId = 255;
// glTF asks for unit quaternions; this much off is taken as rounding and
// normalised away, more is refused.
constexpr double kUnitTolerance = 1e-3;


void ReadFloats(const Json& value, const std::string& where, std::size_t count, double* out)
{
    // The length must match exactly: a rotation of three numbers is refused, not padded.
    if (!value.is_array() || value.size() != count)
        Refuse(where, "not an array of " + std::to_string(count) + " numbers");
    for (std::size_t i = 0; i < count; ++i)
        out[i] = FloatAt(value[i], At(where, i));
}

// translation, rotation and scale as one matrix: scale, then turn, then move.
NodeMatrix FromTrs(const Json& node, const std::string& where)
{
    // Any component left unset is the identity: no move, no turn, unit scale.
    double t[3] = {0, 0, 0}, q[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
    if (const Json* value = Member(node, "translation"))
        ReadFloats(*value, At(where, "translation"), 3, t);
    if (const Json* value = Member(node, "rotation")) {
        ReadFloats(*value, At(where, "rotation"), 4, q);
        const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
        // The negated test also refuses NaN. A rotation of all zeros has length 0 and is refused
        // here, so the division below never divides by zero.
        if (!(std::fabs(length - 1.0) <= kUnitTolerance))
            Refuse(At(where, "rotation"), "not a unit quaternion (its length is " + ExactDecimal(length) + ")");
        for (double& component : q)
            component /= length;
    }
    if (const Json* value = Member(node, "scale"))
        ReadFloats(*value, At(where, "scale"), 3, s);
    const double x = q[0], y = q[1], z = q[2], w = q[3];
    // glTF's rotation for column vectors; the host's row r is its column r.
    const double g[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    NodeMatrix m = kIdentityMatrix;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m[4 * r + c] = s[r] * g[c][r];
        m[12 + r] = t[r];
    }
    return m;
}

NodeMatrix TransformOf(const Json& node, const std::string& where)
{
    const Json* matrix = Member(node, "matrix");
    if (!matrix)
        return FromTrs(node, where);
    // glTF allows one form or the other; a node holding both is refused rather than choosing one.
    if (Member(node, "translation") || Member(node, "rotation") || Member(node, "scale"))
        Refuse(At(where, "matrix"), "a node has a matrix or translation, rotation and scale, not both");
    NodeMatrix m;
    // glTF stores the 16 numbers column by column, so copying them straight in makes glTF's column
    // j the host's row j, and glTF's translation lands in m[12..14].
    ReadFloats(*matrix, At(where, "matrix"), 16, m.data());
    // Exact comparisons: the 16 numbers are read as floats, so an affine matrix written out
    // carries exactly 0 and 1 here.
    if (m[3] != 0 || m[7] != 0 || m[11] != 0 || m[15] != 1)
        Refuse(At(where, "matrix"), "not an affine transform: its last row must be 0, 0, 0, 1");
    return m;
}

const std::string& NameAt(const Json& value, const std::string& where)
{
    const std::string& name = StringAt(value, where);
    // The limit is counted in bytes, so 100 characters of 3-byte UTF-8 (300 bytes) are refused.
    if (name.size() > kMaxNameBytes)
        Refuse(where, std::to_string(name.size()) + " bytes, more than the limit of " + std::to_string(kMaxNameBytes));
    return name;
}

// extras/tarsiven: what the workbench wrote about the bone. Other programs'
// extras are theirs and left alone.
void ReadBoneExtras(const Json& node, const std::string& where, DocumentNode& out)
{
    const Json* extras = Member(node, "extras");
    // An extras value that is not an object is ignored, not refused, since extras belong to
    // whichever program wrote them.
    const Json* own = extras && extras->is_object() ? Member(*extras, "tarsiven") : nullptr;
    if (!own)
        return;
    const std::string at = At(At(where, "extras"), "tarsiven");
    RequireObject(*own, at);
    if (const Json* id = Member(*own, "boneId"))
        out.boneId = static_cast<int>(WholeAt(*id, kMaxBoneId, At(at, "boneId")));
    if (const Json* name = Member(*own, "boneName")) {
        out.boneName = NameAt(*name, At(at, "boneName"));
        // This flag tells an empty boneName apart from a node that has none.
        out.hasBoneName = true;
    }
}

// Fills in each node's parent from the children lists.
void LinkChildren(const Json& list, std::vector<DocumentNode>& nodes, std::vector<std::size_t>& slots)
{
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Json* children = Member(list[i], "children");
        if (!children)
            continue;
        const std::string where = At(At("nodes", i), "children");
        // A children list longer than the node count would have to repeat a node, and a repeat is
        // refused below anyway.
        RequireArray(*children, where, nodes.size(), "children");
        for (std::size_t k = 0; k < children->size(); ++k) {
            const std::size_t child = IndexAt((*children)[k], nodes.size(), At(where, k), "node");
            // A node that names itself would also be caught by CheckTree; this check gives a
            // plainer message for that one-node cycle.
            if (child == i)
                Refuse(At(where, k), "node " + std::to_string(i) + " is its own child: the nodes form a cycle");
            // A node named by two lists, or twice in one list, is refused: each node has at most
            // one parent. A parent below 0 means none.
            if (nodes[child].parent >= 0)
                Refuse(At(where, k), "node " + std::to_string(child) + " already has a parent, node " +
                                         std::to_string(nodes[child].parent));
            nodes[child].parent = static_cast<int>(i);
            // The node's place in its parent's children list is kept only so a cycle can be
            // reported at an exact place.
            slots[child] = k;
        }
    }
}

// Walks up from every node once (each has one parent at most), so a cycle
// is found and every depth known without recursion.
void CheckTree(const std::vector<DocumentNode>& nodes, const std::vector<std::size_t>& slots)
{
    enum State { kUnseen, kOnPath, kDone };
    std::vector<State> state(nodes.size(), kUnseen);
    std::vector<int> depth(nodes.size(), 0);
    std::vector<int> path;
    for (std::size_t start = 0; start < nodes.size(); ++start) {
        path.clear();
        int at = static_cast<int>(start);
        // The walk climbs until it passes a root or reaches a node already seen; each node is
        // marked kOnPath as it goes.
        while (at >= 0 && state[at] == kUnseen) {
            state[at] = kOnPath;
            path.push_back(at);
            at = nodes[at].parent;
        }
        // Reaching a node on the current path means a cycle. With node 0 a child of 1 and node 1 a
        // child of 0, the walk from 0 stops again at 0, and the refusal names nodes/1/children/0.
        if (at >= 0 && state[at] == kOnPath) {
            const int parent = nodes[at].parent;
            Refuse(At(At(At("nodes", parent), "children"), slots[at]),
                   "node " + std::to_string(at) + " is an ancestor of node " + std::to_string(parent) +
                       ": the nodes form a cycle");
        }
        // A walk that stopped at a finished node continues from that node's depth. A walk that
        // passed a root starts at 0, so roots are at depth 1.
        int level = at >= 0 ? depth[at] : 0;
        for (auto node = path.rbegin(); node != path.rend(); ++node) {
            // Depths are given from the top down, and each node is finished once, so the whole
            // check takes time linear in the node count.
            depth[*node] = ++level;
            state[*node] = kDone;
            // Roots count as depth 1, so 256 levels are accepted and the 257th is refused.
            if (level > kMaxTreeDepth)
                Refuse(At("nodes", *node), "at depth " + std::to_string(level) + ", deeper than the limit of " +
                                               std::to_string(kMaxTreeDepth) + " levels");
        }
    }
}
}  // namespace

// An ordinary row-major product, product[r][c] = sum over k of a[r][k] * b[k][c]. With row
// vectors, a is applied first and then b.
NodeMatrix MultipliedBy(const NodeMatrix& a, const NodeMatrix& b)
{
    NodeMatrix product{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k)
                product[4 * r + c] += a[4 * r + k] * b[4 * k + c];
    return product;
}

std::vector<DocumentNode> ReadNodes(const Json& document)
{
    const Json* list = Member(document, "nodes");
    if (!list)
        return {};
    RequireArray(*list, "nodes", kMaxNodes, "nodes");
    // One record for each entry, so index i names the same node in both the vector and the JSON
    // list.
    std::vector<DocumentNode> nodes(list->size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const std::string where = At("nodes", i);
        const Json& node = (*list)[i];
        RequireObject(node, where);
        nodes[i].matrix = TransformOf(node, where);
        if (const Json* name = Member(node, "name")) {
            nodes[i].name = NameAt(*name, At(where, "name"));
            nodes[i].named = true;
        }
        ReadBoneExtras(node, where, nodes[i]);
    }
    std::vector<std::size_t> slots(nodes.size(), 0);
    LinkChildren(*list, nodes, slots);
    // CheckTree must follow LinkChildren, because it walks the parents that LinkChildren fills in.
    CheckTree(nodes, slots);
    return nodes;
}

void CheckScenes(const Json& document, const std::vector<DocumentNode>& nodes)
{
    const Json* scenes = Member(document, "scenes");
    std::size_t sceneCount = 0;
    if (scenes) {
        RequireArray(*scenes, "scenes", SIZE_MAX, "scenes");
        sceneCount = scenes->size();
        for (std::size_t s = 0; s < sceneCount; ++s) {
            const std::string where = At("scenes", s);
            RequireObject((*scenes)[s], where);
            const Json* roots = Member((*scenes)[s], "nodes");
            if (!roots)
                continue;
            // A scene's roots list is capped at the node count. Duplicate roots within a scene are
            // not refused here.
            RequireArray(*roots, At(where, "nodes"), nodes.size(), "nodes");
            for (std::size_t k = 0; k < roots->size(); ++k) {
                const std::size_t node = IndexAt((*roots)[k], nodes.size(), At(At(where, "nodes"), k), "node");
                // A scene may list only nodes that have no parent.
                if (nodes[node].parent >= 0)
                    Refuse(At(At(where, "nodes"), k), "node " + std::to_string(node) + " is not a root: node " +
                                                          std::to_string(nodes[node].parent) + " is its parent");
            }
        }
    }
    // With no scenes, sceneCount is 0, so any "scene" value is refused.
    if (const Json* scene = Member(document, "scene"))
        IndexAt(*scene, sceneCount, "scene", "scene");
}

std::vector<NodeMatrix> NodeWorldMatrices(const std::vector<DocumentNode>& nodes)
{
    std::vector<NodeMatrix> worlds(nodes.size());
    std::vector<bool> known(nodes.size(), false);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < nodes.size(); ++start) {
        path.clear();
        // The walk climbs until it reaches a node whose world is known or passes a root; it ends
        // because ReadNodes has refused cycles.
        for (int at = static_cast<int>(start); at >= 0 && !known[at]; at = nodes[at].parent)
            path.push_back(static_cast<std::size_t>(at));
        for (auto node = path.rbegin(); node != path.rend(); ++node) {
            const int parent = nodes[*node].parent;
            // Local times parent's world: with row vectors, the node's own transform applies
            // first. The path is walked from the top, so the parent's world is always already set.
            worlds[*node] = parent >= 0 ? MultipliedBy(nodes[*node].matrix, worlds[parent]) : nodes[*node].matrix;
            known[*node] = true;
        }
    }
    return worlds;
}

