// How long the fit of a humanoid skeleton takes (FitHumanoid: the body's
// solid, its shape and its joints, from every triangle of the scene) and
// the memory it needs: every artist's character beside the project
// (../shared/characters), the widest of them split into 50,000 and 200,000
// triangles, and the tests' own humanoid in fine voxels, about 100,000 and
// 500,000 triangles, and the first split into 1.6 million. Goals: 100,000 triangles in at
// most 1 s and 500,000 in at most 2 s on one core, within 300 MB.
//
//   build-support/wine-run --arch x86_64 build/x86_64/wine-prefix build/x86_64/bin/fit_bench.exe

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchMemory.h"
#include "DocumentReader.h"
#include "DocumentSkeletons.h"
#include "HumanoidFit.h"
#include "SubstituteHost.h"
#include "TestCharacters.h"

namespace {
SIZE_T WorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) ? counters.WorkingSetSize : 0;
}

// Fits the mesh in the front view and prints the time and the memory.
void Fit(const std::string& name, const TriangleMesh& mesh)
{
    const SIZE_T before = WorkingSet();
    const auto start = std::chrono::steady_clock::now();
    const HumanoidFit fit = FitHumanoid(mesh, Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, 1));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-34s %9zu triangles  %6.3f s  peak working set %6.1f MB (%.1f MB before)%s%s\n", name.c_str(),
                mesh.TriangleCount(), seconds, Megabytes(PeakWorkingSet()), Megabytes(before),
                fit.problem.empty() ? "" : "  problem: ", fit.problem.c_str());
}

TriangleMesh CharacterMesh(const TestCharacter& character)
{
    TriangleMesh mesh;
    for (std::size_t i = 0; i < character.positions.size(); i += 3)
        mesh.vertices.emplace_back(character.positions[i], character.positions[i + 1], character.positions[i + 2]);
    mesh.triangles = character.indices;
    return mesh;
}

// Each triangle split into four at its edges' middles (edges not shared:
// the surface keeps its shape and its solid).
TriangleMesh Subdivided(const TriangleMesh& mesh)
{
    TriangleMesh finer;
    finer.vertices = mesh.vertices;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        const std::uint32_t a = mesh.triangles[3 * t], b = mesh.triangles[3 * t + 1], c = mesh.triangles[3 * t + 2];
        auto middle = [&](std::uint32_t p, std::uint32_t q) {
            const Vector3& u = mesh.vertices[p];
            const Vector3& v = mesh.vertices[q];
            finer.vertices.emplace_back((u.x + v.x) / 2, (u.y + v.y) / 2, (u.z + v.z) / 2);
            return static_cast<std::uint32_t>(finer.vertices.size() - 1);
        };
        const std::uint32_t ab = middle(a, b), bc = middle(b, c), ca = middle(c, a);
        finer.triangles.insert(finer.triangles.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
    }
    return finer;
}
}  // namespace

int main()
{
    std::printf("Fitting a skeleton (goals: 100,000 triangles in 1 s, 500,000 in 2 s, within 300 MB)\n");
    for (const char* name : {"cesium_man", "kaykit_knight", "kaykit_mage", "male_base_mesh", "robot_expressive"}) {
        const std::string path = std::string(TARSIVEN_SHARED_CHARACTERS) + "\\" + name + ".glb";
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Document document;
        std::string reason;
        if (bytes.empty() || !ReadDocumentBytes(bytes, L"", document, reason)) {
            std::printf("%-34s not read: %s\n", name, bytes.empty() ? "no such file" : reason.c_str());
            continue;
        }
        SubstituteHost host;
        CreateSkeletons(document, host);
        Fit(name, document.Triangles());
        // The widest of them (the most cells) in finer triangles too.
        if (std::string(name) == "robot_expressive") {
            const TriangleMesh finer = Subdivided(Subdivided(document.Triangles()));
            Fit(std::string(name) + ", each triangle in 16", finer);
            Fit(std::string(name) + ", each triangle in 64", Subdivided(finer));
        }
    }
    // The tests' character, the smaller first: the process's peak after it is its own.
    Proportions proportions{"average", 1.75, 1.0, 1.0, false};
    proportions.voxelsTall = 242;
    const TriangleMesh hundredThousand = CharacterMesh(MakeCharacter(proportions));
    Fit("the tests' character, fine", hundredThousand);
    proportions.voxelsTall = 541;
    Fit("the tests' character, finer", CharacterMesh(MakeCharacter(proportions)));
    Fit("the fine one, each triangle in 16", Subdivided(Subdivided(hundredThousand)));
    return 0;
}
