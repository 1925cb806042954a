// Fitting a skeleton to a character: the tests' own T-posed characters in
// three proportions, opened and fitted by the workbench; every joint inside
// the mesh and near the character's own joint.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sstream>
#include <array>
#include <map>
#include <nlohmann/json.hpp>

#include "Document.h"
#include "DocumentReader.h"
#include "DocumentSkeletons.h"
#include "ExportReaders.h"
#include "SkeletonFit.h"
#include "TestCharacters.h"
#include "ToolModule.h"
#include "WindingNumber.h"
#include "WorkbenchRun.h"

namespace {
// The fit's goal: every joint within this share of the character's height
// of the character's own joint; the same character placed otherwise, its
// joints within this share of where they were.
constexpr double kJointTolerance = 0.04, kVariantTolerance = 0.005;
// A piece apart from the body that makes the scene taller moves the joints
// by at most this share of the height: a cell of the fit's solid (a
// hundred and sixtieth of the scene's height) and a little more.
constexpr double kCellTolerance = 0.01;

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

// A hat floating beside the head is a piece of its own, apart from the
// body: the joints stay where they were (to a cell of the fit's solid, as
// the hat makes the scene a little taller).
TEST(Fit, AHatBesideTheHeadChangesNoJoint)
{
    Proportions withHat = kAverage;
    withHat.hat = true;
    WorkbenchRun plain, hatted;
    FitRun(MakeCharacter(kAverage), L"plain", plain);
    FitRun(MakeCharacter(withHat), L"hatted", hatted);
    ASSERT_EQ(plain.exitCode, 0u) << plain.err;
    ASSERT_EQ(hatted.exitCode, 0u) << hatted.err;
    const auto withoutHat = TreeJoints(plain.out);
    ASSERT_EQ(withoutHat.size(), 21u);
    for (const auto& joint : TreeJoints(hatted.out))
        EXPECT_LE(Distance(joint.second, withoutHat.at(joint.first)) / kAverage.height, kCellTolerance) << joint.first;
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

// A mesh open in front of the torso still encloses the torso (its winding
// number there is above one half): every joint lands inside the closed
// character, near its own joint. Arms hanging against the torso are no
// T- or A-pose: the fit says so and makes nothing.
TEST(Fit, OpenMeshesFitAndArmsDownAreRefused)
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
    ASSERT_LT(kept.size(), open.triangles.size());
    open.triangles = kept;
    FittedHost fitted;
    FitInProcess(open, fitted);
    ASSERT_TRUE(fitted.outcome.fitted) << fitted.outcome.problem;
    for (const auto& joint : fitted.Joints()) {
        EXPECT_TRUE(character.Inside(joint.second)) << joint.first;
        EXPECT_LE(Distance(joint.second, character.joints.at(joint.first)) / character.height, kJointTolerance)
            << joint.first;
    }

    Proportions armsDown = kAverage;
    armsDown.armsDown = true;
    FittedHost down;
    FitInProcess(Placed(MakeCharacter(armsDown), 1, {0, 0, 0}), down);
    EXPECT_FALSE(down.outcome.fitted);
    EXPECT_EQ(down.outcome.problem,
              "Fit found no arms: is the character standing with its arms out from its sides (a T- or A-pose)?");
    EXPECT_TRUE(down.host.document.skeleton.Bones().empty());
}

// The fine character's voxels over its height.
constexpr int kFineVoxelsTall = 340;

// The characters the window's tests open, written beside the workbench
// (characters/): the average one with a hat beside its head, and a fine one.

TEST(Fit, CharactersForTheWindowTests)
{
    const std::wstring folder = TestProgramDirectory() + L"characters\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    Proportions withHat = kAverage;
    withHat.hat = true;
    const std::string text = CharacterGltf(MakeCharacter(withHat));
    WriteText(folder + L"character.gltf", text);
    EXPECT_EQ(ReadFileText(folder + L"character.gltf"), text);
    // A fine one, about 200,000 triangles, whose binding takes long enough
    // to be watched and cancelled.
    Proportions fine = kAverage;
    fine.voxelsTall = kFineVoxelsTall;
    const std::string fineText = CharacterGltf(MakeCharacter(fine));
    WriteText(folder + L"fine-character.gltf", fineText);
    EXPECT_EQ(ReadFileText(folder + L"fine-character.gltf"), fineText);
}

namespace {
std::map<std::string, std::array<double, 3>> FittedJoints(const TriangleMesh& mesh, FitOutcome* outcome = nullptr)
{
    FittedHost fitted;
    FitInProcess(mesh, fitted);
    if (outcome)
        *outcome = fitted.outcome;
    return fitted.Joints();
}
}  // namespace

// Our own figures dressed and built otherwise: a hat worn on the head, a
// sword in the right hand, robots of separate boxes. Every joint lies
// inside the character (the winding number of its triangles there at
// least one half) near the character's own joint; the top of the head
// stays in the head, under the hat; the sword changes no joint.
TEST(Fit, WornHatSwordAndRobotsOfBoxes)
{
    Proportions worn = kAverage, sword = kAverage, robot = kAverage, stockyRobot = kShortAndWide;
    worn.wornHat = sword.sword = robot.robot = stockyRobot.robot = true;
    const auto plain = FittedJoints(Placed(MakeCharacter(kAverage), 1, {0, 0, 0}));
    const std::pair<const char*, Proportions> figures[] = {
        {"a hat worn on the head", worn},
        {"a sword in the right hand", sword},
        {"a robot of boxes", robot},
        {"a stocky robot of boxes with a big head", stockyRobot},
    };
    for (const auto& figure : figures) {
        SCOPED_TRACE(figure.first);
        const TestCharacter character = MakeCharacter(figure.second);
        const TriangleMesh mesh = Placed(character, 1, {0, 0, 0});
        FitOutcome outcome;
        const auto joints = FittedJoints(mesh, &outcome);
        ASSERT_TRUE(outcome.fitted) << outcome.problem;
        ASSERT_EQ(joints.size(), 21u);
        for (const auto& joint : joints) {
            EXPECT_GE(WindingNumber(mesh, joint.second), 0.5) << joint.first << " lies outside the character";
            EXPECT_LE(Distance(joint.second, character.joints.at(joint.first)) / character.height, kJointTolerance)
                << joint.first;
        }
        if (figure.second.wornHat) {
            EXPECT_LT(joints.at("figureHair")[1], character.height) << "the top of the head is on the hat";
            EXPECT_GT(joints.at("figureHair")[1], joints.at("head")[1]);
        }
        if (figure.second.sword) {
            for (const auto& joint : joints)
                EXPECT_LE(Distance(joint.second, plain.at(joint.first)) / character.height, kCellTolerance) << joint.first;
        }
    }
}

// A character facing away from the view (towards -z) gets its own left on
// its own left, the view's left, and the fit says that it faces away; one
// facing the view gets no such word.
TEST(Fit, FacingAwayKeepsTheCharactersOwnLeft)
{
    const TestCharacter character = MakeCharacter(kAverage);
    TriangleMesh turned = Placed(character, 1, {0, 0, 0});
    for (Vector3& v : turned.vertices)
        v.Set(-v.x, v.y, -v.z);
    FitOutcome outcome;
    const auto joints = FittedJoints(turned, &outcome);
    ASSERT_TRUE(outcome.fitted) << outcome.problem;
    EXPECT_TRUE(outcome.facesAway);
    EXPECT_EQ(FacingText(outcome), "the character faces away from the view: its left is on the view's left");
    EXPECT_NE(FitText(outcome).find("\n  the character faces away from the view: its left is on the view's left\n"),
              std::string::npos);
    for (const auto& own : character.joints) {
        const std::array<double, 3> turnedOwn{-own.second[0], own.second[1], -own.second[2]};
        EXPECT_LE(Distance(joints.at(own.first), turnedOwn) / character.height, kJointTolerance) << own.first;
    }
    EXPECT_LT(joints.at("lHand")[0], 0.0);
    EXPECT_GT(joints.at("rHand")[0], 0.0);

    FitOutcome facing;
    FittedJoints(Placed(character, 1, {0, 0, 0}), &facing);
    EXPECT_FALSE(facing.facesAway);
    EXPECT_EQ(FacingText(facing), "");
}

// The same character a hundred times larger or smaller, turned half a turn
// about y, moved a thousand units away, or stored turned and enlarged
// under a node that turns it back (-90 degrees about x, scale 0.01, as
// another tool's export): its joints, relative to it, stay within half a
// percent of its height.
TEST(Fit, PlacementDoesNotMoveTheJoints)
{
    const TestCharacter character = MakeCharacter(kShortAndWide);
    const auto base = FittedJoints(Placed(character, 1, {0, 0, 0}));
    ASSERT_EQ(base.size(), 21u);
    struct Variant {
        const char* name;
        double scale;
        double offset;
        bool turned;
    };
    for (const Variant& variant : {Variant{"100 times larger", 100, 0, false}, Variant{"100 times smaller", 0.01, 0, false},
                                   Variant{"turned half a turn about y", 1, 0, true},
                                   Variant{"moved 1000 units", 1, 1000, false}}) {
        SCOPED_TRACE(variant.name);
        TriangleMesh mesh = Placed(character, variant.scale, {variant.offset, variant.offset, -variant.offset});
        if (variant.turned)
            for (Vector3& v : mesh.vertices)
                v.Set(-v.x, v.y, -v.z);
        const auto joints = FittedJoints(mesh);
        ASSERT_EQ(joints.size(), 21u);
        for (const auto& joint : joints) {
            std::array<double, 3> back;
            for (int a = 0; a < 3; ++a)
                back[a] = (joint.second[a] - (a == 2 ? -variant.offset : variant.offset)) / variant.scale;
            if (variant.turned)
                back[0] = -back[0], back[2] = -back[2];
            EXPECT_LE(Distance(back, base.at(joint.first)) / character.height, kVariantTolerance) << joint.first;
        }
    }
    // Stored turned +90 degrees about x and 100 times larger, under a node
    // that turns it back and scales it by 0.01.
    TestCharacter stored = character;
    for (std::size_t i = 0; i < stored.positions.size(); i += 3) {
        const float y = stored.positions[i + 1], z = stored.positions[i + 2];
        stored.positions[i] *= 100, stored.positions[i + 1] = -100 * z, stored.positions[i + 2] = 100 * y;
    }
    nlohmann::json gltf = nlohmann::json::parse(CharacterGltf(stored));
    gltf["nodes"][0]["matrix"] = {0.01, 0, 0, 0, 0, 0, -0.01, 0, 0, 0.01, 0, 0, 0, 0, 0, 1};
    Document document;
    std::string reason;
    ASSERT_TRUE(ReadDocumentBytes(gltf.dump(), L"", document, reason)) << reason;
    SubstituteHost host;
    CreateSkeletons(document, host);
    const auto joints = FittedJoints(document.Triangles());
    ASSERT_EQ(joints.size(), 21u);
    for (const auto& joint : joints)
        EXPECT_LE(Distance(joint.second, base.at(joint.first)) / character.height, kVariantTolerance) << joint.first;
}

namespace {
// A closed box, its faces wound outwards, added to the character's mesh.
void AddBox(TestCharacter& character, double x0, double x1, double y0, double y1, double z0, double z1)
{
    const std::uint32_t first = static_cast<std::uint32_t>(character.positions.size() / 3);
    for (int corner = 0; corner < 8; ++corner)
        character.positions.insert(character.positions.end(),
                                   {static_cast<float>(corner & 1 ? x1 : x0), static_cast<float>(corner & 2 ? y1 : y0),
                                    static_cast<float>(corner & 4 ? z1 : z0)});
    const std::uint32_t faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces)
        character.indices.insert(character.indices.end(), {first + f[0], first + f[1], first + f[2], first + f[0],
                                                           first + f[2], first + f[3]});
}

// A ball standing on the floor: `steps` rings from pole to pole.
void AddBall(TestCharacter& character, double radius, int steps)
{
    const std::uint32_t first = static_cast<std::uint32_t>(character.positions.size() / 3);
    const double pi = std::acos(-1.0);
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; j < 2 * steps; ++j) {
            const double polar = pi * i / steps, around = pi * j / steps;
            character.positions.insert(character.positions.end(),
                                       {static_cast<float>(radius * std::sin(polar) * std::cos(around)),
                                        static_cast<float>(radius + radius * std::cos(polar)),
                                        static_cast<float>(radius * std::sin(polar) * std::sin(around))});
        }
    const std::uint32_t ring = static_cast<std::uint32_t>(2 * steps);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(steps); ++i)
        for (std::uint32_t j = 0; j < ring; ++j) {
            const std::uint32_t a = first + i * ring + j, b = first + i * ring + (j + 1) % ring;
            character.indices.insert(character.indices.end(), {a, b, b + ring, a, b + ring, a + ring});
        }
}
}  // namespace

// What is no standing humanoid is refused, each with its reason, exit code
// 2, and no skeleton made: a flat sheet, pieces too small to hold a cell of
// the body, a ball, a four-legged animal, a figure with one leg, one with
// its arms hanging against its sides.
TEST(Fit, WhatIsNoStandingHumanoidIsRefused)
{
    struct Case {
        const char* name;
        TestCharacter character;
        const char* problem;
    };
    std::vector<Case> cases;
    {
        Case flat{"a flat sheet", {}, "the meshes are flat, or far wider than tall: no standing character to fit a skeleton to"};
        flat.character.positions = {0, 0, 0, 1, 0, 0, 1, 2, 0, 0, 2, 0};
        flat.character.indices = {0, 1, 2, 0, 2, 3};
        cases.push_back(flat);
    }
    {
        Case tiny{"sixty millimetre cubes over two metres", {},
                  "the meshes enclose no volume (they are flat, open or tiny): no body to fit a skeleton to"};
        for (int i = 0; i < 60; ++i) {
            const double x = (i % 5) * 0.2, y = (i / 5 % 6) * 0.35, z = (i / 30) * 0.4;
            AddBox(tiny.character, x, x + 0.001, y, y + 0.001, z, z + 0.001);
        }
        cases.push_back(tiny);
    }
    {
        Case ball{"a ball", {}, "Fit found no legs: is the character standing upright, its feet on the ground?"};
        AddBall(ball.character, 0.8, 24);
        cases.push_back(ball);
    }
    {
        Case animal{"a four-legged animal", {}, "Fit found four feet on the ground: a humanoid stands on two"};
        AddBox(animal.character, -0.2, 0.2, 0.5, 0.8, -0.6, 0.6);
        for (const double x : {-0.15, 0.1})
            for (const double z : {-0.55, 0.45})
                AddBox(animal.character, x, x + 0.05, 0, 0.5, z, z + 0.08);
        AddBox(animal.character, -0.12, 0.12, 0.7, 1.0, 0.6, 0.85);
        cases.push_back(animal);
    }
    {
        Proportions robot = kAverage;
        robot.robot = true;
        const TestCharacter whole = MakeCharacter(robot);
        Case oneLeg{"a robot without its left leg", whole,
                    "Fit found one leg: is the character standing, with its legs apart or together?"};
        oneLeg.character.indices.clear();
        for (std::size_t t = 0; t + 2 < whole.indices.size(); t += 3)
            if (whole.parts[whole.indices[t]] != BodyPart::LeftLeg)
                oneLeg.character.indices.insert(oneLeg.character.indices.end(),
                                                {whole.indices[t], whole.indices[t + 1], whole.indices[t + 2]});
        cases.push_back(oneLeg);
    }
    {
        Proportions armsDown = kAverage;
        armsDown.armsDown = true;
        cases.push_back({"arms hanging against the sides", MakeCharacter(armsDown),
                         "Fit found no arms: is the character standing with its arms out from its sides (a T- or "
                         "A-pose)?"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring path = ScratchDirectory() + L"\\refused.gltf";
        WriteText(path, CharacterGltf(c.character));
        const WorkbenchRun run = RunWorkbench({L"--open", path, L"--fit"});
        EXPECT_EQ(run.exitCode, 2u);
        EXPECT_EQ(run.err, std::string("workbench: cannot fit a skeleton: ") + c.problem + "\n");
        EXPECT_EQ(run.out.find("Fitted"), std::string::npos);
    }
}

// Coordinates that are not numbers are refused before any work (the
// document reader refuses them in a file; this is the fit's own guard);
// a character 10^30 units tall fits as any other.
TEST(Fit, CoordinatesThatAreNoNumbersAreRefusedHugeOnesFit)
{
    const TestCharacter character = MakeCharacter(kAverage);
    TriangleMesh broken = Placed(character, 1, {0, 0, 0});
    broken.vertices[broken.triangles[0]].x = std::numeric_limits<float>::quiet_NaN();
    FittedHost fitted;
    FitInProcess(broken, fitted);
    EXPECT_FALSE(fitted.outcome.fitted);
    EXPECT_EQ(fitted.outcome.problem, "the mesh has corners whose coordinates are not numbers (NaN or infinite)");
    EXPECT_TRUE(fitted.host.document.skeleton.Bones().empty());

    const double scale = 1e30 / character.height;
    FitOutcome outcome;
    const auto joints = FittedJoints(Placed(character, scale, {0, 0, 0}), &outcome);
    ASSERT_TRUE(outcome.fitted) << outcome.problem;
    for (const auto& own : character.joints) {
        const std::array<double, 3> expected{own.second[0] * scale, own.second[1] * scale, own.second[2] * scale};
        EXPECT_LE(Distance(joints.at(own.first), expected) / (character.height * scale), kJointTolerance) << own.first;
    }
}
