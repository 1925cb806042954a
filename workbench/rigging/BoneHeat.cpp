#include "BoneHeat.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <Eigen/SparseCholesky>

#include "BoneVisibility.h"
#include "CotangentLaplacian.h"
#include "InfluenceChoice.h"
#include "SolveTogether.h"
#include "TriangleTree.h"

namespace {
// A vertex nearer a bone than this share of the mesh's size counts as this
// near: its H stays finite and it still feels its neighbours a little.
constexpr double kMinDistance = 1e-3;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Why the input cannot be bound at all, or empty.
std::string InputProblem(const TriangleMesh& mesh, const std::vector<BoneSegment>& bones, std::size_t jointCount)
{
    if (bones.empty())
        return "no bones to bind to";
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

}  // namespace

BoneHeatBinding BindByBoneHeat(const TriangleMesh& mesh, const std::vector<BoneSegment>& bones,
                               std::size_t jointCount)
{
    BoneHeatBinding binding;
    binding.problem = InputProblem(mesh, bones, jointCount);
    if (!binding.problem.empty() || mesh.vertices.empty())
        return binding;
    const std::size_t n = mesh.vertices.size();
    const double size = MeshSize(mesh);

    Clock::time_point start = Clock::now();
    Eigen::VectorXd mass;
    // Becomes the heat system's matrix below, in place.
    Eigen::SparseMatrix<double> system = CotangentLaplacian(mesh, mass);
    // A vertex without mass is in no triangle of area: it has no surface to
    // spread heat over, and takes its nearest bone.
    std::vector<bool> onSurface(n);
    for (std::size_t v = 0; v < n; ++v)
        onSurface[v] = mass[v] > 0;
    binding.times.laplacian = SecondsSince(start);

    start = Clock::now();
    const TriangleTree tree(mesh);
    SeenBones seen = NearestSeenBones(mesh, tree, bones, onSurface, size);
    ChooseForUnseenPieces(mesh, bones, seen);
    binding.times.visibility = SecondsSince(start);

    // (L + M H) w_j = M H p_j. A vertex off the surface keeps a row of its
    // own (1 on the diagonal, nothing on the right): its heat is 0.
    start = Clock::now();
    const double minDistance = kMinDistance * size;
    Eigen::VectorXd massHeat(n);
    for (std::size_t v = 0; v < n; ++v) {
        const auto i = static_cast<Eigen::Index>(v);
        const double d = std::max(seen.distance[v], minDistance);
        massHeat[i] = onSurface[v] ? mass[i] / (d * d) : 0;
        system.coeffRef(i, i) += onSurface[v] ? massHeat[i] : 1;
    }
    const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> factors(system);
    binding.times.factorization = SecondsSince(start);
    if (factors.info() != Eigen::Success) {
        binding.problem = "the heat system could not be factorized";
        return binding;
    }

    // One column per joint that has a segment.
    start = Clock::now();
    std::vector<int> column(jointCount, -1);
    std::vector<std::uint16_t> columnJoint;
    for (const BoneSegment& bone : bones)
        if (column[bone.joint] < 0) {
            column[bone.joint] = static_cast<int>(columnJoint.size());
            columnJoint.push_back(bone.joint);
        }
    RowMajorMatrix heat = RowMajorMatrix::Zero(static_cast<Eigen::Index>(n), columnJoint.size());
    for (std::size_t v = 0; v < n; ++v) {
        const std::uint32_t first = seen.first[v], count = seen.first[v + 1] - first;
        for (std::uint32_t k = first; k < first + count; ++k)
            heat(v, column[bones[seen.chosen[k]].joint]) += massHeat[v] / count;
    }
    SolveTogether(factors, heat);
    binding.influences.resize(n);
    std::vector<JointHeat> heats;
    for (std::size_t v = 0; v < n; ++v) {
        heats.clear();
        for (std::size_t c = 0; c < columnJoint.size(); ++c)
            heats.push_back({columnJoint[c], heat(v, c)});
        binding.influences[v] = StrongestInfluences(heats, bones[seen.chosen[seen.first[v]]].joint);
    }
    binding.times.solves = SecondsSince(start);
    return binding;
}
