// The workbench end to end under Wine: each case runs workbench.exe, which
// loads Tarsiven.DLL beside it and drives it on the substitute host.

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "ExportReaders.h"
#include "SvgDocument.h"
#include "WorkbenchRun.h"

namespace {
struct ExpectedBone {
    int depth;
    const char* name;
    int id;
    const char* offset;
    const char* world;
};

// The built-in gesture, worked out by hand. The view maps pixel (x, y) to
// world ((x - 400) / 32, (400 - y) / 32) and snaps to a grid of 1:
//   button-down (275, 46)  -> (-3.906, 11.063) -> anchor (-4, 11)
//   last drag   (590, 690) -> (5.938, -9.063)  -> drag point (6, -9)
// The box: delta (10, -20), centre (-4, 11) + (5, -10) = (1, 1), width 10,
// height 20. Every offset is (x factor * 10, y factor * 20, 0) from the bone
// table; the root's is the centre plus (0, 0.1 * 20). A world position is the
// sum of the offsets down the chain. Ids are handed out in creation order, so
// the bones created after both arms (neck, head, figureHair) and the legs
// have the high ones. Listed in the tree's order, children in creation order.
const ExpectedBone kBuiltInSkeleton[] = {
    {0, "hip", 1, "1.000, 3.000, 0.000", "1.000, 3.000, 0.000"},
    {1, "abdomen", 2, "0.000, 1.000, 0.000", "1.000, 4.000, 0.000"},
    {2, "chest", 3, "0.000, 1.600, 0.000", "1.000, 5.600, 0.000"},
    {3, "neckDummy", 4, "0.000, 2.000, 0.000", "1.000, 7.600, 0.000"},
    {4, "neck", 13, "0.000, 1.200, 0.000", "1.000, 8.800, 0.000"},
    {5, "head", 14, "0.000, 1.200, 0.000", "1.000, 10.000, 0.000"},
    {6, "figureHair", 15, "0.000, 0.600, 0.000", "1.000, 10.600, 0.000"},
    {3, "lCollar", 5, "0.500, 2.000, 0.000", "1.500, 7.600, 0.000"},
    {4, "lShldr", 6, "1.500, 0.000, 0.000", "3.000, 7.600, 0.000"},
    {5, "lForearm", 7, "2.500, 0.000, 0.000", "5.500, 7.600, 0.000"},
    {6, "lHand", 8, "2.500, 0.000, 0.000", "8.000, 7.600, 0.000"},
    {3, "rCollar", 9, "-0.500, 2.000, 0.000", "0.500, 7.600, 0.000"},
    {4, "rShldr", 10, "-1.500, 0.000, 0.000", "-1.000, 7.600, 0.000"},
    {5, "rForearm", 11, "-2.500, 0.000, 0.000", "-3.500, 7.600, 0.000"},
    {6, "rHand", 12, "-2.500, 0.000, 0.000", "-6.000, 7.600, 0.000"},
    {1, "lThigh", 16, "1.500, -1.600, 0.000", "2.500, 1.400, 0.000"},
    {2, "lShin", 17, "0.000, -5.000, 0.000", "2.500, -3.600, 0.000"},
    {3, "lFoot", 18, "0.000, -5.000, 0.000", "2.500, -8.600, 0.000"},
    {1, "rThigh", 19, "-1.500, -1.600, 0.000", "-0.500, 1.400, 0.000"},
    {2, "rShin", 20, "0.000, -5.000, 0.000", "-0.500, -3.600, 0.000"},
    {3, "rFoot", 21, "0.000, -5.000, 0.000", "-0.500, -8.600, 0.000"},
};

// The tree lines that follow "Skeleton: N bones".
std::vector<ExpectedBone> ParsedTree(const std::string& out, std::vector<std::string>* storage)
{
    static const std::regex line(R"(^( *)(\S+) +id +(\d+)  offset \((.*)\)  world \((.*)\)$)");
    std::vector<ExpectedBone> bones;
    bool inTree = false;
    for (const std::string& text : Lines(out)) {
        if (text.rfind("Skeleton: ", 0) == 0) {
            inTree = true;
            continue;
        }
        std::smatch match;
        if (!inTree || !std::regex_match(text, match, line))
            continue;
        storage->push_back(match[2]);
        storage->push_back(match[4]);
        storage->push_back(match[5]);
        bones.push_back({static_cast<int>(match[1].length() - 2) / 2, nullptr, std::stoi(match[3]), nullptr, nullptr});
    }
    for (size_t i = 0; i < bones.size(); ++i) {
        bones[i].name = (*storage)[3 * i].c_str();
        bones[i].offset = (*storage)[3 * i + 1].c_str();
        bones[i].world = (*storage)[3 * i + 2].c_str();
    }
    return bones;
}

std::string Utf8Of(const std::wstring& text)
{
    std::string result;
    for (wchar_t c : text)
        result += static_cast<char>(c);
    return result;
}

// "1.000, 7.600, 0.000", as the tree prints a position.
std::string Triple(const std::array<double, 3>& p)
{
    char text[96];
    std::snprintf(text, sizeof(text), "%.3f, %.3f, %.3f", p[0] + 0.0, p[1] + 0.0, p[2] + 0.0);
    return text;
}
}  // namespace

TEST(Workbench, BuiltInGestureBuildsTheSkeletonWorkedOutByHandAndDrawsIt)
{
    const std::wstring svgPath = ScratchDirectory() + L"\\view.svg";
    const std::wstring gltfPath = ScratchDirectory() + L"\\skeleton.gltf";
    const std::wstring bvhPath = ScratchDirectory() + L"\\skeleton.bvh";
    WorkbenchRun run = RunWorkbench({L"--svg", svgPath, L"--journal", L"--gltf", gltfPath, L"--bvh", bvhPath});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    // Lines end in LF alone, as Unix tools reading the output expect.
    EXPECT_EQ(run.out.find('\r'), std::string::npos);

    EXPECT_TRUE(HasLine(run.out, "Tool: Tarsiven")) << run.out;
    EXPECT_TRUE(HasLine(run.out, "Version: 1.1"));
    EXPECT_TRUE(HasLine(run.out, "Description: Click+drag to create a skeleton."));
    EXPECT_TRUE(HasLine(run.out, "  Skeleton Construction"));
    EXPECT_TRUE(HasLine(run.out, "    NumSides = 32"));
    EXPECT_TRUE(HasLine(run.out, "  Skeleteon Naming"));
    EXPECT_TRUE(HasLine(run.out, "    Corvalish = True"));
    EXPECT_TRUE(HasLine(run.out, "  button-down at pixel (275, 46) -> anchor point (-4.000, 11.000, 0.000)"));
    EXPECT_TRUE(HasLine(run.out, "  drag at pixel (590, 690) -> drag point (6.000, -9.000, 0.000)"));
    // 32 ring vertices and the centre; each face also reversed (Corvalish).
    EXPECT_TRUE(HasLine(run.out, "    preview mesh: 33 vertices, 64 faces"));
    EXPECT_TRUE(HasLine(run.out, "Drag box (from the last paint of the preview disc): centre (1.000, 1.000, 0.000), "
                                 "extents 10.000 x 20.000 x 0.000"));
    EXPECT_TRUE(HasLine(run.out, "Skeleton: 21 bones"));

    // The journal, floats in decimal: the root bone gets the front view's
    // orientation (the identity) and the translation (1, 3, 0); the disc is
    // last painted scaled to the box (10 x 20) and moved to its centre.
    // Host calls are nested under the tool event that made them.
    for (const char* line : {"    context.BeginEdit 7 \"Create Skeleton\"", "    document.BeginChange \"Create Skeleton\"",
                             "    skeleton.CreateRootBone \"hip\" 1 [1 0 0 0 0 1 0 0 0 0 1 0 1 3 0 1]",
                             "    bone:lForearm.AddChildBone \"lHand\" 8 [1 0 0 0 0 1 0 0 0 0 1 0 2.5 0 0 1]",
                             "    views.DrawMesh view=0 mesh=mesh world=[10 0 0 0 0 20 0 0 0 0 0 0 1 1 0 1] colour=FFFF0000 0 1 0",
                             "    document.EndChange 1"})
        EXPECT_TRUE(HasLine(run.out, line)) << "missing: " << line;

    // The journal as a story: each tool event with its arguments and result,
    // in the order of the gesture, the host calls of button-up under it.
    const std::vector<std::string> events = {
        "  Attach(document, views) -> S_OK",           "  OnButtonDown(view 0, pixel (275, 46)) -> S_OK",
        "  OnPaint(view 0, view type 0) -> S_OK",      "  OnDrag(view 0, pixel (430, 300)) -> S_OK",
        "  OnPaint(view 0, view type 0) -> S_OK",      "  OnDrag(view 0, pixel (590, 690)) -> S_OK",
        "  OnPaint(view 0, view type 0) -> S_OK",      "  OnButtonUp(view 0, view type 0) -> S_OK",
        "  OnPaint(view 0, view type 0) -> S_OK",
    };
    std::vector<std::string> storyEvents;
    std::vector<std::string> afterButtonUp;
    bool inButtonUp = false;
    for (const std::string& line : Lines(run.out.substr(run.out.find("\nJournal: "))))
        if (line.rfind("  O", 0) == 0 || line.rfind("  A", 0) == 0) {
            storyEvents.push_back(line);
            inButtonUp = line.rfind("  OnButtonUp(", 0) == 0;
        } else if (inButtonUp && line.rfind("    ", 0) == 0) {
            afterButtonUp.push_back(line);
        }
    EXPECT_EQ(storyEvents, events);
    ASSERT_GE(afterButtonUp.size(), 3u);
    EXPECT_EQ(afterButtonUp[0], "    document.GetEditContext");
    EXPECT_EQ(afterButtonUp[1], "    context.BeginEdit 7 \"Create Skeleton\"");

    std::vector<std::string> storage;
    std::vector<ExpectedBone> tree = ParsedTree(run.out, &storage);
    ASSERT_EQ(tree.size(), 21u) << run.out;
    for (size_t i = 0; i < tree.size(); ++i) {
        const ExpectedBone& expected = kBuiltInSkeleton[i];
        SCOPED_TRACE(expected.name);
        EXPECT_STREQ(tree[i].name, expected.name);
        EXPECT_EQ(tree[i].depth, expected.depth);
        EXPECT_EQ(tree[i].id, expected.id);
        EXPECT_STREQ(tree[i].offset, expected.offset);
        EXPECT_STREQ(tree[i].world, expected.world);
    }

    // The picture: four panels (front, top, side, oblique), each with one
    // segment and one joint per bone and every face of the disc as the last
    // paint before the button-up drew it. Where each lands inside its panel
    // is checked in-process (PictureTests).
    ComScope com;
    SvgDocument svg;
    std::string error;
    ASSERT_TRUE(LoadSvg(ReadFileText(svgPath), &svg, &error)) << error;
    ASSERT_EQ(svg.panels.size(), 4u);
    const char* panelNames[] = {"front", "top", "side", "oblique"};
    for (size_t i = 0; i < 4; ++i) {
        const SvgPanel& panel = svg.panels[i];
        EXPECT_EQ(panel.group.attributes.at("data-panel"), panelNames[i]);
        std::map<std::string, int> bonesByName;
        int discFaces = 0;
        std::vector<const SvgElement*> discs;
        for (const SvgElement& element : panel.elements) {
            if (element.tag == "line" && element.Class() == "bone")
                ++bonesByName[element.attributes.at("data-bone")];
            else if (element.tag == "polygon" && element.Class() == "disc-face")
                ++discFaces;
            else if (element.tag == "g" && element.Class() == "preview-disc")
                discs.push_back(&element);
        }
        EXPECT_EQ(bonesByName.size(), 21u) << panelNames[i];
        for (const ExpectedBone& expected : kBuiltInSkeleton)
            EXPECT_EQ(bonesByName[expected.name], 1) << panelNames[i] << " " << expected.name;
        EXPECT_EQ(discFaces, 64) << panelNames[i];
        ASSERT_EQ(discs.size(), 1u) << panelNames[i];
        EXPECT_EQ(discs[0]->attributes.at("data-vertices"), "33");
        EXPECT_EQ(discs[0]->attributes.at("data-faces"), "64");
    }

    // The export, read back: every joint where the tree above puts it.
    EXPECT_TRUE(HasLine(run.out, "glTF: " + Utf8Of(gltfPath) + " (1 skeleton, 21 joints)")) << run.out;
    EXPECT_TRUE(HasLine(run.out, "BVH: " + Utf8Of(bvhPath) + " (Skeleton 1, 21 joints)")) << run.out;
    ReadGltf gltf;
    ReadBvh bvh;
    ASSERT_NO_THROW(gltf = ReadGltfText(ReadFileText(gltfPath)));
    ASSERT_NO_THROW(bvh = ReadBvhText(ReadFileText(bvhPath)));
    for (const ExpectedBone& expected : kBuiltInSkeleton) {
        SCOPED_TRACE(expected.name);
        const ReadJoint* node = gltf.Node(expected.name);
        const ReadJoint* joint = bvh.Joint(expected.name);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(Triple(node->world), expected.world);
        EXPECT_EQ(Triple(joint->world), expected.world);
    }
}

// The options shape the run; the fault options also show how a plug-in
// author makes a host method misbehave and watches the tool: with no edit
// context the tool builds nothing, and the journal shows the fault where the
// call got it.
TEST(Workbench, OptionsAndInjectedFaultsShapeTheRun)
{
    struct Case {
        std::vector<std::wstring> arguments;
        std::vector<std::string> expectedLines;
    };
    const Case cases[] = {
        {{L"--set", L"NumSides=300"}, {"    NumSides = 256", "    preview mesh: 257 vertices, 512 faces"}},
        {{L"--set", L"NumSides=0", L"--set", L"Corvalish=False"},
         {"    NumSides = 1", "    Corvalish = False", "    preview mesh: 2 vertices, 1 face"}},
        // A gesture of one's own in the top view, without snapping. The top
        // view looks down onto the x-z plane with -z up the screen, so the
        // pixels land on (1, 0, -1) and (3, 0, -5): width 2, height 0 (the
        // drag has no y), centre (2, 0, -3). The hip sits at the centre and
        // lThigh's offset (0.15 * 2, 0, 0) stays along x when the hip turns.
        {{L"--no-snap", L"--view", L"3", L"--view-type", L"1", L"--down", L"432,368", L"--drag", L"496,240"},
         {"Gesture in view 3, view type 1, snap off",
          "  button-down at pixel (432, 368) -> anchor point (1.000, 0.000, -1.000)",
          "  drag at pixel (496, 240) -> drag point (3.000, 0.000, -5.000)",
          "  hip                    id   1  offset (2.000, 0.000, -3.000)  world (2.000, 0.000, -3.000)",
          "    lThigh               id  16  offset (0.300, 0.000, 0.000)  world (2.300, 0.000, -3.000)"}},
        // The left view looks from -x with +z to the right and +y up: the
        // same pixels land on (0, 1, 1) and (0, 5, 3): width 0, height 4,
        // hip at (0, 3.4, 2) and abdomen 0.05 * 4 above it.
        {{L"--no-snap", L"--view-type", L"2", L"--down", L"432,368", L"--drag", L"496,240"},
         {"  button-down at pixel (432, 368) -> anchor point (0.000, 1.000, 1.000)",
          "  drag at pixel (496, 240) -> drag point (0.000, 5.000, 3.000)",
          "  hip                    id   1  offset (0.000, 3.400, 2.000)  world (0.000, 3.400, 2.000)",
          "    abdomen              id   2  offset (0.000, 0.200, 0.000)  world (0.000, 3.600, 2.000)"}},
        {{L"--fail", L"IHostDocument::GetEditContext", L"--journal"},
         {"Fault: IHostDocument::GetEditContext fails with E_FAIL (0x80004005)", "Skeleton: 0 bones",
          "  OnButtonUp(view 0, view type 0) -> S_OK",
          "    document.GetEditContext   <- injected fault: fails with E_FAIL (0x80004005)"}},
        // Every bone refuses children: only the root is built.
        {{L"--fail", L"IHostBone::AddChildBone=null", L"--journal"},
         {"Skeleton: 1 bone",
          "    bone:hip.AddChildBone \"abdomen\" 2 [1 0 0 0 0 1 0 0 0 0 1 0 0 1 0 1]   <- injected fault: answers S_OK "
          "and hands back null"}},
        {{L"--fail", L"list"},
         {"IHostDocument::GetEditContext   (modes fail, nothing, null)", "IHostViews::DrawMesh   (modes fail, nothing)",
          "OutputFiles::PutInPlace   (mode K: the K-th file put in place fails)"}},
    };
    for (const Case& c : cases) {
        WorkbenchRun run = RunWorkbench(c.arguments);
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        for (const std::string& line : c.expectedLines)
            EXPECT_TRUE(HasLine(run.out, line)) << "missing: " << line << "\n" << run.out;
    }
}

// Malformed options of every kind are covered in-process (OptionsTests);
// here one of them shows the path to the exit code.
TEST(Workbench, FailuresEndWithOneLineAndTheirExitCode)
{
    struct Case {
        std::vector<std::wstring> arguments;
        unsigned long exitCode;
        std::string messageStart;  // the start of the line on stderr
        std::string messagePart;   // and something further on in it
    };
    const Case cases[] = {
        {{L"--set", L"Frobnicate=3"}, 5, "workbench: unknown property 'Frobnicate': the tool has no property of that name",
         "(0x80020006); its properties: NumSides, Corvalish"},
        {{L"--set", L"NumSides=many"}, 5, "workbench: --set NumSides=many rejected: ", "(0x80020005)"},
        // A value is checked against the property's type before the tool sees it.
        {{L"--set", L"NumSides=3.7"}, 5,
         "workbench: --set NumSides=3.7 rejected: NumSides takes a whole number from -2147483648 to 2147483647: ",
         "(0x80020005)"},
        {{L"--set", L"NumSides=4294967296"}, 5,
         "workbench: --set NumSides=4294967296 rejected: NumSides takes a whole number from -2147483648 to 2147483647: ",
         "(0x8002000A)"},
        {{L"--set", L"Corvalish=maybe"}, 5, "workbench: --set Corvalish=maybe rejected: Corvalish takes True or False: ",
         "(0x80020005)"},
        // A file that cannot be read: the system's reason.
        {{L"--script", ScratchDirectory() + L"\\absent.js"}, 6, "workbench: cannot read script '", "(0x80070002)"},
        {{L"--down", L"10"}, 2,
         "workbench: malformed gesture: --down expects a pixel X,Y in whole numbers from -2147483648 to 2147483647, "
         "got '10'",
         ""},
        {{L"--module", ScratchDirectory() + L"\\absent.dll"}, 3, "workbench: cannot load module '", "absent.dll': "},
        {{L"--module", TestProgramDirectory() + L"DoNothingModule.DLL"}, 4, "workbench: module '",
         "DoNothingModule.DLL' has no CreateVisualPlugins export: it is not a tool module"},
        // A module of the other architecture (the project builds one beside
        // this test) is named as such, with the workbench that loads it.
        {{L"--module", TestProgramDirectory() + L"OtherArchitectureModule.dll"}, 3, "workbench: cannot load module '",
         sizeof(void*) == 8
             ? "OtherArchitectureModule.dll': it is a 32-bit (i686) module and this workbench is 64-bit (x86_64); "
               "the 32-bit workbench loads it: build/i686/bin/workbench.exe (build-support/wb --arch i686)"
             : "OtherArchitectureModule.dll': it is a 64-bit (x86_64) module and this workbench is 32-bit (i686); "
               "the 64-bit workbench loads it: build/x86_64/bin/workbench.exe (build-support/wb --arch x86_64)"},
    };
    for (const Case& c : cases) {
        WorkbenchRun run = RunWorkbench(c.arguments);
        SCOPED_TRACE(c.messageStart);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.err.find('\r'), std::string::npos) << "the line ends in LF alone";
        bool found = false;
        for (const std::string& line : Lines(run.err))
            found = found || (line.rfind(c.messageStart, 0) == 0 && line.find(c.messagePart) != std::string::npos);
        EXPECT_TRUE(found) << run.err;
        EXPECT_EQ(run.out.find("Skeleton:"), std::string::npos) << "nothing is built after a failure";
    }
}

// Output files are written after the report, all or none: one that cannot be
// written ends the run with the system's reason (here: no such folder), and
// the others are not written either.
TEST(Workbench, AnOutputFileThatCannotBeWrittenGivesTheSystemsReason)
{
    const std::wstring svg = ScratchDirectory() + L"\\written-only-with-the-others.svg";
    const std::wstring bvh = ScratchDirectory() + L"\\written-only-with-the-others.bvh";
    WorkbenchRun run = RunWorkbench({L"--svg", svg, L"--gltf", ScratchDirectory() + L"\\absent\\skeleton.gltf",
                                     L"--bvh", bvh});
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0].rfind("workbench: cannot write the glTF file '", 0), 0u) << run.err;
    EXPECT_NE(lines[0].find("skeleton.gltf': "), std::string::npos) << run.err;
    EXPECT_NE(lines[0].find("(0x80070003)"), std::string::npos) << run.err;
    EXPECT_EQ(GetFileAttributesW(svg.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetFileAttributesW(bvh.c_str()), INVALID_FILE_ATTRIBUTES);
}

// The third of three output files cannot be put in place (the fault stands
// for another program opening it just then): the two before it, one
// replaced and one new, are put back as they were, and the run ends with
// exit code 1 and one line naming them.
TEST(Workbench, AnOutputFileThatCannotBePutInPlacePutsBackTheOthers)
{
    CaseFolder folder(L"put-back");
    WriteText(folder / L"run.svg", "previous picture");
    WriteText(folder / L"run.bvh", "previous BVH");
    const WorkbenchRun run = RunWorkbench({L"--svg", folder / L"run.svg", L"--gltf", folder / L"run.gltf", L"--bvh",
                                           folder / L"run.bvh", L"--fail", L"OutputFiles::PutInPlace=3"});
    EXPECT_EQ(run.exitCode, 1u) << run.err;
    EXPECT_TRUE(HasLine(run.out, "Fault: OutputFiles::PutInPlace fails at output file 3, as if another program held it"))
        << run.out;
    const std::vector<std::string> lines = Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    const std::string start = "workbench: cannot write the BVH file '" + Utf8Of(folder / L"run.bvh") + "': ";
    const std::string end = "(0x80070020); the files already written were put back as they were: '" +
                            Utf8Of(folder / L"run.svg") + "', '" + Utf8Of(folder / L"run.gltf") + "'";
    EXPECT_EQ(lines[0].rfind(start, 0), 0u) << lines[0];
    ASSERT_GE(lines[0].size(), end.size()) << lines[0];
    EXPECT_EQ(lines[0].substr(lines[0].size() - end.size()), end) << lines[0];
    EXPECT_EQ(ReadFileText(folder / L"run.svg"), "previous picture");
    EXPECT_EQ(ReadFileText(folder / L"run.bvh"), "previous BVH");
    EXPECT_EQ(folder.Names(), (std::vector<std::wstring>{L"run.bvh", L"run.svg"}))
        << "the new glTF file, a temporary or a backup file was left";
}

// Two outputs for one file, as the platform compares names, end the run with
// exit code 2 and write nothing: named so on the command line (refused before
// anything runs), or through the numbered BVH file of a second skeleton
// (refused once the skeletons are known, as the files are about to be
// written).
TEST(Workbench, TwoOutputsForOneFileAreAUsageErrorAndWriteNothing)
{
    CaseFolder folder(L"one-file");
    // A document of one skeleton; a gesture on it makes the second.
    const WorkbenchRun made = RunWorkbench({L"--gltf", folder / L"one.gltf"});
    ASSERT_EQ(made.exitCode, 0u) << made.err;
    struct Case {
        std::vector<std::wstring> arguments;
        std::string message;
        bool reported;  // whether the run got as far as printing the document
    };
    const Case cases[] = {
        {{L"--gltf", folder / L"x", L"--glb", folder / L"X"},
         "workbench: the glTF file '" + Utf8Of(folder / L"x") + "' and the GLB file '" + Utf8Of(folder / L"X") +
             "' are one file: each output needs a file of its own\n",
         false},
        {{L"--open", folder / L"one.gltf", L"--down", L"275,46", L"--drag", L"590,690", L"--bvh", folder / L"s.bvh",
          L"--svg", folder / L"s-2.bvh"},
         "workbench: the picture file '" + Utf8Of(folder / L"s-2.bvh") + "' and the BVH file '" +
             Utf8Of(folder / L"s-2.bvh") + "' are one file: each output needs a file of its own\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const WorkbenchRun run = RunWorkbench(c.arguments);
        EXPECT_EQ(run.exitCode, 2u);
        EXPECT_EQ(run.err, c.message);
        EXPECT_EQ(HasLine(run.out, "Skeleton: 42 bones"), c.reported) << run.out;
        EXPECT_EQ(folder.Names(), std::vector<std::wstring>{L"one.gltf"}) << "something was written";
    }
}

TEST(Workbench, ScriptsDriveTheToolThroughThePlatformScriptEngine)
{
    struct Case {
        const wchar_t* file;
        std::string text;
        unsigned long exitCode;
        std::vector<std::string> expectedOut;
        std::string errorLine;  // for a failing script: where the message on stderr places the error
    };
    const Case cases[] = {
        {L"clamp.js",
         "Tool.NumSides = 1000;\n"
         "Workbench.Echo('after 1000:', Tool.NumSides);\n"
         "Tool.NumSides = -5;\n"
         "Workbench.Echo('after -5:', Tool.NumSides);\n"
         "Tool.NumSides = 7;\n"
         "Tool.Corvalish = false;\n"
         "Workbench.Echo('now:', Tool.NumSides, Tool.Corvalish);\n",
         0,
         {"script: after 1000: 256", "script: after -5: 1", "script: now: 7 False", "    NumSides = 7",
          "    Corvalish = False", "    preview mesh: 8 vertices, 7 faces",
          // the journal marks each property put of the script as a tool event
          "  put NumSides = \"1000\" (script) -> S_OK", "  put NumSides = \"-5\" (script) -> S_OK",
          "  put Corvalish = \"False\" (script) -> S_OK"},
         ""},
        {L"clamp.vbs",
         "Tool.NumSides = 300\n"
         "Workbench.Echo \"after 300:\", Tool.NumSides\n"
         "Tool.NumSides = 0\n"
         "Workbench.Echo \"after 0:\", Tool.NumSides\n"
         "Tool.NumSides = 12\n"
         "Tool.Corvalish = True\n"
         "Workbench.Echo \"now:\", Tool.NumSides, Tool.Corvalish\n",
         0,
         {"script: after 300: 256", "script: after 0: 1", "script: now: 12 True", "    NumSides = 12",
          "    preview mesh: 13 vertices, 24 faces", "  put NumSides = \"300\" (script) -> S_OK",
          "  put Corvalish = \"True\" (script) -> S_OK"},
         ""},
        {L"broken.js", "Tool.NumSides = 5;\n\nTool.NoSuchThing();\n", 6, {}, "broken.js' line 3: "},
        {L"broken.vbs", "Tool.NumSides = 5\nIf Then\n", 6, {}, "broken.vbs' line 2: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::wstring path = ScratchDirectory() + L"\\" + c.file;
        WriteText(path, c.text);
        WorkbenchRun run = RunWorkbench({L"--script", path, L"--journal"});
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        for (const std::string& line : c.expectedOut)
            EXPECT_TRUE(HasLine(run.out, line)) << "missing: " << line << "\n" << run.out;
        if (!c.errorLine.empty()) {
            bool found = false;
            for (const std::string& line : Lines(run.err))
                found = found || (line.rfind("workbench: script error in '", 0) == 0 &&
                                  line.find(c.errorLine) != std::string::npos);
            EXPECT_TRUE(found) << run.err;
        }
    }
}

namespace {
// The printed tree: every line from "Skeleton: N bones" on, up to the first
// line that is not part of it.
std::vector<std::string> TreeLines(const std::string& out)
{
    std::vector<std::string> tree;
    bool inTree = false;
    for (const std::string& line : Lines(out)) {
        if (line.rfind("Skeleton: ", 0) == 0)
            inTree = true;
        else if (inTree && line.rfind("  ", 0) != 0)
            break;
        if (inTree)
            tree.push_back(line);
    }
    return tree;
}
}  // namespace

// A file the workbench wrote, opened again, gives back the same printed
// tree: names, ids, offsets and worlds. For gestures in the front view, the
// back view (the hip turned half round) and view type 6 (the tool's own
// turn), and for a file holding two skeletons, as glTF and as GLB.
TEST(Workbench, OpeningAFileTheWorkbenchWroteGivesBackTheSameTree)
{
    struct Case {
        const wchar_t* name;
        std::vector<std::wstring> gesture;
    };
    const Case cases[] = {
        {L"front", {}},
        {L"back", {L"--view-type", L"4"}},
        {L"type6", {L"--view-type", L"6", L"--no-snap", L"--down", L"300,500", L"--drag", L"520,120"}},
    };
    std::wstring front;
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf8Of(c.name));
        const std::wstring path = ScratchDirectory() + L"\\round-" + c.name + L".gltf";
        std::vector<std::wstring> arguments = c.gesture;
        arguments.insert(arguments.end(), {L"--gltf", path});
        const WorkbenchRun made = RunWorkbench(arguments);
        ASSERT_EQ(made.exitCode, 0u) << made.err;
        const WorkbenchRun opened = RunWorkbench({L"--open", path});
        ASSERT_EQ(opened.exitCode, 0u) << opened.err;
        EXPECT_TRUE(HasLine(opened.out, "Opened: " + Utf8Of(path) + " (1 skeleton, 21 bones)")) << opened.out;
        EXPECT_TRUE(HasLine(opened.out, "No gesture: the document as opened (--down makes one)")) << opened.out;
        EXPECT_EQ(opened.out.find("button-down"), std::string::npos) << "no gesture is replayed";
        ASSERT_EQ(TreeLines(made.out).size(), 22u) << made.out;
        EXPECT_EQ(TreeLines(opened.out), TreeLines(made.out));
        if (front.empty())
            front = path;
    }
    // The front view's tree, opened, is still the one worked out by hand.
    std::vector<std::string> storage;
    const std::vector<ExpectedBone> tree = ParsedTree(RunWorkbench({L"--open", front}).out, &storage);
    ASSERT_EQ(tree.size(), 21u);
    for (size_t i = 0; i < tree.size(); ++i) {
        EXPECT_STREQ(tree[i].name, kBuiltInSkeleton[i].name);
        EXPECT_EQ(tree[i].id, kBuiltInSkeleton[i].id);
        EXPECT_STREQ(tree[i].world, kBuiltInSkeleton[i].world);
    }

    // A gesture of one's own on the opened document adds a second skeleton,
    // with the ids after the first's; the two come back from glTF and GLB.
    const std::wstring two = ScratchDirectory() + L"\\two.gltf", twoGlb = ScratchDirectory() + L"\\two.glb";
    const WorkbenchRun both = RunWorkbench({L"--open", front, L"--view-type", L"4", L"--down", L"275,46", L"--drag",
                                            L"590,690", L"--gltf", two, L"--glb", twoGlb});
    ASSERT_EQ(both.exitCode, 0u) << both.err;
    EXPECT_TRUE(HasLine(both.out, "Skeleton: 42 bones")) << both.out;
    EXPECT_TRUE(HasLine(both.out, "  hip                    id  22  offset (-1.000, 3.000, 0.000)  world (-1.000, 3.000, 0.000)"))
        << both.out;
    for (const std::wstring& path : {two, twoGlb}) {
        const WorkbenchRun opened = RunWorkbench({L"--open", path});
        ASSERT_EQ(opened.exitCode, 0u) << opened.err;
        EXPECT_TRUE(HasLine(opened.out, "Opened: " + Utf8Of(path) + " (2 skeletons, 42 bones)")) << opened.out;
        EXPECT_EQ(TreeLines(opened.out), TreeLines(both.out));
    }
}

// A document from another program: its names are shown escaped in the
// report, the journal and the picture, never raw; a huge coordinate is
// loaded, printed whole and exported as the export writes any float.
TEST(Workbench, AnotherProgramsDocumentIsShownEscapedAndWhole)
{
    const std::wstring path = ScratchDirectory() + L"\\elsewhere.gltf";
    const std::wstring svg = ScratchDirectory() + L"\\elsewhere.svg", gltf = ScratchDirectory() + L"\\again.gltf";
    WriteText(path, "{\"asset\":{\"version\":\"2.0\",\"generator\":\"elsewhere\"},"
                    "\"nodes\":[{\"name\":\"a\\u0007b\",\"translation\":[1e30,0,0],\"children\":[1]},"
                    "{\"name\":\"H\\u00fcfte\",\"translation\":[0,1,0]}],"
                    "\"skins\":[{\"joints\":[0,1]}]}");
    const WorkbenchRun run = RunWorkbench({L"--open", path, L"--journal", L"--svg", svg, L"--gltf", gltf});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    // 1e30 as a float is 1000000015047466219876688855040.
    for (const char* line :
         {"  a\\u0007b               id   1  offset (1000000015047466219876688855040.000, 0.000, 0.000)  world "
          "(1000000015047466219876688855040.000, 0.000, 0.000)",
          "    H\\u00fcfte           id   2  offset (0.000, 1.000, 0.000)  world "
          "(1000000015047466219876688855040.000, 1.000, 0.000)",
          "  skeleton.CreateRootBone \"a\\u0007b\" 1 [1 0 0 0 0 1 0 0 0 0 1 0 1e+30 0 0 1]",
          "  bone:a\\u0007b.AddChildBone \"H\\u00fcfte\" 2 [1 0 0 0 0 1 0 0 0 0 1 0 0 1 0 1]"})
        EXPECT_TRUE(HasLine(run.out, line)) << "missing: " << line << "\n" << run.out;
    const std::string picture = ReadFileText(svg);
    EXPECT_NE(picture.find("data-bone=\"a\\u0007b\""), std::string::npos);
    EXPECT_NE(picture.find("No gesture: the document as opened from a file."), std::string::npos);
    for (const std::string* text : {&run.out, &picture})
        for (unsigned char c : *text)
            ASSERT_TRUE(c >= 0x20 || c == '\n') << "a raw control character";
    EXPECT_NE(ReadFileText(gltf).find("\"translation\":[1e+30,0,0]"), std::string::npos);
}

// A document that is refused ends the run with exit code 7 and one line
// naming the file, what is wrong and where, before anything is printed or
// written.
TEST(Workbench, ADocumentThatCannotBeReadChangesNothing)
{
    const std::wstring bad = ScratchDirectory() + L"\\bad.gltf";
    WriteText(bad, "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{},{},{},{},{},{},{},{\"children\":[1,2,1000000]}]}");
    // A number of a million characters, refused before the parser converts it.
    const std::wstring longNumber = ScratchDirectory() + L"\\long-number.gltf";
    WriteText(longNumber, "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[{},{},{},{\"translation\":[0,7." +
                              std::string(999998, '7') + ",0]}]}");
    struct Case {
        std::wstring path;
        std::string line;  // the start of the line on stderr
        std::string end;   // and its end
    };
    const Case cases[] = {
        {bad, "workbench: cannot open '" + Utf8Of(bad) + "': nodes/7/children/2: node 1000000 does not exist", ""},
        {longNumber,
         "workbench: cannot open '" + Utf8Of(longNumber) +
             "': nodes/3/translation/1: a number of 1000000 characters, longer than the limit of 64",
         ""},
        // A file that cannot be read: the system's reason.
        {ScratchDirectory() + L"\\absent.gltf", "workbench: cannot open '" + Utf8Of(ScratchDirectory()) + "\\absent.gltf': ",
         "(0x80070002)"},
    };
    const std::wstring svg = ScratchDirectory() + L"\\never.svg", gltf = ScratchDirectory() + L"\\never.gltf";
    for (const Case& c : cases) {
        const WorkbenchRun run = RunWorkbench({L"--open", c.path, L"--svg", svg, L"--gltf", gltf});
        EXPECT_EQ(run.exitCode, 7u) << run.err;
        const std::vector<std::string> lines = Lines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].rfind(c.line, 0), 0u) << lines[0];
        EXPECT_EQ(lines[0].size() - std::min(lines[0].size(), c.end.size()), lines[0].rfind(c.end)) << lines[0];
        if (c.end.empty()) {
            EXPECT_EQ(lines[0], c.line);
        }
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(GetFileAttributesW(svg.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(GetFileAttributesW(gltf.c_str()), INVALID_FILE_ATTRIBUTES);
    }
}
