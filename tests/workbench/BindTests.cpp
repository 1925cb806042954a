// Binding a character: the tests' own T-posed characters, opened, fitted
// and bound by the workbench and saved; the saved file read back by the
// tests' own glTF reader and posed by the tests' own skinning.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DocumentReader.h"
#include "ExportReaders.h"
#include "TestCharacters.h"
#include "TestSkinning.h"
#include "WorkbenchRun.h"

namespace {
// At least this share of a body part's vertices have their largest weight
// on the part's own bones.
constexpr double kRegionAgreement = 0.95;
// The left upper arm turned this much: the hand turns with it within
// kRigidTolerance of the height, the rest stays within kStillTolerance.
constexpr double kTurnDegrees = 60;
constexpr double kRigidTolerance = 0.01;
constexpr double kStillTolerance = 0.02;

const Proportions kAverage{"average", 1.75, 1.0, 1.0, false};
const Proportions kTallAndThin{"tall and thin", 1.95, 0.8, 0.9, false};
const Proportions kShortAndWide{"short and wide, with a big head", 1.2, 1.4, 1.6, false};
const Proportions kWithHat{"average, with a hat beside the head", 1.75, 1.0, 1.0, true};

// Each body part's bones: the joints whose weights may move it. The
// collars turn the shoulders, so they count for the torso and the arms; the
// neck's joints for the torso and the head.
const std::map<BodyPart, std::set<std::string>> kPartBones = {
    {BodyPart::Head, {"neckDummy", "neck", "head", "figureHair"}},
    {BodyPart::Torso, {"hip", "abdomen", "chest", "neckDummy", "lCollar", "rCollar"}},
    {BodyPart::LeftArm, {"lCollar", "lShldr", "lForearm", "lHand"}},
    {BodyPart::RightArm, {"rCollar", "rShldr", "rForearm", "rHand"}},
    {BodyPart::LeftLeg, {"lThigh", "lShin", "lFoot"}},
    {BodyPart::RightLeg, {"rThigh", "rShin", "rFoot"}},
    // The hat beside the head sees no bone: it follows the body nearest to
    // it, the head and, under its far side, the left shoulder.
    {BodyPart::Hat, {"neck", "head", "figureHair", "lCollar", "lShldr"}},
};

// The name of the fitted joint nearest a vertex.
std::string NearestJoint(const ReadGltf& saved, const std::array<float, 3>& position)
{
    std::string nearest;
    double best = INFINITY;
    for (const char* name : {"hip", "abdomen", "chest", "neckDummy", "neck", "head", "figureHair", "lCollar", "lShldr",
                             "lForearm", "lHand", "rCollar", "rShldr", "rForearm", "rHand", "lThigh", "lShin", "lFoot",
                             "rThigh", "rShin", "rFoot"}) {
        const ReadJoint* joint = saved.Node(name);
        if (!joint)
            continue;
        double squared = 0;
        for (int a = 0; a < 3; ++a)
            squared += (joint->world[a] - position[a]) * (joint->world[a] - position[a]);
        if (squared < best)
            best = squared, nearest = name;
    }
    return nearest;
}

const char* PartName(BodyPart part)
{
    static const char* const kNames[] = {"head", "torso", "left arm", "right arm", "left leg", "right leg", "hat"};
    return kNames[static_cast<int>(part)];
}

struct BoundCharacter {
    TestCharacter character;
    WorkbenchRun run;
    ReadGltf saved;
    std::string savedText;
};

// Opens the character, fits, binds and saves it as .gltf.
BoundCharacter BindCharacter(const Proportions& proportions, const CaseFolder& folder)
{
    BoundCharacter bound;
    bound.character = MakeCharacter(proportions);
    WriteText(folder / L"character.gltf", CharacterGltf(bound.character));
    bound.run = RunWorkbench({L"--open", folder / L"character.gltf", L"--fit", L"--bind", L"--gltf", folder / L"bound.gltf"});
    if (bound.run.exitCode == 0) {
        bound.savedText = ReadFileText(folder / L"bound.gltf");
        bound.saved = ReadGltfText(bound.savedText);
    }
    return bound;
}
}  // namespace

// Every vertex's weights are valid glTF weights, and the largest weight of
// nearly every vertex of a body part belongs to that part's bones, in every
// proportion; a hat beside the head follows the head. The mesh's own data
// is saved unchanged, and at rest the skin puts it where it was.
TEST(Bind, WeightsFollowTheBodyParts)
{
    for (const Proportions& proportions : {kAverage, kTallAndThin, kShortAndWide, kWithHat}) {
        SCOPED_TRACE(proportions.name);
        CaseFolder folder(L"bind-parts");
        const BoundCharacter bound = BindCharacter(proportions, folder);
        ASSERT_EQ(bound.run.exitCode, 0u) << bound.run.err;
        const std::string bindLine =
            "Bound 1 mesh (" + std::to_string(bound.character.indices.size() / 3) + " triangles) with automatic weights in ";
        EXPECT_NE(bound.run.out.find("\n" + bindLine), std::string::npos) << bound.run.out;
        ASSERT_EQ(bound.saved.meshNodes.size(), 1u);
        const ReadGltf::MeshNode& mesh = bound.saved.meshNodes[0];
        ASSERT_GE(mesh.skin, 0);
        const std::size_t vertices = bound.character.parts.size();
        ASSERT_EQ(mesh.positions.size(), vertices);
        ASSERT_EQ(mesh.joints.size(), vertices);
        ASSERT_EQ(mesh.weights.size(), vertices);
        EXPECT_EQ(0, std::memcmp(mesh.positions.data(), bound.character.positions.data(), vertices * 12));

        const ReadGltf::Skin& skin = bound.saved.skins.at(static_cast<std::size_t>(mesh.skin));
        std::map<BodyPart, std::pair<std::size_t, std::size_t>> agreement;  // part: (agreeing, all)
        std::map<BodyPart, std::map<std::string, std::size_t>> strayed;      // part: joint: vertices
        const double hipHeight = bound.saved.Node("hip")->world[1];
        for (std::size_t v = 0; v < vertices; ++v) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                const float w = mesh.weights[v][k];
                ASSERT_TRUE(std::isfinite(w) && w >= 0) << "vertex " << v;
                ASSERT_LT(mesh.joints[v][k], skin.joints.size());
                if (w == 0) {
                    EXPECT_EQ(mesh.joints[v][k], 0) << "vertex " << v << ": an unused slot names joint 0";
                }
                if (k > 0) {
                    EXPECT_LE(w, mesh.weights[v][k - 1]) << "vertex " << v << ": weights in falling order";
                }
                sum += w;
            }
            ASSERT_NEAR(sum, 1.0f, 2e-7f) << "vertex " << v;
            const std::string& strongest = skin.joints[mesh.joints[v][0]];
            const BodyPart part = bound.character.parts[v];
            auto& [agreeing, all] = agreement[part];
            // Below the pelvis's joint the torso's sides turn with the
            // thighs as well; and a vertex nearer another part's joint
            // than any other joint may turn with it (the shoulders' joints
            // stand inside the chest's sides, the thighs' in the pelvis,
            // and the feet of a thin figure touch).
            const bool pelvis = part == BodyPart::Torso && mesh.positions[v][1] < hipHeight &&
                                (strongest == "lThigh" || strongest == "rThigh");
            const bool nearest = NearestJoint(bound.saved, mesh.positions[v]) == strongest;
            const bool agrees = kPartBones.at(part).count(strongest) > 0 || pelvis || nearest;
            agreeing += agrees;
            ++all;
            if (!agrees)
                ++strayed[part][strongest];
        }
        for (const auto& [part, counts] : agreement) {
            SCOPED_TRACE(PartName(part));
            std::string strays;
            for (const auto& [joint, count] : strayed[part])
                strays += " " + joint + ":" + std::to_string(count);
            EXPECT_GE(static_cast<double>(counts.first) / counts.second, kRegionAgreement)
                << counts.first << " of " << counts.second << " vertices; the others' strongest joints:" << strays;
        }
        EXPECT_EQ(agreement.count(BodyPart::Hat), proportions.hat ? 1u : 0u);

        // At rest the skin leaves every vertex where the file put it.
        const auto rest = Skinned(bound.saved, mesh, RestWorlds(bound.saved));
        double worst = 0;
        for (std::size_t v = 0; v < vertices; ++v)
            worst = std::max(worst, Distance(rest[v], {mesh.positions[v][0], mesh.positions[v][1], mesh.positions[v][2]}));
        EXPECT_LT(worst, 1e-5 * proportions.height);
    }
}

// The left upper arm turned 60 degrees about the view's axis: the left
// hand turns with it, rigidly; the right arm, the head and the legs stay.
TEST(Bind, ATurnedUpperArmTakesTheHandAndLeavesTheRest)
{
    CaseFolder folder(L"bind-pose");
    const BoundCharacter bound = BindCharacter(kAverage, folder);
    ASSERT_EQ(bound.run.exitCode, 0u) << bound.run.err;
    const ReadGltf& gltf = bound.saved;
    const ReadGltf::MeshNode& mesh = gltf.meshNodes.at(0);
    const std::array<double, 3> shoulder = gltf.Node("lShldr")->world;
    const double handX = gltf.Node("lHand")->world[0];
    const Matrix turn = TurnAbout(2, shoulder, kTurnDegrees);

    std::map<std::string, Matrix> posed = RestWorlds(gltf);
    for (const char* moved : {"lShldr", "lForearm", "lHand"})
        posed[moved] = Times(turn, posed[moved]);
    const auto rest = Skinned(gltf, mesh, RestWorlds(gltf));
    const auto turned = Skinned(gltf, mesh, posed);

    const double height = kAverage.height;
    double handWorst = 0, stillWorst = 0;
    std::size_t handVertices = 0;
    for (std::size_t v = 0; v < rest.size(); ++v) {
        const BodyPart part = bound.character.parts[v];
        if (part == BodyPart::LeftArm && rest[v][0] > handX) {
            handWorst = std::max(handWorst, Distance(turned[v], Apply(turn, rest[v])));
            ++handVertices;
        } else if (part == BodyPart::RightArm || part == BodyPart::Head || part == BodyPart::LeftLeg ||
                   part == BodyPart::RightLeg) {
            stillWorst = std::max(stillWorst, Distance(turned[v], rest[v]));
        }
    }
    EXPECT_GT(handVertices, 50u);
    EXPECT_LT(handWorst, kRigidTolerance * height) << "the hand strays from the rigid turn";
    EXPECT_LT(stillWorst, kStillTolerance * height) << "the right arm, head or legs moved";
    char figures[96];
    std::snprintf(figures, sizeof(figures), "hand %.3g, still %.3g", handWorst / height, stillWorst / height);
    RecordProperty("worst_error_share_of_height", figures);
}

// The saved file opens with the same binding (every vertex's joints and
// weights, the mesh at rest where it was), and saving it again writes the
// same file.
TEST(Bind, TheSavedBindingOpensAgainAndSavesUnchanged)
{
    CaseFolder folder(L"bind-again");
    const BoundCharacter bound = BindCharacter(kAverage, folder);
    ASSERT_EQ(bound.run.exitCode, 0u) << bound.run.err;
    const ReadGltf::MeshNode& mesh = bound.saved.meshNodes.at(0);

    Document model;
    std::string reason;
    ASSERT_TRUE(ReadDocumentFile(folder / L"bound.gltf", model, reason)) << reason;
    ASSERT_EQ(model.bindings.size(), 1u);
    ASSERT_EQ(model.bindings[0].parts.size(), 1u);
    const std::vector<VertexInfluences>& read = model.bindings[0].parts[0].influences;
    ASSERT_EQ(read.size(), mesh.joints.size());
    for (std::size_t v = 0; v < read.size(); ++v)
        for (int k = 0; k < 4; ++k) {
            ASSERT_EQ(read[v].joints[k], mesh.joints[v][k]) << "vertex " << v;
            ASSERT_EQ(read[v].weights[k], mesh.weights[v][k]) << "vertex " << v;
        }
    const std::vector<Vector3>& placed = model.meshes.at(0).positions;
    for (std::size_t v = 0; v < placed.size(); ++v)
        ASSERT_NEAR(placed[v].y, mesh.positions[v][1], 1e-5) << "vertex " << v;

    const WorkbenchRun again = RunWorkbench({L"--open", folder / L"bound.gltf", L"--gltf", folder / L"again.gltf"});
    ASSERT_EQ(again.exitCode, 0u) << again.err;
    EXPECT_EQ(ReadFileText(folder / L"again.gltf"), bound.savedText);
}

// Binding with nothing to bind to, or nothing to bind, is refused with a
// message and writes nothing: no skeleton, no mesh, a mesh with primitives
// that cannot carry weights, a file's binding that cannot be redone.
TEST(Bind, NothingToBindIsRefused)
{
    CaseFolder folder(L"bind-refused");
    WriteText(folder / L"character.gltf", CharacterGltf(MakeCharacter(kAverage)));
    // A skeleton and no mesh: the built-in gesture's document.
    const WorkbenchRun skeletonOnly = RunWorkbench({L"--gltf", folder / L"skeleton.gltf"});
    ASSERT_EQ(skeletonOnly.exitCode, 0u) << skeletonOnly.err;

    // A character whose mesh also has a primitive of lines, which cannot
    // carry weights here.
    nlohmann::json withLines = nlohmann::json::parse(CharacterGltf(MakeCharacter(kAverage)));
    withLines["meshes"][0]["primitives"].push_back({{"mode", 1}, {"attributes", {{"POSITION", 0}}}});
    WriteText(folder / L"lines.gltf", withLines.dump());
    // A bound character saved in a pose: its left upper arm turned, so its
    // skin no longer stands at its bind pose.
    const BoundCharacter bound = BindCharacter(kAverage, folder);
    ASSERT_EQ(bound.run.exitCode, 0u) << bound.run.err;
    nlohmann::json posed = nlohmann::json::parse(bound.savedText);
    for (nlohmann::json& node : posed["nodes"])
        if (node.value("name", "") == "lShldr")
            node["rotation"] = {0.0, 0.0, 0.5, 0.8660254037844386};
    WriteText(folder / L"posed.gltf", posed.dump());

    const struct {
        const char* name;
        std::vector<std::wstring> arguments;
        std::string message;
    } kCases[] = {
        {"a mesh with lines", {L"--open", folder / L"lines.gltf", L"--fit", L"--bind"},
         "cannot bind: no mesh could be bound; mesh 0 (node 0) has primitives of points or lines, or of positions "
         "that are not floats, which the workbench does not weigh: not bound"},
        {"a file bound in a pose", {L"--open", folder / L"posed.gltf", L"--bind"},
         "cannot bind: no mesh could be bound; mesh 0 (node 0) stays bound as the file has it: its joints do not "
         "stand where its skin binds them (a file saved in a pose)"},
        {"a mesh and no skeleton", {L"--open", folder / L"character.gltf", L"--bind"},
         "cannot bind: the document has no skeleton to bind to: fit one first (Rig > Fit skeleton)"},
        {"a skeleton and no mesh", {L"--open", folder / L"skeleton.gltf", L"--bind"},
         "cannot bind: the document has no mesh to bind"},
    };
    for (const auto& refused : kCases) {
        SCOPED_TRACE(refused.name);
        std::vector<std::wstring> arguments = refused.arguments;
        arguments.insert(arguments.end(), {L"--gltf", folder / L"out.gltf"});
        const WorkbenchRun run = RunWorkbench(arguments);
        EXPECT_EQ(run.exitCode, 2u);
        EXPECT_EQ(run.err, "workbench: " + refused.message + "\n");
        EXPECT_EQ(GetFileAttributesW((folder / L"out.gltf").c_str()), INVALID_FILE_ATTRIBUTES);
    }
}

// Unbinding a mesh that another node shows under a skin of its own, which
// stays (that node's own transform moves it, which its skin ignores: the
// workbench cannot redo such a binding): the unbound node gets a copy of
// the mesh without influences, the same accessors, and the other node keeps
// the mesh with its JOINTS_0 and WEIGHTS_0, so that no skin and mesh
// disagree. The file goes beside the workbench (bound/unbound-shared.gltf)
// for the glTF validator's test; a mesh both nodes unbind is stripped once.
TEST(Bind, UnbindingASharedMeshLeavesAValidFile)
{
    const std::wstring folder = TestProgramDirectory() + L"bound";
    CreateDirectoryW(folder.c_str(), nullptr);
    CaseFolder work(L"bind-unbind-shared");
    const BoundCharacter bound = BindCharacter(kAverage, work);
    ASSERT_EQ(bound.run.exitCode, 0u) << bound.run.err;
    nlohmann::json shared = nlohmann::json::parse(bound.savedText);
    std::size_t meshNode = 0;
    while (!shared["nodes"][meshNode].contains("mesh"))
        ++meshNode;
    nlohmann::json copy = shared["nodes"][meshNode];
    copy["name"] = "Copy";
    copy["translation"] = {0.5, 0.0, 0.0};
    shared["skins"].push_back(shared["skins"][copy["skin"].get<std::size_t>()]);
    copy["skin"] = shared["skins"].size() - 1;
    shared["nodes"].push_back(copy);
    shared["scenes"][0]["nodes"].push_back(shared["nodes"].size() - 1);
    WriteText(work / L"shared.gltf", shared.dump());

    const WorkbenchRun run =
        RunWorkbench({L"--open", work / L"shared.gltf", L"--unbind", L"--gltf", folder + L"\\unbound-shared.gltf"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(run.out.find("\nUnbound 1 mesh\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.err, "workbench: node " + std::to_string(shared["nodes"].size() - 1) +
                           "'s mesh stays bound as the file has it: its skin places it elsewhere than its node's own "
                           "transform does\n");
    const nlohmann::json saved = nlohmann::json::parse(ReadFileText(folder + L"\\unbound-shared.gltf"));
    const nlohmann::json& unbound = saved["nodes"][meshNode];
    const nlohmann::json& kept = saved["nodes"][shared["nodes"].size() - 1];
    EXPECT_FALSE(unbound.contains("skin"));
    ASSERT_TRUE(kept.contains("skin"));
    const std::size_t keptMesh = kept["mesh"].get<std::size_t>(), unboundMesh = unbound["mesh"].get<std::size_t>();
    ASSERT_NE(unboundMesh, keptMesh);
    const nlohmann::json& keptAttributes = saved["meshes"][keptMesh]["primitives"][0]["attributes"];
    const nlohmann::json& unboundAttributes = saved["meshes"][unboundMesh]["primitives"][0]["attributes"];
    EXPECT_EQ(keptAttributes, shared["meshes"][keptMesh]["primitives"][0]["attributes"]);
    EXPECT_FALSE(unboundAttributes.contains("JOINTS_0"));
    EXPECT_FALSE(unboundAttributes.contains("WEIGHTS_0"));
    EXPECT_EQ(unboundAttributes["POSITION"], keptAttributes["POSITION"]);

    // Both nodes unbound (the copy's own transform gone): the one mesh,
    // stripped, and no copy.
    shared["nodes"].back().erase("translation");
    WriteText(work / L"both.gltf", shared.dump());
    const WorkbenchRun both = RunWorkbench({L"--open", work / L"both.gltf", L"--unbind", L"--gltf", work / L"both-out.gltf"});
    ASSERT_EQ(both.exitCode, 0u) << both.err;
    EXPECT_NE(both.out.find("\nUnbound 2 meshes\n"), std::string::npos) << both.out;
    const nlohmann::json bothSaved = nlohmann::json::parse(ReadFileText(work / L"both-out.gltf"));
    EXPECT_EQ(bothSaved["meshes"].size(), shared["meshes"].size());
    for (const nlohmann::json& node : bothSaved["nodes"])
        EXPECT_FALSE(node.contains("skin"));
    EXPECT_FALSE(bothSaved["meshes"][keptMesh]["primitives"][0]["attributes"].contains("JOINTS_0"));
}

// Unbinding and binding again gives the very same weights, byte for byte:
// in one run (--unbind --bind), and through a file saved unbound.
TEST(Bind, RebindingAfterUnbindingGivesTheSameWeights)
{
    CaseFolder folder(L"bind-rebind");
    const BoundCharacter bound = BindCharacter(kAverage, folder);
    ASSERT_EQ(bound.run.exitCode, 0u) << bound.run.err;
    const WorkbenchRun again = RunWorkbench(
        {L"--open", folder / L"bound.gltf", L"--unbind", L"--bind", L"--gltf", folder / L"again.gltf"});
    ASSERT_EQ(again.exitCode, 0u) << again.err;
    const WorkbenchRun unbound =
        RunWorkbench({L"--open", folder / L"bound.gltf", L"--unbind", L"--gltf", folder / L"unbound.gltf"});
    ASSERT_EQ(unbound.exitCode, 0u) << unbound.err;
    const WorkbenchRun rebound =
        RunWorkbench({L"--open", folder / L"unbound.gltf", L"--bind", L"--gltf", folder / L"rebound.gltf"});
    ASSERT_EQ(rebound.exitCode, 0u) << rebound.err;
    const ReadGltf::MeshNode& first = bound.saved.meshNodes.at(0);
    for (const wchar_t* name : {L"again.gltf", L"rebound.gltf"}) {
        SCOPED_TRACE(std::string(name, name + std::wcslen(name)));
        const ReadGltf saved = ReadGltfText(ReadFileText(folder / name));
        const ReadGltf::MeshNode& mesh = saved.meshNodes.at(0);
        ASSERT_EQ(mesh.joints.size(), first.joints.size());
        EXPECT_EQ(0, std::memcmp(mesh.joints.data(), first.joints.data(), first.joints.size() * 8));
        EXPECT_EQ(0, std::memcmp(mesh.weights.data(), first.weights.data(), first.weights.size() * 16));
    }
}

// The character with a hat, bound and saved as .gltf and .glb beside the
// workbench (bound/), for the glTF validator's test to read.
TEST(Bind, FilesForTheValidator)
{
    const std::wstring folder = TestProgramDirectory() + L"bound";
    CreateDirectoryW(folder.c_str(), nullptr);
    WriteText(folder + L"\\character.gltf", CharacterGltf(MakeCharacter(kWithHat)));
    const WorkbenchRun run = RunWorkbench({L"--open", folder + L"\\character.gltf", L"--fit", L"--bind", L"--gltf",
                                           folder + L"\\bound.gltf", L"--glb", folder + L"\\bound.glb"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_NE(ReadFileText(folder + L"\\bound.glb"), "");
}

// A mesh whose node is moved: bound and saved, its skin puts it at rest
// where its node put it before (glTF ignores a skinned mesh node's own
// transform, so the inverse bind matrices carry it).
TEST(Bind, AMovedMeshStaysWhereItsNodePutIt)
{
    CaseFolder folder(L"bind-moved");
    const TestCharacter character = MakeCharacter(kAverage);
    std::string text = CharacterGltf(character);
    const std::string named = "\"name\":\"Character\"";
    ASSERT_NE(text.find(named), std::string::npos);
    text.replace(text.find(named), named.size(), named + ",\"translation\":[2.0,0.0,0.5]");
    WriteText(folder / L"moved.gltf", text);
    const WorkbenchRun run =
        RunWorkbench({L"--open", folder / L"moved.gltf", L"--fit", L"--bind", L"--gltf", folder / L"bound.gltf"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const ReadGltf saved = ReadGltfText(ReadFileText(folder / L"bound.gltf"));
    const ReadGltf::MeshNode& mesh = saved.meshNodes.at(0);
    const auto rest = Skinned(saved, mesh, RestWorlds(saved));
    double worst = 0;
    for (std::size_t v = 0; v < rest.size(); ++v)
        worst = std::max(worst, Distance(rest[v], {mesh.positions[v][0] + 2.0, mesh.positions[v][1],
                                                   mesh.positions[v][2] + 0.5}));
    EXPECT_LT(worst, 1e-5 * kAverage.height);
}

// Flaws the surface's Laplacian must survive: a vertex of no triangle, a
// triangle of no area and an edge of three triangles. The mesh is still
// bound, every vertex with valid weights.
TEST(Bind, AFlawedMeshIsStillBound)
{
    CaseFolder folder(L"bind-flawed");
    TestCharacter character = MakeCharacter(kAverage);
    const std::uint32_t first = static_cast<std::uint32_t>(character.parts.size());
    // The isolated vertex in the chest; three vertices on one line by the
    // hip; a fin on the first triangle's first edge, sticking out.
    const std::array<float, 3> added[] = {{0.0f, 1.3f, 0.0f}, {0.0f, 0.9f, 0.0f}, {0.01f, 0.9f, 0.0f},
                                          {0.02f, 0.9f, 0.0f}};
    for (const auto& p : added) {
        character.positions.insert(character.positions.end(), p.begin(), p.end());
        character.parts.push_back(BodyPart::Torso);
    }
    const std::uint32_t a = character.indices[0], b = character.indices[1];
    const std::array<float, 3> fin = {character.positions[3 * a] + 0.01f, character.positions[3 * a + 1],
                                      character.positions[3 * a + 2] + 0.05f};
    character.positions.insert(character.positions.end(), fin.begin(), fin.end());
    character.parts.push_back(character.parts[a]);
    character.indices.insert(character.indices.end(), {first + 1, first + 2, first + 3, a, b, first + 4});
    WriteText(folder / L"flawed.gltf", CharacterGltf(character));

    const WorkbenchRun run =
        RunWorkbench({L"--open", folder / L"flawed.gltf", L"--fit", L"--bind", L"--gltf", folder / L"bound.gltf"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    const ReadGltf saved = ReadGltfText(ReadFileText(folder / L"bound.gltf"));
    const ReadGltf::MeshNode& mesh = saved.meshNodes.at(0);
    ASSERT_EQ(mesh.weights.size(), character.parts.size());
    for (std::size_t v = 0; v < mesh.weights.size(); ++v) {
        float sum = 0;
        for (float w : mesh.weights[v]) {
            ASSERT_TRUE(std::isfinite(w) && w >= 0) << "vertex " << v;
            sum += w;
        }
        ASSERT_NEAR(sum, 1.0f, 2e-7f) << "vertex " << v;
    }
    // The isolated vertex in the chest takes the weights of the surface
    // nearest to it: a bone of the torso's is the heaviest.
    const ReadGltf::Skin& skin = saved.skins.at(static_cast<std::size_t>(mesh.skin));
    EXPECT_TRUE(kPartBones.at(BodyPart::Torso).count(skin.joints.at(mesh.joints[first][0])))
        << skin.joints.at(mesh.joints[first][0]);
}
