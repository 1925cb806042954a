// How long bone heat takes to bind a character to its skeleton, stage by
// stage, and the memory it needs: the tests' humanoid in fine voxels, about
// 100,000 and about 200,000 triangles. Goal: 100,000 triangles bound in at
// most 1 s, within 300 MB.
//
//   build-support/wine-run --arch x86_64 build/x86_64/wine-prefix build/x86_64/bin/rig_bench.exe

#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BoneHeat.h"
#include "SkeletonSegments.h"
#include "TestCharacters.h"

namespace {
// The tool's 21 joints, each with its parent (the hip is the root).
const std::pair<const char*, const char*> kHierarchy[] = {
    {"hip", nullptr},          {"abdomen", "hip"},        {"chest", "abdomen"},    {"neckDummy", "chest"},
    {"lCollar", "chest"},      {"lShldr", "lCollar"},     {"lForearm", "lShldr"},  {"lHand", "lForearm"},
    {"rCollar", "chest"},      {"rShldr", "rCollar"},     {"rForearm", "rShldr"},  {"rHand", "rForearm"},
    {"neck", "neckDummy"},     {"head", "neck"},          {"figureHair", "head"},  {"lThigh", "hip"},
    {"lShin", "lThigh"},       {"lFoot", "lShin"},        {"rThigh", "hip"},       {"rShin", "rThigh"},
    {"rFoot", "rShin"},
};

std::vector<RigJoint> Skeleton(const TestCharacter& character)
{
    std::vector<std::string> names;
    for (const auto& joint : kHierarchy)
        names.push_back(joint.first);
    std::vector<RigJoint> joints;
    for (const auto& joint : kHierarchy) {
        const std::array<double, 3>& at = character.joints.at(joint.first);
        RigJoint rig;
        rig.position = Vector3(static_cast<float>(at[0]), static_cast<float>(at[1]), static_cast<float>(at[2]));
        for (std::size_t p = 0; joint.second && p < names.size(); ++p)
            if (names[p] == joint.second)
                rig.parent = static_cast<int>(p);
        joints.push_back(rig);
    }
    return joints;
}

double Megabytes(SIZE_T bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void PrintPeakMemory(const char* when)
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)))
        std::printf("  peak memory %s: working set %.1f MB, committed %.1f MB\n", when,
                    Megabytes(counters.PeakWorkingSetSize), Megabytes(counters.PeakPagefileUsage));
}

void Bind(int voxelsTall)
{
    Proportions proportions{"average", 1.75, 1.0, 1.0, false};
    proportions.voxelsTall = voxelsTall;
    const TestCharacter character = MakeCharacter(proportions);
    TriangleMesh mesh;
    for (std::size_t i = 0; i < character.positions.size(); i += 3)
        mesh.vertices.emplace_back(character.positions[i], character.positions[i + 1], character.positions[i + 2]);
    mesh.triangles = character.indices;
    const std::vector<RigJoint> joints = Skeleton(character);
    const std::vector<BoneSegment> bones = SkeletonSegments(joints, mesh);

    std::printf("character of %d voxels' height: %zu triangles, %zu vertices, %zu segments\n", voxelsTall,
                mesh.TriangleCount(), mesh.vertices.size(), bones.size());
    PrintPeakMemory("before binding");
    const BoneHeatBinding binding = BindByBoneHeat(mesh, bones, joints.size());
    const BoneHeatTimes& t = binding.times;
    if (!binding.problem.empty())
        std::printf("  problem: %s\n", binding.problem.c_str());
    std::printf("  laplacian %.3f s, visibility %.3f s, factorization %.3f s, solves %.3f s: total %.3f s\n",
                t.laplacian, t.visibility, t.factorization, t.solves,
                t.laplacian + t.visibility + t.factorization + t.solves);
    PrintPeakMemory("after binding");
}
}  // namespace

int main()
{
    // The smaller first: the process's peak after it is its own.
    const int kVoxelsTall[] = {242, 340};
    for (int voxelsTall : kVoxelsTall)
        Bind(voxelsTall);
    return 0;
}
