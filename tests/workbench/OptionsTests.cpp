// The workbench's command line, parsed in-process: what each option sets, and
// the one-line message and exit code of every kind of malformed input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Failure.h"
#include "Options.h"

TEST(WorkbenchOptions, AGestureOfOnesOwnReplacesTheBuiltInOne)
{
    Options options = ParseOptions({L"--module", L"x.dll", L"--set", L"NumSides=7", L"--set", L"Corvalish=", L"--view",
                                    L"-3", L"--view-type", L"6", L"--snap", L"0.25", L"--down", L"10,-20", L"--drag",
                                    L"30,40", L"--drag", L"50,60", L"--no-up", L"--journal", L"--svg", L"v.svg"});
    EXPECT_EQ(options.modulePath, L"x.dll");
    ASSERT_EQ(options.settings.size(), 2u);
    EXPECT_EQ(options.settings[0].name, L"NumSides");
    EXPECT_EQ(options.settings[0].value, L"7");
    EXPECT_EQ(options.settings[1].name, L"Corvalish");
    EXPECT_EQ(options.settings[1].value, L"");
    EXPECT_EQ(options.gesture.view, -3);
    EXPECT_EQ(options.gesture.viewType, 6);
    EXPECT_TRUE(options.gesture.snap);
    EXPECT_EQ(options.gesture.gridSize, 0.25f);
    EXPECT_EQ(options.gesture.buttonDown.x, 10);
    EXPECT_EQ(options.gesture.buttonDown.y, -20);
    ASSERT_EQ(options.gesture.drags.size(), 2u);
    EXPECT_EQ(options.gesture.drags[1].x, 50);
    EXPECT_EQ(options.gesture.drags[1].y, 60);
    EXPECT_FALSE(options.gesture.buttonUp);
    EXPECT_TRUE(options.journal);
    EXPECT_EQ(options.svgPath, L"v.svg");

    // Without a gesture: the built-in one, snapped to a grid of 1.
    Options defaults = ParseOptions({L"--no-snap"});
    EXPECT_FALSE(defaults.gesture.snap);
    EXPECT_EQ(defaults.gesture.buttonDown.x, 275);
    EXPECT_EQ(defaults.gesture.buttonDown.y, 46);
    EXPECT_EQ(defaults.gesture.drags.size(), 2u);
    EXPECT_TRUE(defaults.gesture.buttonUp);
}

TEST(WorkbenchOptions, MalformedInputIsAUsageErrorWithOneLine)
{
    struct Case {
        std::vector<std::wstring> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{L"--down", L"10"}, "malformed gesture: --down expects a pixel X,Y in whole numbers, got '10'"},
        {{L"--down", L"1,2", L"--drag", L"3,x"}, "malformed gesture: --drag expects a pixel X,Y in whole numbers, got '3,x'"},
        {{L"--down", L"1,2", L"--down", L"3,4"}, "malformed gesture: a gesture has one --down"},
        {{L"--drag", L"5,5"}, "malformed gesture: --drag 5,5 comes before any --down"},
        {{L"--down", L"1,99999999999"}, "malformed gesture: --down expects a pixel X,Y in whole numbers, got '1,99999999999'"},
        {{L"--view", L"40000"},
         "malformed gesture: --view expects a view number (a whole number from -32768 to 32767), got '40000'"},
        {{L"--view-type", L"top"},
         "malformed gesture: --view-type expects a view type (a whole number from -32768 to 32767), got 'top'"},
        {{L"--snap", L"0"}, "malformed gesture: --snap expects a grid size greater than 0, got '0'"},
        {{L"--snap", L"-1"}, "malformed gesture: --snap expects a grid size greater than 0, got '-1'"},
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
            EXPECT_EQ(error.exitCode, kExitUsage);
            EXPECT_EQ(error.message, c.message);
        }
    }
}
