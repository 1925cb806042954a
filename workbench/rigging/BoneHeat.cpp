#include "BoneHeat.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <Eigen/SparseCholesky>

#include "BodySurface.h"
#include "BoneVisibility.h"
#include "CotangentLaplacian.h"
#include "HeatSamples.h"
#include "InfluenceChoice.h"
#include "PieceRoles.h"
#include "WeldedMesh.h"

namespace {
// A vertex nearer a bone than this share of the mesh's size counts as this
// near: its H stays finite and it still feels its neighbours a little.
constexpr double kMinDistance = 1e-3;

// The share of the work done after each stage, for the progress bar: the
// visibility casts a ray or more per vertex and takes about half the time.
// Sources or heats this close to the strongest (as a share of it) are as
// strong: a vertex midway between two mirrored bones has both as its own.
constexpr double kEqualShare = 1e-9;

constexpr double kDoneAfterSurface = 0.05, kDoneAfterVisibility = 0.55, kDoneAfterFactorization = 0.8,
                 kDoneAfterSolves = 0.95;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Eigen::Vector3d Point(const Vector3& v)
{
    return {v.x, v.y, v.z};
}

// Why the input cannot be bound at all, or empty.
std::string InputProblem(const TriangleMesh& mesh, const std::vector<BoneSegment>& bones,
                         const std::vector<int>& jointParents)
{
    const std::size_t jointCount = jointParents.size();
    if (bones.empty())
        return "no bones to bind to";
    for (std::size_t j = 0; j < jointCount; ++j)
        if (jointParents[j] < -1 || jointParents[j] >= static_cast<int>(jointCount))
            return "joint " + std::to_string(j) + "'s parent " + std::to_string(jointParents[j]) +
                   " is not one of the " + std::to_string(jointCount) + " joints";
    for (const BoneSegment& bone : bones) {
        if (!Finite(bone.from) || !Finite(bone.to))
            return "a bone's end is not a finite point";
        if (bone.joint >= jointCount)
            return "a bone's joint " + std::to_string(bone.joint) + " is not one of the " +
                   std::to_string(jointCount) + " joints";
    }
    for (const Vector3& v : mesh.vertices)
        if (!Finite(v))
            return "a vertex is not a finite point";
    for (std::uint32_t corner : mesh.triangles)
        if (corner >= mesh.vertices.size())
            return "a triangle's corner " + std::to_string(corner) + " is not one of the " +
                   std::to_string(mesh.vertices.size()) + " vertices";
    return {};
}

VertexInfluences OneJoint(std::uint16_t joint)
{
    VertexInfluences influences;
    influences.joints[0] = joint;
    influences.weights[0] = 1;
    return influences;
}

BoneHeatBinding Cancelled()
{
    BoneHeatBinding binding;
    binding.cancelled = true;
    binding.problem = "cancelled";
    return binding;
}

// Whether `joint` is `own` or next to it in the skeleton: its parent or one
// of its children. Heat spreads along the surface, so a little of it goes a
// long way: through the crotch from one thigh down the other leg, through
// the armpit from the arm down the torso's side. A vertex takes weight only
// from its own bone's joint and that joint's neighbours, which still blend
// at every joint, so no limb pulls at a part it does not touch.
bool NextInSkeleton(int joint, int own, const std::vector<int>& parents)
{
    return joint == own || parents[static_cast<std::size_t>(joint)] == own ||
           parents[static_cast<std::size_t>(own)] == joint;
}
// The influences of the vertices `chosen` marks from their heats: of their
// own joints (their strongest sources', else their hottest) and the joints
// next to those.
void ChooseInfluences(const std::vector<bool>& chosen, const Eigen::MatrixXd& sources, const Eigen::MatrixXd& heat,
                      const std::vector<std::uint16_t>& columnJoint, const std::vector<int>& jointParents,
                      std::vector<VertexInfluences>& influences)
{
    std::vector<JointHeat> heats;
    std::vector<std::uint16_t> own;
    for (std::size_t v = 0; v < chosen.size(); ++v) {
        if (!chosen[v])
            continue;
        const auto i = static_cast<Eigen::Index>(v);
        own.clear();
        const Eigen::MatrixXd& ranked = sources.row(i).maxCoeff() > 0 ? sources : heat;
        const double strongest = ranked.row(i).maxCoeff();
        for (std::size_t c = 0; c < columnJoint.size(); ++c)
            if (ranked(i, static_cast<Eigen::Index>(c)) >= (1 - kEqualShare) * strongest)
                own.push_back(columnJoint[c]);
        heats.clear();
        for (std::size_t c = 0; c < columnJoint.size(); ++c)
            if (std::any_of(own.begin(), own.end(),
                            [&](std::uint16_t j) { return NextInSkeleton(columnJoint[c], j, jointParents); }))
                heats.push_back({columnJoint[c], heat(i, static_cast<Eigen::Index>(c))});
        influences[v] = StrongestInfluences(heats, own.front());
    }
}
}  // namespace

BoneHeatBinding BindByBoneHeat(const TriangleMesh& mesh, const std::vector<BoneSegment>& bones,
                               const std::vector<int>& jointParents, const BindControl& control)
{
    const std::size_t jointCount = jointParents.size();
    BoneHeatBinding binding;
    binding.problem = InputProblem(mesh, bones, jointParents);
    if (!binding.problem.empty() || mesh.vertices.empty())
        return binding;
    control.Report(0);
    const double size = MeshSize(mesh);

    // The surface: one vertex per place, its Laplacian, and its pieces,
    // connected by triangles of area.
    Clock::time_point start = Clock::now();
    const WeldedMesh welded = WeldVertices(mesh, kWeldTolerance * size);
    const TriangleMesh& surface = welded.mesh;
    const std::size_t n = surface.vertices.size();
    Eigen::VectorXd mass;
    // Becomes the heat system's matrix below, in place.
    Eigen::SparseMatrix<double> system = CotangentLaplacian(surface, mass);
    std::size_t pieceCount = 0;
    const std::vector<bool> withArea = TrianglesWithArea(surface);
    const std::vector<std::uint32_t> pieceOf = VertexPieces(surface, withArea, pieceCount);
    binding.times.laplacian = SecondsSince(start);
    if (control.Cancelled())
        return Cancelled();
    control.Report(kDoneAfterSurface);

    // The pieces' shapes decide which are rigid; only the others look for
    // their bones.
    start = Clock::now();
    PieceRoles roles = ChoosePieceRoles(surface, pieceOf, pieceCount, bones, CharacterSize(surface));
    std::vector<bool> looking(pieceCount);
    for (std::size_t piece = 0; piece < pieceCount; ++piece)
        looking[piece] = roles.role[piece] == PieceRole::Heat;
    const HeatSamples samples = SampleHeatSources(surface, withArea, pieceOf, pieceCount, looking, bones, size,
                                                  control, kDoneAfterSurface, kDoneAfterVisibility);
    if (control.Cancelled())
        return Cancelled();
    SeeingRoles(samples.seeingShare, roles);
    binding.times.visibility = SecondsSince(start);
    control.Report(kDoneAfterVisibility);

    // The body: the pieces bound by heat and those along one bone. A piece
    // that sees no bone is bound by heat from it instead: each vertex's
    // source is the body's weights where the body is nearest to it, its H
    // 1/d² by its distance d there, so the vertices close to the body
    // decide (a cape follows the back beneath it, a hat beside the head the
    // head, not the shoulder further off).
    start = Clock::now();
    std::vector<bool> heated(n), overBody(n);
    for (std::size_t v = 0; v < n; ++v) {
        heated[v] = pieceOf[v] != kNoPiece && roles.role[pieceOf[v]] == PieceRole::Heat;
        overBody[v] = pieceOf[v] != kNoPiece && roles.role[pieceOf[v]] == PieceRole::Blind;
    }
    std::vector<bool> body(surface.TriangleCount(), false);
    for (std::size_t t = 0; t < surface.TriangleCount(); ++t) {
        const std::uint32_t piece = pieceOf[surface.triangles[3 * t]];
        body[t] = withArea[t] && (roles.role[piece] == PieceRole::Heat || roles.role[piece] == PieceRole::OneBone);
    }
    std::vector<VertexInfluences> influences(n);
    const BodySurface bodySurface(surface, body, influences);
    std::vector<TriangleTree::NearestPoint> bodyNearest(n);
    for (std::size_t v = 0; v < n; ++v)
        if (overBody[v] && !bodySurface.Empty())
            bodyNearest[v] = bodySurface.Nearest(Point(surface.vertices[v]));
        else
            overBody[v] = false;

    // (L + M H) w_j = M H p_j over the pieces bound by heat, M H and M H p_j
    // gathered from the samples: a third of each triangle's area at each of
    // its corners, times its H (1/d², d from its centre to its bone) and its
    // p. A triangle that sees no bone has no heat term (H = 0): its corners'
    // weights come from their neighbours'. The pieces over the body are in
    // the same system, their sources given once the body is weighted. Every
    // other vertex keeps a row of its own (1 added to its diagonal, nothing
    // on the right): its heat is 0.
    std::vector<int> column(jointCount, -1);
    std::vector<std::uint16_t> columnJoint;
    for (const BoneSegment& bone : bones)
        if (column[bone.joint] < 0) {
            column[bone.joint] = static_cast<int>(columnJoint.size());
            columnJoint.push_back(bone.joint);
        }
    const SeenBones& seen = samples.seen;
    const double minDistance = kMinDistance * size;
    Eigen::VectorXd massHeat = Eigen::VectorXd::Zero(static_cast<Eigen::Index>(n));
    Eigen::MatrixXd sources = Eigen::MatrixXd::Zero(static_cast<Eigen::Index>(n), columnJoint.size());
    for (std::size_t p = 0; p < samples.centre.size(); ++p) {
        const std::uint32_t* corners = &surface.triangles[3 * samples.triangle[p]];
        if (!seen.sees[p] || !heated[corners[0]])
            continue;
        const double d = std::max(seen.distance[p], minDistance);
        const double share = samples.area[p] / 3 / (d * d);
        const std::uint32_t first = seen.first[p], count = seen.first[p + 1] - first;
        for (int k = 0; k < 3; ++k) {
            massHeat[corners[k]] += share;
            for (std::uint32_t s = first; s < first + count; ++s)
                sources(corners[k], column[bones[seen.chosen[s]].joint]) += share / count;
        }
    }
    for (std::size_t v = 0; v < n; ++v) {
        const auto i = static_cast<Eigen::Index>(v);
        if (overBody[v]) {
            const double d = std::max(bodyNearest[v].distance, minDistance);
            massHeat[i] = mass[i] / (d * d);
        }
        system.coeffRef(i, i) += heated[v] || overBody[v] ? massHeat[i] : 1;
    }
    const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> factors(system);
    binding.times.factorization = SecondsSince(start);
    if (factors.info() != Eigen::Success) {
        binding.problem = "the heat system could not be factorized";
        return binding;
    }
    if (control.Cancelled())
        return Cancelled();
    control.Report(kDoneAfterFactorization);

    // Every joint's heat in one solve; the pieces along one bone take it.
    start = Clock::now();
    Eigen::MatrixXd heat = factors.solve(sources);
    if (control.Cancelled())
        return Cancelled();
    control.Report(kDoneAfterSolves);
    ChooseInfluences(heated, sources, heat, columnJoint, jointParents, influences);
    for (std::size_t v = 0; v < n; ++v)
        if (pieceOf[v] != kNoPiece && roles.role[pieceOf[v]] == PieceRole::OneBone)
            influences[v] = OneJoint(roles.joint[pieceOf[v]]);

    // The pieces over the body: a second solve, with the body's weights as
    // their sources.
    if (std::find(overBody.begin(), overBody.end(), true) != overBody.end()) {
        sources.setZero();
        for (std::size_t v = 0; v < n; ++v) {
            if (!overBody[v])
                continue;
            const VertexInfluences beneath = bodySurface.WeightsAt(bodyNearest[v]);
            for (std::size_t k = 0; k < kMaxInfluences && beneath.weights[k] > 0; ++k)
                sources(static_cast<Eigen::Index>(v), column[beneath.joints[k]]) +=
                    massHeat[static_cast<Eigen::Index>(v)] * beneath.weights[k];
        }
        heat = factors.solve(sources);
        ChooseInfluences(overBody, sources, heat, columnJoint, jointParents, influences);
    }

    // A small piece takes the body's weights at its centre, a vertex in no
    // piece those where the body is nearest to it. Without a body, a piece
    // follows the bone nearest to its centre, and a lone vertex its own
    // nearest bone.
    std::vector<VertexInfluences> pieceInfluences(pieceCount);
    for (std::size_t piece = 0; piece < pieceCount; ++piece)
        if (roles.role[piece] == PieceRole::Small || (roles.role[piece] == PieceRole::Blind && bodySurface.Empty()))
            pieceInfluences[piece] = bodySurface.Empty()
                                         ? OneJoint(bones[NearestSegment(bones, roles.centre[piece])].joint)
                                         : bodySurface.At(roles.centre[piece]);
    for (std::size_t v = 0; v < n; ++v) {
        const std::uint32_t piece = pieceOf[v];
        if (piece == kNoPiece)
            influences[v] = bodySurface.Empty()
                                ? OneJoint(bones[NearestSegment(bones, Point(surface.vertices[v]))].joint)
                                : bodySurface.At(Point(surface.vertices[v]));
        else if (roles.role[piece] == PieceRole::Small || (roles.role[piece] == PieceRole::Blind && bodySurface.Empty()))
            influences[v] = pieceInfluences[piece];
    }

    // Every vertex of the mesh as its place.
    binding.influences.resize(mesh.vertices.size());
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v)
        binding.influences[v] = influences[welded.weldedOf[v]];
    binding.times.solves = SecondsSince(start);
    control.Report(1);
    return binding;
}
