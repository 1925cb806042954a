/*
 * Binds the document's mesh nodes to its skeletons with bone heat weights, and reports the outcome
 * as text. BindMeshes first rejects an empty or out-of-range setup, then gives each skeleton its
 * joint list and box and merges each node's parts into one surface. It skips nodes it cannot or
 * must not rebind, and hands each node's surface to the skeleton that holds it. Each skeleton's
 * surfaces then go to BindCharacter together, and the returned influences are cut back into
 * per-part bindings that replace the node's earlier ones. BindAutomaticWeights turns running out
 * of memory into a problem, and Unbound keeps only the bindings the file fixed.
 */
#include "AutomaticWeights.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <new>

#include "Text.h"
#include "ExportedSkeletons.h"
#include "CharacterBinding.h"

namespace {
// How far a skeleton's box reaches beyond its joints, as a part of its
// largest side: a T-posed skeleton's joints lie in a plane, and the flesh
// and the feet's soles lie outside their box.
constexpr double kBoxMargin = 0.25;

struct Box {
    double low[3], high[3];
    double Centre(int axis) const { return (low[axis] + high[axis]) / 2; }
};

// An empty list gives an all-zero box. Otherwise the first point sets both corners and later
// points widen them.
Box BoxOfPoints(const std::vector<Vector3>& points)
{
    Box box{{0, 0, 0}, {0, 0, 0}};
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double p[3] = {points[i].x, points[i].y, points[i].z};
        for (int a = 0; a < 3; ++a) {
            box.low[a] = i == 0 ? p[a] : std::min(box.low[a], p[a]);
            box.high[a] = i == 0 ? p[a] : std::max(box.high[a], p[a]);
        }
    }
    return box;
}

// The skeleton of `boxes` that holds a mesh whose box is `mesh` (see AutomaticWeights.h).
std::size_t HoldingSkeleton(const std::vector<Box>& boxes, const Box& mesh)
{
    // A skeleton whose grown box holds the mesh's centre beats every one that does not. Among
    // those that hold it, the nearest box centre wins; among the rest, the smallest squared gap to
    // the grown box wins. Ties keep the earlier skeleton, and an empty list gives 0.
    std::size_t best = 0;
    bool bestInside = false;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t s = 0; s < boxes.size(); ++s) {
        const Box& box = boxes[s];
        double side = 0;
        for (int a = 0; a < 3; ++a)
            side = std::max(side, box.high[a] - box.low[a]);
        const double margin = side * kBoxMargin;
        bool inside = true;
        double outside = 0, centres = 0;
        for (int a = 0; a < 3; ++a) {
            const double c = mesh.Centre(a);
            // A negative term means the centre is within the grown box on that side. For example,
            // with low 0, high 2 and margin 0.5, a centre at 2.3 gives a gap of 0, and a centre at
            // 3 gives 0.5.
            const double gap = std::max({box.low[a] - margin - c, c - box.high[a] - margin, 0.0});
            inside = inside && gap == 0;
            outside += gap * gap;
            centres += (c - box.Centre(a)) * (c - box.Centre(a));
        }
        const double distance = inside ? centres : outside;
        if ((inside && !bestInside) || (inside == bestInside && distance < bestDistance)) {
            best = s, bestInside = inside, bestDistance = distance;
        }
    }
    return best;
}

// How many nodes show each mesh.
std::map<std::size_t, std::size_t> NodesPerMesh(const Document& document)
{
    std::map<std::size_t, std::size_t> count;
    // For a document not read from a file the map stays empty, so no node is taken as shared.
    const Json* nodes = document.FromFile() ? Member(document.source.json, "nodes") : nullptr;
    if (nodes)
        for (const Json& node : *nodes)
            if (const Json* mesh = Member(node, "mesh"))
                ++count[mesh->get<std::size_t>()];
    return count;
}

// How many primitives the mesh has in the file.
std::size_t PrimitiveCount(const Document& document, std::size_t mesh)
{
    return document.source.json["meshes"][mesh]["primitives"].size();
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

BindOutcome BindMeshes(const Document& document, const HostSkeleton& hostSkeleton, const BindControl& control)
{
    const auto start = std::chrono::steady_clock::now();
    BindOutcome outcome;
    const std::vector<ExportedSkeleton> skeletons = ExportedSkeletons(hostSkeleton);
    if (skeletons.empty()) {
        outcome.problem = "the document has no skeleton to bind to: fit one first (Rig > Fit skeleton)";
        return outcome;
    }
    if (document.meshes.empty()) {
        outcome.problem = "the document has no mesh to bind";
        return outcome;
    }
    if (const HostBone* bone = FirstBoneBeyondFloats(skeletons)) {
        outcome.problem = "bone '" + bone->boneName + "' has a matrix beyond the range of 32-bit floats";
        return outcome;
    }

    std::vector<Box> boxes;
    std::vector<std::vector<RigJoint>> rigs;
    for (const ExportedSkeleton& skeleton : skeletons) {
        std::vector<RigJoint> joints;
        std::vector<Vector3> points;
        for (const ExportedJoint& joint : skeleton.joints) {
            joints.push_back({joint.bone->Joint(), joint.parent});
            points.push_back(joint.bone->Joint());
        }
        boxes.push_back(BoxOfPoints(points));
        rigs.push_back(std::move(joints));
    }

    // The mesh nodes, each with its parts, in the order the document lists them.
    std::vector<std::size_t> nodes;
    // `partsOf` is ordered by node number, so `nodes` keeps the order in which nodes first appear
    // among the parts.
    std::map<std::size_t, std::vector<std::size_t>> partsOf;
    for (std::size_t p = 0; p < document.meshes.size(); ++p) {
        if (!partsOf.count(document.meshes[p].node))
            nodes.push_back(document.meshes[p].node);
        partsOf[document.meshes[p].node].push_back(p);
    }
    const std::map<std::size_t, std::size_t> nodesPerMesh = NodesPerMesh(document);

    // The nodes that can be bound, each with its surface, by skeleton.
    std::vector<std::vector<std::size_t>> nodesOf(skeletons.size());
    std::map<std::size_t, TriangleMesh> surfaceOf;
    for (std::size_t node : nodes) {
        const std::vector<std::size_t>& parts = partsOf[node];
        const std::size_t mesh = document.meshes[parts.front()].mesh;
        const std::string named = "mesh " + std::to_string(mesh) + " (node " + std::to_string(node) + ")";
        const auto shown = nodesPerMesh.find(mesh);
        if (shown != nodesPerMesh.end() && shown->second > 1) {
            outcome.notes.push_back(named + " is shown by " + std::to_string(shown->second) +
                                    " nodes, and one set of weights cannot suit every copy: not bound");
            continue;
        }
        // A node whose parts do not match its primitives one for one cannot be weighed as a whole,
        // so it is left out with a note.
        if (parts.size() != PrimitiveCount(document, mesh)) {
            outcome.notes.push_back(named + " has primitives of points or lines, or of positions that are not floats, "
                                            "which the workbench does not weigh: not bound");
            continue;
        }
        const MeshBinding* kept = document.BindingOf(node);
        // A binding with a reason is kept as it is, and nothing is computed for its node.
        if (kept && !kept->keptReason.empty()) {
            outcome.notes.push_back(named + " stays bound as the file has it: " + kept->keptReason);
            continue;
        }
        TriangleMesh& surface = surfaceOf[node];
        for (std::size_t p : parts) {
            const MeshPart& part = document.meshes[p];
            // Each part's indices are shifted past the vertices already added. For example, after
            // a part of 100 vertices, the next part's index 3 becomes 103.
            const std::uint32_t first = static_cast<std::uint32_t>(surface.vertices.size());
            surface.vertices.insert(surface.vertices.end(), part.positions.begin(), part.positions.end());
            for (std::uint32_t index : part.triangles)
                surface.triangles.push_back(first + index);
        }
        nodesOf[HoldingSkeleton(boxes, BoxOfPoints(surface.vertices))].push_back(node);
        // The sum covers every node about to be bound, and it scales the progress below.
        outcome.triangles += surface.TriangleCount();
    }

    // Each skeleton's nodes bound together, its share of the progress in
    // proportion to its triangles.
    outcome.bindings = document.bindings;
    std::size_t trianglesBefore = 0;
    for (std::size_t s = 0; s < skeletons.size(); ++s) {
        if (nodesOf[s].empty())
            continue;
        std::vector<TriangleMesh> surfaces;
        std::size_t triangles = 0;
        for (std::size_t node : nodesOf[s]) {
            surfaces.push_back(std::move(surfaceOf[node]));
            triangles += surfaces.back().TriangleCount();
        }
        BindControl part;
        part.cancel = control.cancel;
        if (control.report)
            part.report = [&control, trianglesBefore, triangles, &outcome](double done) {
                // Maps this skeleton's share done to the whole job. For example, with 1000
                // triangles in all, 600 done for earlier skeletons and 400 here, half done reports
                // 0.8. The max keeps the division from being by zero.
                control.Report((trianglesBefore + done * triangles) / std::max<std::size_t>(outcome.triangles, 1));
            };
        // The influences come back per surface, in the order of `nodesOf[s]`, which is what `k`
        // indexes below.
        const CharacterBinding heat = BindCharacter(surfaces, rigs[s], part);
        trianglesBefore += triangles;
        // A failure for any skeleton discards the whole outcome, including bindings already made
        // for earlier skeletons.
        if (!heat.problem.empty()) {
            BindOutcome failed;
            failed.cancelled = heat.cancelled;
            failed.problem = heat.cancelled ? "binding was cancelled"
                                            : "the meshes of skeleton " + std::to_string(s) + ": " + heat.problem;
            return failed;
        }
        outcome.times.laplacian += heat.times.laplacian;
        outcome.times.visibility += heat.times.visibility;
        outcome.times.factorization += heat.times.factorization;
        outcome.times.solves += heat.times.solves;

        for (std::size_t k = 0; k < nodesOf[s].size(); ++k) {
            const std::size_t node = nodesOf[s][k];
            MeshBinding binding;
            binding.node = node;
            for (const ExportedJoint& joint : skeletons[s].joints)
                binding.joints.push_back(joint.bone);
            std::size_t first = 0;
            // Each surface's influences follow the order in which its parts' vertices were joined,
            // so each part takes the next run of its vertex count. For example, parts of 100 and
            // 50 vertices take runs 0 to 99 and 100 to 149.
            for (std::size_t p : partsOf[node]) {
                const std::size_t count = document.meshes[p].positions.size();
                binding.parts.push_back({p, std::vector<VertexInfluences>(heat.influences[k].begin() + first,
                                                                          heat.influences[k].begin() + first + count)});
                first += count;
            }
            auto same = std::find_if(outcome.bindings.begin(), outcome.bindings.end(),
                                     [node](const MeshBinding& b) { return b.node == node; });
            if (same != outcome.bindings.end())
                *same = std::move(binding);
            else
                outcome.bindings.push_back(std::move(binding));
            ++outcome.meshNodes;
        }
    }
    // With nothing bound, the notes become part of the problem, so the caller gets one reason and
    // no bindings.
    if (outcome.meshNodes == 0) {
        outcome.problem = "no mesh could be bound";
        for (const std::string& note : outcome.notes)
            outcome.problem += "; " + note;
        outcome.notes.clear();
        outcome.bindings.clear();
    }
    outcome.seconds = SecondsSince(start);
    return outcome;
}

}  // namespace

BindOutcome BindAutomaticWeights(const Document& document, const HostSkeleton& skeleton, const BindControl& control)
{
    // Allocation failure anywhere in the binding becomes a problem that names the document's
    // triangle count.
    try {
        return BindMeshes(document, skeleton, control);
    } catch (const std::bad_alloc&) {
        BindOutcome outcome;
        outcome.problem = "not enough memory to bind " + Counted(document.TriangleCount(), "triangle", "triangles");
        return outcome;
    }
}

UnbindOutcome Unbound(const Document& document)
{
    UnbindOutcome outcome;
    for (const MeshBinding& binding : document.bindings) {
        // A binding without a reason is dropped and counted as unbound.
        if (binding.keptReason.empty()) {
            ++outcome.unbound;
            continue;
        }
        outcome.notes.push_back("node " + std::to_string(binding.node) + "'s mesh stays bound as the file has it: " +
                                binding.keptReason);
        outcome.bindings.push_back(binding);
    }
    return outcome;
}

namespace {
// Formats a time with two decimals, as in "0.84 s".
std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f s", seconds);
    return text;
}
}  // namespace

std::string BindText(const BindOutcome& outcome)
{
    return "Bound " + Counted(outcome.meshNodes, "mesh", "meshes") + " (" +
           Counted(outcome.triangles, "triangle", "triangles") + ") with automatic weights in " +
           Seconds(outcome.seconds);
}

std::string BindStagesText(const BindOutcome& outcome)
{
    return "Stages: Laplacian " + Seconds(outcome.times.laplacian) + ", visibility " +
           Seconds(outcome.times.visibility) + ", factorization " + Seconds(outcome.times.factorization) +
           ", solves " + Seconds(outcome.times.solves);
}
