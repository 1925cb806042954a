// How long binding takes and the memory it needs: every artist's character
// beside the project (../shared/characters), with the tool's skeleton placed
// on the artist's joints, and the tests' humanoid in fine voxels, about
// 100,000 and 200,000 triangles, each stage's time (the fastest of a few
// tries) and the peak memory. Goal: 100,000 triangles bound in at most 1 s,
// within 300 MB, on one core.
//
//   build-support/wine-run --arch x86_64 build/x86_64/wine-prefix build/x86_64/bin/rig_bench.exe

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ArtistJointRig.h"
#include "CharacterBinding.h"
#include "BenchMemory.h"
#include "DocumentReader.h"
#include "TestCharacters.h"

namespace {
std::vector<RigJoint> Skeleton(const std::vector<RigPoint>& places)
{
    std::vector<RigJoint> joints;
    for (std::size_t j = 0; j < kToolJoints.size(); ++j)
        joints.push_back({Vector3(static_cast<float>(places[j][0]), static_cast<float>(places[j][1]),
                                  static_cast<float>(places[j][2])),
                          kToolJoints[j].parent});
    return joints;
}

// Each character is bound this many times and the fastest counts: the
// machine is shared, and a few milliseconds of someone else's work would
// swamp a small character's figures.
constexpr int kTries = 5;

double Total(const BoneHeatTimes& t)
{
    return t.laplacian + t.visibility + t.factorization + t.solves;
}

// Binds and prints one line of figures; the peak memory is the process's
// so far, so the characters go from the smallest to the largest.
void Bind(const std::string& name, const std::vector<TriangleMesh>& meshes, const std::vector<RigJoint>& joints)
{
    std::size_t triangles = 0, vertices = 0;
    for (const TriangleMesh& mesh : meshes)
        triangles += mesh.TriangleCount(), vertices += mesh.vertices.size();
    CharacterBinding binding = BindCharacter(meshes, joints);
    for (int attempt = 1; attempt < kTries; ++attempt) {
        CharacterBinding again = BindCharacter(meshes, joints);
        if (Total(again.times) < Total(binding.times))
            binding = std::move(again);
    }
    const BoneHeatTimes& t = binding.times;
    const double total = Total(t);
    std::printf("%-22s %7zu triangles %7zu vertices: %s%.3f s (%.2f s per 100,000 triangles), peak %.1f MB\n",
                name.c_str(), triangles, vertices, binding.problem.empty() ? "" : (binding.problem + "; ").c_str(),
                total, total * 100000 / triangles, Megabytes(PeakWorkingSet()));
    std::printf("%-22s   surface %.3f s, visibility %.3f s, factorization %.3f s, solves %.3f s\n", "",
                t.laplacian, t.visibility, t.factorization, t.solves);
}

void BindSharedCharacter(const std::string& name)
{
    const std::string folder = TARSIVEN_SHARED_CHARACTERS;
    std::ifstream jsonFile(folder + "/" + name + ".json");
    const nlohmann::json json = nlohmann::json::parse(jsonFile, nullptr, false);
    Document model;
    std::string reason;
    const std::string glb = folder + "/" + name + ".glb";
    if (json.is_discarded() || !ReadDocumentFile(std::wstring(glb.begin(), glb.end()), model, reason)) {
        std::printf("%-22s cannot be read: %s\n", name.c_str(), reason.c_str());
        return;
    }
    std::map<std::string, RigPoint> artist;
    for (const auto& joint : json.at("joints").items())
        artist[joint.key()] = {joint.value().at(0).get<double>(), joint.value().at(1).get<double>(),
                               joint.value().at(2).get<double>()};
    std::vector<TriangleMesh> meshes;
    for (const MeshPart& part : model.meshes)
        meshes.push_back({part.positions, part.triangles});
    Bind(name, meshes, Skeleton(ToolJointsOnArtistJoints(artist, json.at("height").get<double>())));
}

void BindFigure(int voxelsTall)
{
    Proportions proportions{"average", 1.75, 1.0, 1.0, false};
    proportions.voxelsTall = voxelsTall;
    const TestCharacter character = MakeCharacter(proportions);
    TriangleMesh mesh;
    for (std::size_t i = 0; i < character.positions.size(); i += 3)
        mesh.vertices.emplace_back(character.positions[i], character.positions[i + 1], character.positions[i + 2]);
    mesh.triangles = character.indices;
    std::vector<RigPoint> places;
    for (const ToolJoint& joint : kToolJoints)
        places.push_back(character.joints.at(joint.name));
    Bind("figure, " + std::to_string(voxelsTall) + " voxels tall", {mesh}, Skeleton(places));
}
}  // namespace

int main()
{
    for (const char* name : {"male_base_mesh", "cesium_man", "kaykit_mage", "kaykit_knight", "robot_expressive"})
        BindSharedCharacter(name);
    for (int voxelsTall : {242, 340})
        BindFigure(voxelsTall);
    return 0;
}
