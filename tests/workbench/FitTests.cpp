// Fitting a skeleton to a character: the tests' own T-posed characters in
// three proportions, opened and fitted by the workbench; every joint inside
// the mesh and near the character's own joint.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <array>
#include <map>

#include "Document.h"
#include "DocumentReader.h"
#include "DocumentSkeletons.h"
#include "ExportReaders.h"
#include "SkeletonFit.h"
#include "TestCharacters.h"
#include "ToolModule.h"
#include "WorkbenchRun.h"

namespace {
// The fit's goal: every joint within this share of the character's height
// of the character's own joint.
constexpr double kJointTolerance = 0.04;

const Proportions kAverage{"average", 1.75, 1.0, 1.0, false};
const Proportions kTallAndThin{"tall and thin", 1.95, 0.8, 0.9, false};
const Proportions kShortAndWide{"short and wide, with a big head", 1.2, 1.4, 1.6, false};

// Each bone's world position from the report's tree: "  name  id N  offset (...)  world (x, y, z)".
std::map<std::string, std::array<double, 3>> TreeJoints(const std::string& report)
{
    std::map<std::string, std::array<double, 3>> joints;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t world = line.find("world (");
        if (world == std::string::npos)
            continue;
        std::istringstream words(line);
        std::string name;
        words >> name;
        std::array<double, 3> at{};
        if (std::sscanf(line.c_str() + world, "world (%lf, %lf, %lf)", &at[0], &at[1], &at[2]) == 3)
            joints[name] = at;
    }
    return joints;
}

double Distance(const std::array<double, 3>& a, const std::array<double, 3>& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

std::string FitRun(const TestCharacter& character, const std::wstring& name, WorkbenchRun& run)
{
    const std::wstring path = ScratchDirectory() + L"\\" + name + L".gltf";
    WriteText(path, CharacterGltf(character));
    run = RunWorkbench({L"--open", path, L"--fit"});
    return run.out;
}
}  // namespace

// Every joint of the fitted skeleton lies inside the character and within
// the goal's distance of the character's own joint, in every proportion.
TEST(Fit, JointsLandInsideTheCharacterNearItsOwnJoints)
{
    for (const Proportions& proportions : {kAverage, kTallAndThin, kShortAndWide}) {
        SCOPED_TRACE(proportions.name);
        const TestCharacter character = MakeCharacter(proportions);
        WorkbenchRun run;
        FitRun(character, L"character", run);
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(run.err, "");
        const auto fitted = TreeJoints(run.out);
        ASSERT_EQ(fitted.size(), 21u) << run.out;
        double worst = 0;
        std::string worstJoint;
        for (const auto& own : character.joints) {
            const auto found = fitted.find(own.first);
            ASSERT_NE(found, fitted.end()) << own.first;
            const double off = Distance(found->second, own.second) / character.height;
            if (off > worst)
                worst = off, worstJoint = own.first;
            EXPECT_LE(off, kJointTolerance) << own.first;
            EXPECT_TRUE(character.Inside(found->second)) << own.first << " lies outside the mesh";
        }
        std::printf("fit, %s: worst joint %s at %.2f%% of the height\n", proportions.name, worstJoint.c_str(),
                    100 * worst);
    }
}

// A hat floating beside the head is a piece of its own: it changes no joint.
TEST(Fit, AHatBesideTheHeadChangesNoJoint)
{
    Proportions withHat = kAverage;
    withHat.hat = true;
    WorkbenchRun plain, hatted;
    FitRun(MakeCharacter(kAverage), L"plain", plain);
    FitRun(MakeCharacter(withHat), L"hatted", hatted);
    ASSERT_EQ(plain.exitCode, 0u) << plain.err;
    ASSERT_EQ(hatted.exitCode, 0u) << hatted.err;
    EXPECT_EQ(TreeJoints(hatted.out), TreeJoints(plain.out));
}

// The fit is one step of the undo history: undo takes the whole skeleton
// away, redo gives it back bit for bit.
TEST(Fit, IsOneUndoStep)
{
    Document document;
    std::string reason;
    ASSERT_TRUE(ReadDocumentBytes(CharacterGltf(MakeCharacter(kAverage)), L"", document, reason)) << reason;
    SubstituteHost host;
    CreateSkeletons(document, host);
    ToolModule module(TestProgramDirectory() + L"Tarsiven.DLL");
    IVisualPlugin& tool = module.Tool();
    ASSERT_EQ(tool.Attach(&host.document, &host.views), S_OK);
    const FitOutcome outcome = FitSkeleton(tool, host, 0, 0, document.Triangles());
    tool.Detach();
    ASSERT_TRUE(outcome.fitted) << outcome.problem;
    auto snapshot = [&host] {
        std::string bytes;
        for (const auto& bone : host.document.skeleton.Bones())
            bytes += bone->boneName + std::to_string(bone->id) +
                     std::string(reinterpret_cast<const char*>(bone->local.m), sizeof(bone->local.m));
        return bytes;
    };
    const std::string fitted = snapshot();
    EXPECT_EQ(host.document.undo.UndoCount(), 1u);
    ASSERT_TRUE(host.document.undo.Undo());
    EXPECT_TRUE(host.document.skeleton.Bones().empty());
    ASSERT_TRUE(host.document.undo.Redo());
    EXPECT_EQ(snapshot(), fitted);
}

// What cannot be fitted is refused with a message, and nothing is made.
TEST(Fit, WhatCannotBeFittedIsRefused)
{
    const std::wstring empty = ScratchDirectory() + L"\\no-mesh.gltf";
    WriteText(empty, "{\"asset\":{\"version\":\"2.0\"}}");
    const WorkbenchRun noMesh = RunWorkbench({L"--open", empty, L"--fit"});
    EXPECT_EQ(noMesh.exitCode, 2u);
    EXPECT_EQ(noMesh.err, "workbench: cannot fit a skeleton: the document has no mesh to fit a skeleton to\n");
    const std::wstring character = ScratchDirectory() + L"\\side.gltf";
    WriteText(character, CharacterGltf(MakeCharacter(kAverage)));
    const WorkbenchRun side = RunWorkbench({L"--open", character, L"--fit", L"--view-type", L"2"});
    EXPECT_EQ(side.exitCode, 2u);
    EXPECT_EQ(side.err, "workbench: cannot fit a skeleton: a skeleton is fitted in the front or back view (the tool "
                        "measures its box along x and y)\n");
}

namespace {
// The character's triangles moved and scaled: each position times `scale`, plus `offset`.
TriangleMesh Placed(const TestCharacter& character, double scale, const std::array<double, 3>& offset)
{
    TriangleMesh mesh;
    for (std::size_t i = 0; i < character.positions.size(); i += 3)
        mesh.vertices.emplace_back(static_cast<float>(character.positions[i] * scale + offset[0]),
                                   static_cast<float>(character.positions[i + 1] * scale + offset[1]),
                                   static_cast<float>(character.positions[i + 2] * scale + offset[2]));
    mesh.triangles = character.indices;
    return mesh;
}

struct FittedHost {
    SubstituteHost host;
    FitOutcome outcome;
    // The fitted bones' joints, by name.
    std::map<std::string, std::array<double, 3>> Joints() const
    {
        std::map<std::string, std::array<double, 3>> joints;
        for (const auto& bone : host.document.skeleton.Bones()) {
            const Vector3 joint = bone->Joint();
            joints[bone->boneName] = {joint.x, joint.y, joint.z};
        }
        return joints;
    }
};

void FitInProcess(const TriangleMesh& mesh, FittedHost& fitted)
{
    ToolModule module(TestProgramDirectory() + L"Tarsiven.DLL");
    IVisualPlugin& tool = module.Tool();
    tool.Attach(&fitted.host.document, &fitted.host.views);
    fitted.outcome = FitSkeleton(tool, fitted.host, 0, 0, mesh);
    tool.Detach();
}
}  // namespace

// Characters far from the origin, a million units tall or a thousandth of
// a unit tall, or with stray triangles of no area, fit as well as the
// average one; the whole-unit box costs no precision at any size.
TEST(Fit, SizeAndPlaceDoNotMatter)
{
    const TestCharacter character = MakeCharacter(kAverage);
    struct Case {
        const char* name;
        double scale;
        std::array<double, 3> offset;
    };
    const Case cases[] = {
        {"far from the origin", 1, {1e5, -2e4, 3e4}},
        {"a million units tall", 1e6 / kAverage.height, {0, 0, 0}},
        {"a thousandth of a unit tall", 1e-3 / kAverage.height, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FittedHost fitted;
        FitInProcess(Placed(character, c.scale, c.offset), fitted);
        ASSERT_TRUE(fitted.outcome.fitted) << fitted.outcome.problem;
        EXPECT_TRUE(fitted.outcome.unplaced.empty());
        const auto joints = fitted.Joints();
        for (const auto& own : character.joints) {
            std::array<double, 3> expected;
            for (int a = 0; a < 3; ++a)
                expected[a] = own.second[a] * c.scale + c.offset[a];
            EXPECT_LE(Distance(joints.at(own.first), expected) / (character.height * c.scale), kJointTolerance)
                << own.first;
        }
    }
    // Triangles of no area change nothing.
    TriangleMesh withStrays = Placed(character, 1, {0, 0, 0});
    for (std::uint32_t v = 0; v + 2 < 300; v += 3)
        withStrays.triangles.insert(withStrays.triangles.end(), {v, v, v + 1});
    FittedHost plain, strays;
    FitInProcess(Placed(character, 1, {0, 0, 0}), plain);
    FitInProcess(withStrays, strays);
    EXPECT_EQ(strays.Joints(), plain.Joints());
}

// A mesh open in front of the torso: the joints whose place needs both of
// its sides stay where the template put them, and the fit says which. A
// character not in a T-pose is fitted all the same.
TEST(Fit, OpenMeshesAndOtherPosesStillFit)
{
    const TestCharacter character = MakeCharacter(kAverage);
    TriangleMesh open = Placed(character, 1, {0, 0, 0});
    // Leave out the torso's faces that look towards +z.
    std::vector<std::uint32_t> kept;
    for (std::size_t t = 0; t + 2 < open.triangles.size(); t += 3) {
        const Vector3& a = open.vertices[open.triangles[t]];
        const Vector3& b = open.vertices[open.triangles[t + 1]];
        const Vector3& c = open.vertices[open.triangles[t + 2]];
        const bool front = a.z == b.z && b.z == c.z && a.z > 0.05f;
        const bool torso = a.y > 0.9f && a.y < 1.35f && std::fabs(a.x) < 0.15f;
        if (!(front && torso))
            kept.insert(kept.end(), {open.triangles[t], open.triangles[t + 1], open.triangles[t + 2]});
    }
    open.triangles = kept;
    FittedHost fitted;
    FitInProcess(open, fitted);
    ASSERT_TRUE(fitted.outcome.fitted) << fitted.outcome.problem;
    EXPECT_EQ(fitted.outcome.unplaced, (std::vector<std::string>{"hip", "abdomen", "chest"}));
    EXPECT_EQ(UnplacedJointsText(fitted.outcome), "joints not placed (left where the template put them): hip, abdomen, chest");

    Proportions armsDown = kAverage;
    armsDown.armsDown = true;
    FittedHost down;
    FitInProcess(Placed(MakeCharacter(armsDown), 1, {0, 0, 0}), down);
    EXPECT_TRUE(down.outcome.fitted) << down.outcome.problem;
    EXPECT_EQ(down.host.document.skeleton.Bones().size(), 21u);
}

// The characters the window's tests open, written beside the workbench
// (characters/): the average one with a hat beside its head.
TEST(Fit, CharactersForTheWindowTests)
{
    const std::wstring folder = TestProgramDirectory() + L"characters\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    Proportions withHat = kAverage;
    withHat.hat = true;
    const std::string text = CharacterGltf(MakeCharacter(withHat));
    WriteText(folder + L"character.gltf", text);
    EXPECT_EQ(ReadFileText(folder + L"character.gltf"), text);
}
