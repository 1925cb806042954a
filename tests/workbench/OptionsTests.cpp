// The workbench's command line, parsed in-process: what each option sets, the
// one-line message and exit code of every kind of malformed input, and the
// workbench page's option list, which must be the one the option table makes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Failure.h"
#include "Options.h"

// Parses one command line that gives a gesture of its own and checks every field it lands in, then
// parses a lone --no-snap to show which parts of the built-in gesture stay when no gesture is
// given.
TEST(WorkbenchOptions, AGestureOfOnesOwnReplacesTheBuiltInOne)
{
    // "Corvalish=" has an empty value after the '=', which is accepted and kept as an empty value;
    // only an empty name (as in "=3") is refused. The two --drag options are kept in the order
    // given.
    Options options = ParseOptions({L"--module", L"x.dll", L"--set", L"NumSides=7", L"--set", L"Corvalish=", L"--view",
                                    L"3", L"--view-type", L"6", L"--snap", L"0.25", L"--down", L"10,-20", L"--drag",
                                    L"30,40", L"--drag", L"50,60", L"--no-up", L"--journal", L"--svg", L"v.svg"});
    EXPECT_EQ(options.modulePath, L"x.dll");
    // Each --set adds one entry in argument order; nothing is merged or sorted.
    ASSERT_EQ(options.settings.size(), 2u);
    EXPECT_EQ(options.settings[0].name, L"NumSides");
    EXPECT_EQ(options.settings[0].value, L"7");
    EXPECT_EQ(options.settings[1].name, L"Corvalish");
    EXPECT_EQ(options.settings[1].value, L"");
    EXPECT_EQ(options.gesture.view, 3);
    EXPECT_EQ(options.gesture.viewType, 6);
    // Giving --snap with a size turns snapping on and sets the grid; 0.25 is exact as a float, so
    // an exact comparison holds.
    EXPECT_TRUE(options.gesture.snap);
    EXPECT_EQ(options.gesture.gridSize, 0.25f);
    EXPECT_EQ(options.gesture.buttonDown.x, 10);
    EXPECT_EQ(options.gesture.buttonDown.y, -20);
    ASSERT_EQ(options.gesture.drags.size(), 2u);
    EXPECT_EQ(options.gesture.drags[1].x, 50);
    EXPECT_EQ(options.gesture.drags[1].y, 60);
    // --no-up clears buttonUp, so the gesture ends with the button still held.
    EXPECT_FALSE(options.gesture.buttonUp);
    EXPECT_TRUE(options.journal);
    EXPECT_EQ(options.svgPath, L"v.svg");

    // Without a gesture: the built-in one, snapped to a grid of 1.
    Options defaults = ParseOptions({L"--no-snap"});
    // --no-snap changes only the snap flag: the built-in press at (275, 46), its two drags and its
    // release are left as they are.
    EXPECT_FALSE(defaults.gesture.snap);
    EXPECT_EQ(defaults.gesture.buttonDown.x, 275);
    EXPECT_EQ(defaults.gesture.buttonDown.y, 46);
    EXPECT_EQ(defaults.gesture.drags.size(), 2u);
    EXPECT_TRUE(defaults.gesture.buttonUp);
}

// Each case is parsed on its own and must throw a WorkbenchError carrying the usage exit code and
// exactly the one-line message; a parse that returns counts as a failure, and the loop goes on to
// the next case.
TEST(WorkbenchOptions, MalformedInputIsAUsageErrorWithOneLine)
{
    struct Case {
        std::vector<std::wstring> arguments;
        std::string message;
    };
    // The cases cover the edges of each check: a coordinate beyond a 32-bit int, fractions, "1.0"
    // for a whole view number, a view type given by name, a grid of 0, below 0, above the limit,
    // 1e300 and nan, unknown or mode-less fault names, and two outputs that name one file apart
    // from ".\" and letter case.
    const Case cases[] = {
        {{L"--down", L"10"},
         "malformed gesture: --down expects a pixel X,Y in whole numbers from -2147483648 to 2147483647, got '10'"},
        {{L"--down", L"1,2", L"--drag", L"3,x"},
         "malformed gesture: --drag expects a pixel X,Y in whole numbers from -2147483648 to 2147483647, got '3,x'"},
        {{L"--down", L"1,2", L"--down", L"3,4"}, "malformed gesture: a gesture has one --down"},
        {{L"--drag", L"5,5"}, "malformed gesture: --drag 5,5 comes before any --down"},
        {{L"--down", L"1,99999999999"},
         "malformed gesture: --down expects a pixel X,Y in whole numbers from -2147483648 to 2147483647, got "
         "'1,99999999999'"},
        {{L"--down", L"1.5,2"},
         "malformed gesture: --down expects a pixel X,Y in whole numbers from -2147483648 to 2147483647, got '1.5,2'"},
        {{L"--view", L"40000"}, "malformed gesture: --view expects a view number from 0 to 3 (the workbench's views), got '40000'"},
        {{L"--view", L"-1"}, "malformed gesture: --view expects a view number from 0 to 3 (the workbench's views), got '-1'"},
        {{L"--view", L"4"}, "malformed gesture: --view expects a view number from 0 to 3 (the workbench's views), got '4'"},
        {{L"--view", L"1.0"}, "malformed gesture: --view expects a view number from 0 to 3 (the workbench's views), got '1.0'"},
        {{L"--view-type", L"top"},
         "malformed gesture: view type top is not one the host offers; valid view types: 0 (front), 1 (top), "
         "2 (left), 3 (right), 4 (back), 5 (bottom), 6 (tool's own)"},
        {{L"--view-type", L"7"},
         "malformed gesture: view type 7 is not one the host offers; valid view types: 0 (front), 1 (top), "
         "2 (left), 3 (right), 4 (back), 5 (bottom), 6 (tool's own)"},
        {{L"--view-type", L"-1"},
         "malformed gesture: view type -1 is not one the host offers; valid view types: 0 (front), 1 (top), "
         "2 (left), 3 (right), 4 (back), 5 (bottom), 6 (tool's own)"},
        {{L"--snap", L"0"}, "malformed gesture: --snap expects a grid size greater than 0 and at most 1000000, got '0'"},
        {{L"--snap", L"-1"}, "malformed gesture: --snap expects a grid size greater than 0 and at most 1000000, got '-1'"},
        {{L"--snap", L"1e300"},
         "malformed gesture: --snap expects a grid size greater than 0 and at most 1000000, got '1e300'"},
        {{L"--snap", L"1000001"},
         "malformed gesture: --snap expects a grid size greater than 0 and at most 1000000, got '1000001'"},
        {{L"--snap", L"nan"}, "malformed gesture: --snap expects a grid size greater than 0 and at most 1000000, got 'nan'"},
        {{L"--fail", L"IHostDocument::Frobnicate"},
         "--fail expects INTERFACE::METHOD[=MODE] naming a host method that can fail (see --fail list), got "
         "'IHostDocument::Frobnicate'"},
        {{L"--fail", L"GetEditContext"},
         "--fail expects INTERFACE::METHOD[=MODE] naming a host method that can fail (see --fail list), got "
         "'GetEditContext'"},
        {{L"--fail", L"IHostDocument::GetEditContext=sometimes"},
         "--fail IHostDocument::GetEditContext expects the mode fail, nothing, or null, got 'sometimes'"},
        {{L"--fail", L"IHostViews::DrawMesh=null"},
         "--fail IHostViews::DrawMesh expects the mode fail, nothing (it hands back no interface, so not null), got "
         "'null'"},
        {{L"--fail", L"OutputFiles::PutInPlace"},
         "--fail OutputFiles::PutInPlace expects the number of the output file that fails, from 1 to 2147483647, got ''"},
        {{L"--fail", L"OutputFiles::PutInPlace=0"},
         "--fail OutputFiles::PutInPlace expects the number of the output file that fails, from 1 to 2147483647, got '0'"},
        {{L"--fail", L"OutputFiles::PutInPlace=fail"},
         "--fail OutputFiles::PutInPlace expects the number of the output file that fails, from 1 to 2147483647, got "
         "'fail'"},
        {{L"--svg", L"a.svg", L"--bvh", L".\\A.SVG"},
         "the picture file 'a.svg' and the BVH file '.\\A.SVG' are one file: each output needs a file of its own"},
        {{L"--module", L""}, "option --module expects a file name, got ''"},
        {{L"--set", L"NumSides"}, "--set expects Name=Value, got 'NumSides'"},
        {{L"--set", L"=3"}, "--set expects Name=Value, got '=3'"},
        {{L"--svg"}, "option --svg needs a value (see --help)"},
        {{L"--frobnicate"}, "unknown option '--frobnicate' (see --help)"},
    };
    for (const Case& c : cases) {
        try {
            ParseOptions(c.arguments);
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const WorkbenchError& error) {
            // Every malformed input, whatever the option, shares the single usage exit code.
            EXPECT_EQ(error.exitCode, kExitUsage);
            EXPECT_EQ(error.message, c.message);
        }
    }
}

// Each --fail names an interface method and an optional mode; the parser turns the name into a
// fault-plan key and the mode into what the fault does.
TEST(WorkbenchOptions, FaultsNameAHostMethodAndHowItMisbehaves)
{
    // The first entry gives no mode and ends up failing with E_FAIL, as "=fail" does; "nothing"
    // and "null" keep S_OK but set writeNothing or handBackNull.
    Options options = ParseOptions({L"--fail", L"IHostDocument::GetEditContext", L"--fail", L"IHostMesh::AddFace=nothing",
                                    L"--fail", L"IHostBone::AddChildBone=null", L"--fail", L"IHostViews::SnapPoint=fail"});
    // The faults are kept in the order they were given, four here.
    ASSERT_EQ(options.faults.size(), 4u);
    struct Expected {
        const char* method;
        const char* key;
        HRESULT result;
        bool writeNothing, handBackNull;
    };
    // Each interface maps to a lowercase object in its key, and IHostBone maps to "bone:*", a key
    // that stands for every bone.
    const Expected expected[] = {
        {"IHostDocument::GetEditContext", "document.GetEditContext", E_FAIL, false, false},
        {"IHostMesh::AddFace", "mesh.AddFace", S_OK, true, false},
        {"IHostBone::AddChildBone", "bone:*.AddChildBone", S_OK, false, true},
        {"IHostViews::SnapPoint", "views.SnapPoint", E_FAIL, false, false},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].method);
        EXPECT_EQ(options.faults[i].method, expected[i].method);
        EXPECT_EQ(options.faults[i].key, expected[i].key);
        EXPECT_EQ(options.faults[i].fault.result, expected[i].result);
        EXPECT_EQ(options.faults[i].fault.writeNothing, expected[i].writeNothing);
        EXPECT_EQ(options.faults[i].fault.handBackNull, expected[i].handBackNull);
    }
    // listFaults is set only by "--fail list", never by a named fault.
    EXPECT_FALSE(options.listFaults);
    EXPECT_TRUE(ParseOptions({L"--fail", L"list"}).listFaults);
    // failingOutput 0 means that no output file fails when PutInPlace is not named.
    EXPECT_EQ(options.failingOutput, 0u);

    // The output files' fault: the K-th file put in place fails.
    const Options output = ParseOptions({L"--fail", L"OutputFiles::PutInPlace=2"});
    // PutInPlace takes a file number instead of a mode and goes into failingOutput, not into the
    // faults list.
    EXPECT_EQ(output.failingOutput, 2u);
    EXPECT_TRUE(output.faults.empty());

    // A bone's fault key reaches every bone; a bone's own fault comes first.
    FaultPlan plan;
    // The wildcard key is set first and hip's own key after; Find gives hip its own fault and
    // falls back to the wildcard for chest.
    plan.Set("bone:*.AddChildBone", Fault{E_FAIL});
    plan.Set("bone:hip.AddChildBone", Fault{E_OUTOFMEMORY});
    ASSERT_NE(plan.Find("bone:chest.AddChildBone"), nullptr);
    EXPECT_EQ(plan.Find("bone:chest.AddChildBone")->result, E_FAIL);
    EXPECT_EQ(plan.Find("bone:hip.AddChildBone")->result, E_OUTOFMEMORY);
    // The wildcard stands only for a bone and only for the same method: another method on a bone,
    // or the same method on the skeleton, finds nothing.
    EXPECT_EQ(plan.Find("bone:chest.SetBoneStyle"), nullptr);
    EXPECT_EQ(plan.Find("skeleton.AddChildBone"), nullptr);
}

namespace {
// One option as the workbench page lists it, written out here rather than taken from
// the option table that ParseOptions searches: its synopsis, arguments that
// use it, and what it must set, which the defaults do not already hold.
struct OptionCase {
    // The synopsis as the help and the page print it; its first word is the option's name as the
    // option table must hold it.
    const char* synopsis;
    std::vector<std::wstring> arguments;
    // True when the parsed options hold this option's effect; it must also be false on the
    // defaults, so each case has to move some field away from its default value.
    bool (*sets)(const Options&);
};

// The order here must match the option table's order exactly. Some cases need another option as
// well: --snap comes after --no-snap because snapping is on by default, --drag needs a --down
// first, and --frame needs a motion and --svg.
const OptionCase kOptionCases[] = {
    {"--module PATH", {L"--module", L"x.dll"}, [](const Options& o) { return o.modulePath == L"x.dll"; }},
    {"--set NAME=VALUE", {L"--set", L"NumSides=7"},
     [](const Options& o) {
         return o.settings.size() == 1 && o.settings[0].name == L"NumSides" && o.settings[0].value == L"7";
     }},
    {"--script FILE", {L"--script", L"s.js"}, [](const Options& o) { return o.scriptPath == L"s.js"; }},
    {"--open FILE", {L"--open", L"x.gltf"}, [](const Options& o) { return o.openPath == L"x.gltf"; }},
    {"--view N", {L"--view", L"2"}, [](const Options& o) { return o.gesture.view == 2; }},
    {"--view-type T", {L"--view-type", L"5"}, [](const Options& o) { return o.gesture.viewType == 5; }},
    {"--snap GRID", {L"--no-snap", L"--snap", L"0.5"},
     [](const Options& o) { return o.gesture.snap && o.gesture.gridSize == 0.5f; }},
    {"--no-snap", {L"--no-snap"}, [](const Options& o) { return !o.gesture.snap; }},
    {"--down X,Y", {L"--down", L"1,2"},
     [](const Options& o) {
         // A --down replaces the built-in gesture, so its two drags are gone.
         return o.gesture.buttonDown.x == 1 && o.gesture.buttonDown.y == 2 && o.gesture.drags.empty();
     }},
    {"--drag X,Y", {L"--down", L"1,2", L"--drag", L"3,4"},
     [](const Options& o) {
         return o.gesture.drags.size() == 1 && o.gesture.drags[0].x == 3 && o.gesture.drags[0].y == 4;
     }},
    {"--no-up", {L"--no-up"}, [](const Options& o) { return !o.gesture.buttonUp; }},
    {"--fit", {L"--fit"}, [](const Options& o) { return o.fit && o.gesture.skipped; }},
    {"--bind", {L"--bind"}, [](const Options& o) { return o.bind && o.gesture.skipped; }},
    {"--unbind", {L"--unbind"}, [](const Options& o) { return o.unbind && !o.bind && o.gesture.skipped; }},
    {"--motion FILE", {L"--motion", L"walk.bvh"}, [](const Options& o) { return o.motionPath == L"walk.bvh"; }},
    {"--test-motion", {L"--test-motion"}, [](const Options& o) { return o.testMotion; }},
    {"--frame N", {L"--test-motion", L"--svg", L"p.svg", L"--frame", L"12"}, [](const Options& o) { return o.frame == 12; }},
    {"--window", {L"--window"}, [](const Options& o) { return o.window; }},
    {"--fail INTERFACE::METHOD[=MODE]", {L"--fail", L"IHostViews::SnapPoint"},
     [](const Options& o) { return o.faults.size() == 1 && o.faults[0].key == "views.SnapPoint"; }},
    {"--journal", {L"--journal"}, [](const Options& o) { return o.journal; }},
    {"--svg FILE", {L"--svg", L"v.svg"}, [](const Options& o) { return o.svgPath == L"v.svg"; }},
    {"--gltf FILE", {L"--gltf", L"s.gltf"}, [](const Options& o) { return o.gltfPath == L"s.gltf"; }},
    {"--glb FILE", {L"--glb", L"s.glb"}, [](const Options& o) { return o.glbPath == L"s.glb"; }},
    {"--bvh FILE", {L"--bvh", L"s.bvh"}, [](const Options& o) { return o.bvhPath == L"s.bvh"; }},
    {"--help", {L"--help"}, [](const Options& o) { return o.help; }},
};
}  // namespace

// For each listed option, checks that parsing changes what it should, that the help prints its
// synopsis, and that the option table holds the same names in the same order.
TEST(WorkbenchOptions, EveryOptionDoesWhatTheReadmeSaysAndIsInTheHelp)
{
    const Options defaults = ParseOptions({});
    const std::string usage = UsageText();
    std::vector<std::string> expectedNames;
    for (const OptionCase& option : kOptionCases) {
        const std::string synopsis = option.synopsis;
        SCOPED_TRACE(synopsis);
        // For example, "--set NAME=VALUE" gives "--set".
        expectedNames.push_back(synopsis.substr(0, synopsis.find(' ')));
        EXPECT_FALSE(option.sets(defaults)) << "the defaults already hold it";
        EXPECT_TRUE(option.sets(ParseOptions(option.arguments)));
        // The help gives the synopsis at the start of a line, its effect
        // after it on the same line or the next.
        const size_t at = usage.find("\n  " + synopsis);
        // The search includes the newline and the two-space indent, so a synopsis found only in
        // the middle of a line does not count.
        ASSERT_NE(at, std::string::npos);
        // at + 3 skips the newline and the indent. The character after the synopsis must be a
        // space or a newline, so a synopsis that is only the start of a longer one (for example
        // "--view" inside "--view-type") does not match.
        const char after = usage[at + 3 + synopsis.size()];
        EXPECT_TRUE(after == ' ' || after == '\n') << "followed by '" << after << "'";
    }
    // The table holds these options, in the page's order, and no others.
    std::vector<std::string> tableNames;
    for (const OptionRow& row : OptionTable())
        tableNames.push_back(row.name);
    // Comparing the vectors checks the count, the names and the order all at once.
    EXPECT_EQ(tableNames, expectedNames);
    // The short forms of --help.
    EXPECT_TRUE(ParseOptions({L"-h"}).help);
    EXPECT_TRUE(ParseOptions({L"/?"}).help);
    // These two lines must appear whole, including the column spacing of the help.
    for (std::string line : {"Usage: workbench.exe [options]", "  --view N            the view number of the gesture, 0 to 3 (default 0)"})
        EXPECT_NE(usage.find(line + "\n"), std::string::npos) << line;
}

// The workbench's page (docs/workbench.md) lists the options between two
// marker lines; the list must be the one the table makes (on a mismatch,
// paste the expected text there).
TEST(WorkbenchOptions, TheWorkbenchPageListsTheOptionsOfTheTable)
{
    // The page is read in binary mode, so its bytes, line endings included, are compared
    // unchanged.
    std::ifstream file(TARSIVEN_OPTIONS_PAGE, std::ios::binary);
    ASSERT_TRUE(file) << "cannot read " << TARSIVEN_OPTIONS_PAGE;
    std::string readme((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string begin = "<!-- options: made by OptionsMarkdown() in workbench/Options.cpp -->\n";
    const std::string end = "<!-- end of options -->";
    // Only the first occurrence of each marker is used.
    size_t from = readme.find(begin), to = readme.find(end);
    ASSERT_NE(from, std::string::npos) << "no line " << begin;
    ASSERT_NE(to, std::string::npos) << "no line " << end;
    // Skipping the begin marker and its newline leaves the text from the next line up to the start
    // of the end marker, which must equal OptionsMarkdown() byte for byte.
    from += begin.size();
    EXPECT_EQ(readme.substr(from, to - from), OptionsMarkdown()) << "the list to paste:\n" << OptionsMarkdown();
}

// An opened document is not joined by the built-in gesture; --down, before
// or after --open, makes one.
TEST(WorkbenchOptions, OpenReplaysNoGestureUnlessDownGivesOne)
{
    // With no options the built-in gesture is played. --open skips it, even when options that only
    // tune a gesture (--view-type, --no-up) are given, while a --down on either side of --open
    // brings a gesture back.
    EXPECT_FALSE(ParseOptions({}).gesture.skipped);
    EXPECT_TRUE(ParseOptions({L"--open", L"x.gltf"}).gesture.skipped);
    EXPECT_TRUE(ParseOptions({L"--open", L"x.gltf", L"--view-type", L"4", L"--no-up"}).gesture.skipped);
    EXPECT_FALSE(ParseOptions({L"--open", L"x.gltf", L"--down", L"1,2"}).gesture.skipped);
    EXPECT_FALSE(ParseOptions({L"--down", L"1,2", L"--open", L"x.gltf"}).gesture.skipped);
}

// A motion is a batch run's, one at a time; a frame is a motion's picture's.
TEST(WorkbenchOptions, MotionAndFrameAskForWhatTheyNeed)
{
    // Each combination is refused at parse time with the usage exit code: a frame without a motion
    // or a picture, two motions, a motion together with the window, a negative frame, and an empty
    // motion path.
    const struct {
        std::vector<std::wstring> arguments;
        std::string message;
    } refused[] = {
        {{L"--svg", L"p.svg", L"--frame", L"3"}, "--frame picks a frame of a motion: give --motion or --test-motion"},
        {{L"--test-motion", L"--frame", L"3"}, "--frame picks the frame the picture shows: give --svg"},
        {{L"--motion", L"a.bvh", L"--test-motion"},
         "--motion and --test-motion each put a motion on the skeleton: give one"},
        {{L"--window", L"--motion", L"a.bvh"},
         "--motion and --test-motion are for a run without the window; in the window, Rig > Apply motion and Rig > "
         "Test motion"},
        {{L"--test-motion", L"--svg", L"p.svg", L"--frame", L"-1"},
         "--frame expects a frame number from 0 (the first), got '-1'"},
        {{L"--motion", L""}, "option --motion expects a file name, got ''"},
    };
    // As in the malformed-input test, a parse that returns counts as a failure and the loop
    // continues.
    for (const auto& c : refused) {
        try {
            ParseOptions(c.arguments);
            ADD_FAILURE() << "not refused: " << c.message;
        } catch (const WorkbenchError& error) {
            EXPECT_EQ(error.exitCode, kExitUsage);
            EXPECT_EQ(error.message, c.message);
        }
    }
}
