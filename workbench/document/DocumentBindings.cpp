/*
 * Reads the file's skinned mesh nodes into bindings and moves their mesh parts into world space.
 * ReadBindings walks the nodes that have both a mesh and a skin, works out each skin's skinning
 * matrices once, and reads four influences per vertex for every part through ReadInfluences. It
 * then decides whether one matrix places the whole mesh. The mesh parts passed in are rewritten in
 * place: their positions become world positions and their placement is set, so the caller's meshes
 * change along with the returned bindings.
 */
#include "DocumentBindings.h"

#include <algorithm>
#include <cmath>

#include "Accessors.h"
#include "DocumentLimits.h"

namespace {
// How far from 1 four float weights may sum by rounding alone.
constexpr double kSumTolerance = 1e-6;
// How far apart two placements may lie, in their largest element's units,
// and still be one: the rounding of single-precision matrices.
constexpr double kSamePlacement = 1e-5;

bool SamePlacement(const NodeMatrix& a, const NodeMatrix& b)
{
    // Starting at 1 makes the tolerance absolute for small elements: elements up to 1 may differ
    // by 1e-5, while with a largest element of 1000 they may differ by 0.01.
    double largest = 1;
    for (std::size_t i = 0; i < a.size(); ++i)
        largest = std::max({largest, std::fabs(a[i]), std::fabs(b[i])});
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::fabs(a[i] - b[i]) > kSamePlacement * largest)
            return false;
    return true;
}

// A normalized integer's value: its stored number over the type's largest.
double NormalizedWeight(double stored, int componentType)
{
    if (componentType == kUnsignedByte)
        return stored / 255.0;
    if (componentType == kUnsignedShort)
        return stored / 65535.0;
    // Any other type, float here, passes through unchanged.
    return stored;
}

std::vector<VertexInfluences> ReadInfluences(const Json& document, const BufferTable& buffers,
                                             const Json& attributes, std::size_t vertices, std::size_t jointCount,
                                             const std::string& at)
{
    int jointType = 0, weightType = 0;
    const std::string jointsAt = At(at, "JOINTS_0"), weightsAt = At(at, "WEIGHTS_0");
    const std::vector<double> joints =
        ReadAccessorNumbers(document, buffers, attributes["JOINTS_0"], "VEC4", vertices, jointsAt, jointType);
    const std::vector<double> weights =
        ReadAccessorNumbers(document, buffers, attributes["WEIGHTS_0"], "VEC4", vertices, weightsAt, weightType);
    // The types are checked only after both accessors are read, because ReadAccessorNumbers is
    // what reports them.
    if (jointType != kUnsignedByte && jointType != kUnsignedShort)
        Refuse(jointsAt, "joints are unsigned bytes or shorts");
    if (weightType != kFloat && weightType != kUnsignedByte && weightType != kUnsignedShort)
        Refuse(weightsAt, "weights are floats, or normalized unsigned bytes or shorts");
    if (joints.size() != vertices * kMaxInfluences || weights.size() != vertices * kMaxInfluences)
        Refuse(at, "JOINTS_0 and WEIGHTS_0 must have one element per vertex (" + std::to_string(vertices) + ")");

    std::vector<VertexInfluences> influences(vertices);
    for (std::size_t v = 0; v < vertices; ++v) {
        std::array<std::pair<double, std::uint16_t>, kMaxInfluences> slots;
        double sum = 0;
        for (std::size_t k = 0; k < kMaxInfluences; ++k) {
            const double joint = joints[v * kMaxInfluences + k];
            const double weight = NormalizedWeight(weights[v * kMaxInfluences + k], weightType);
            // The negated test also refuses NaN, which fails weight >= 0.
            if (!(weight >= 0) || !std::isfinite(weight))
                Refuse(weightsAt, "vertex " + std::to_string(v) + "'s weight is negative or not a number");
            // A joint is checked only where its weight is above 0; a zero-weight slot may name any
            // number and is stored as joint 0.
            if (weight > 0 && joint >= static_cast<double>(jointCount))
                Refuse(jointsAt, "vertex " + std::to_string(v) + " names joint " +
                                     std::to_string(static_cast<std::uint64_t>(joint)) + " of a skin of " +
                                     std::to_string(jointCount));
            slots[k] = {weight, weight > 0 ? static_cast<std::uint16_t>(joint) : std::uint16_t(0)};
            sum += weight;
        }
        // Heaviest first; the stable sort keeps equal weights in their stored order.
        std::stable_sort(slots.begin(), slots.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        VertexInfluences& out = influences[v];
        if (!(sum > 0)) {  // no weight at all: it follows the first joint it names
            // The joint is clamped to the skin's last.
            out.joints[0] = static_cast<std::uint16_t>(std::min(joints[v * kMaxInfluences], double(jointCount - 1)));
            out.weights[0] = 1.0f;
            continue;
        }
        // Weights that sum to 1 within a float's rounding are kept as
        // stored, so that the binding saves again unchanged.
        const double scale = std::fabs(sum - 1.0) <= kSumTolerance ? 1.0 : sum;
        for (std::size_t k = 0; k < kMaxInfluences; ++k) {
            out.joints[k] = slots[k].second;
            out.weights[k] = static_cast<float>(slots[k].first / scale);
        }
    }
    return influences;
}
}  // namespace

std::vector<MeshBinding> ReadBindings(const Json& document, const std::vector<DocumentNode>& nodes,
                                      const std::vector<FileSkin>& skins, const BufferTable& buffers,
                                      std::vector<MeshPart>& meshes)
{
    std::vector<MeshBinding> bindings;
    const Json* nodeList = Member(document, "nodes");
    // Without nodes or skins, no node can be bound.
    if (!nodeList || skins.empty())
        return bindings;
    const std::vector<NodeMatrix> worlds = NodeWorldMatrices(nodes);
    // Each mesh node's parts, and each skin's skinning matrices (worked out
    // once, however many nodes share the skin): a joint's inverse bind
    // matrix, then its world transform.
    std::vector<std::vector<std::size_t>> partsOf(nodes.size());
    // Parts are grouped by the node that holds them, so each node finds its own parts without
    // scanning all the meshes.
    for (std::size_t p = 0; p < meshes.size(); ++p)
        partsOf[meshes[p].node].push_back(p);
    std::vector<std::vector<NodeMatrix>> skinningOf(skins.size());
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const Json* skinValue = Member((*nodeList)[n], "skin");
        // A node needs both a skin and a mesh to be a binding.
        if (!skinValue || !Member((*nodeList)[n], "mesh"))
            continue;
        MeshBinding binding;
        binding.node = n;
        const std::size_t skinIndex = IndexAt(*skinValue, skins.size(), At(At("nodes", n), "skin"), "skin");
        binding.fileSkin = static_cast<int>(skinIndex);
        const FileSkin& skin = skins[skinIndex];
        const std::size_t jointCount = skin.joints.size();
        std::vector<NodeMatrix>& skinning = skinningOf[skinIndex];
        // Filled by the first node that uses the skin and reused by later ones; the row-vector
        // order applies the inverse bind matrix first, then the joint's world matrix.
        if (skinning.empty())
            for (std::size_t j = 0; j < jointCount; ++j)
                skinning.push_back(MultipliedBy(skin.InverseBindMatrix(j), worlds[skin.joints[j]]));

        const Json& meshValue = (*nodeList)[n]["mesh"];
        const Json& primitives = document["meshes"][meshValue.get<std::size_t>()]["primitives"];
        bool complete = true;
        for (std::size_t p : partsOf[n]) {
            const Json& attributes = primitives[meshes[p].primitive]["attributes"];
            // One part without both attributes leaves the whole node unbound, and the parts read
            // before it are dropped along with the binding.
            if (!Member(attributes, "JOINTS_0") || !Member(attributes, "WEIGHTS_0")) {
                complete = false;
                break;
            }
            const std::string at = At(At(At(At("meshes", meshes[p].mesh), "primitives"), meshes[p].primitive),
                                      "attributes");
            binding.parts.push_back({p, ReadInfluences(document, buffers, attributes, meshes[p].positions.size(),
                                                       jointCount, at)});
        }
        // A node with no parts is skipped too.
        if (!complete || binding.parts.empty())
            continue;

        bool onePlacement = true;
        const NodeMatrix* placement = nullptr;
        for (const PartInfluences& bound : binding.parts)
            for (const VertexInfluences& influence : bound.influences)
                for (std::size_t k = 0; k < kMaxInfluences && onePlacement; ++k) {
                    if (influence.weights[k] == 0)
                        continue;
                    // The same joint gives the same address, so only different joints are
                    // compared; once two differ beyond the tolerance, the loop condition stops any
                    // further comparison.
                    const NodeMatrix& used = skinning[influence.joints[k]];
                    if (!placement)
                        placement = &used;
                    else if (&used != placement)
                        onePlacement = SamePlacement(used, *placement);
                }
        // Two outcomes keep the binding fixed: joints that place the mesh differently (a pose), or
        // one shared placement that differs from the node's world transform.
        if (!onePlacement)
            binding.keptReason = "its joints do not stand where its skin binds them (a file saved in a pose)";
        else if (placement && !SamePlacement(*placement, worlds[n]))
            binding.keptReason = "its skin places it elsewhere than its node's own transform does";
        // A binding that places the mesh where its node's own transform does
        // places it exactly so, as that node unbound would be placed: binding
        // it again gives the very same weights.
        const bool byNode = binding.keptReason.empty();
        for (const PartInfluences& bound : binding.parts) {
            MeshPart& part = meshes[bound.part];
            // A kept binding records the matrix of the first weighted joint met, or joint 0's when
            // no weighted joint was met, as happens when the parts have no vertices.
            part.placement = byNode ? worlds[n] : placement ? *placement : skinning[0];
            for (std::size_t v = 0; v < part.positions.size(); ++v) {
                const Vector3 raw = part.positions[v];
                double world[3] = {0, 0, 0};
                // Row-vector transform: x, y and z times rows 0-2 of the matrix, plus the
                // translation in elements 12-14.
                if (byNode) {
                    const NodeMatrix& m = worlds[n];
                    for (int c = 0; c < 3; ++c)
                        world[c] = raw.x * m[c] + raw.y * m[4 + c] + raw.z * m[8 + c] + m[12 + c];
                } else {
                    const VertexInfluences& influence = bound.influences[v];
                    // Linear blend: each joint's transform of the raw position is multiplied by
                    // its weight and the results are summed, so zero weights add nothing.
                    for (std::size_t k = 0; k < kMaxInfluences; ++k) {
                        const NodeMatrix& m = skinning[influence.joints[k]];
                        const double w = influence.weights[k];
                        for (int c = 0; c < 3; ++c)
                            world[c] += w * (raw.x * m[c] + raw.y * m[4 + c] + raw.z * m[8 + c] + m[12 + c]);
                    }
                }
                // The test refuses both overflow and NaN (which fails the < test) before the cast
                // to float.
                for (double value : world)
                    if (!(std::fabs(value) < kFloatOverflow))
                        Refuse(At(At("nodes", n), "skin"), "vertex " + std::to_string(v) +
                                                               ", placed by its skin, lies beyond the range of 32-bit floats");
                // Positions are overwritten with world positions, so the caller's meshes no longer
                // hold the file's raw values.
                part.positions[v] = Vector3(static_cast<float>(world[0]), static_cast<float>(world[1]),
                                            static_cast<float>(world[2]));
            }
        }
        // The binding's joints are not set here.
        bindings.push_back(std::move(binding));
    }
    return bindings;
}
