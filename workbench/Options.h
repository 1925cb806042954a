#pragma once

#include <string>
#include <vector>

#include "Faults.h"
#include "Gesture.h"

// One "--set Name=Value": the text is handed to the tool as typed, and the
// tool's automation converts it to the property's type.
struct PropertySetting {
    std::wstring name;
    std::wstring value;
};

// One "--fail INTERFACE::METHOD[=MODE]": the host method and what it does
// instead of its work.
struct FaultRequest {
    std::string method;  // "IHostDocument::GetEditContext"
    std::string key;     // its key in the host's fault plan
    Fault fault;
};

// Everything the command line asks for.
struct Options {
    std::wstring modulePath;  // empty: Tarsiven.DLL beside the workbench
    std::vector<PropertySetting> settings;
    std::wstring scriptPath;
    Gesture gesture = BuiltInGesture();
    std::vector<FaultRequest> faults;
    bool listFaults = false;  // --fail list
    bool journal = false;
    std::wstring svgPath;  // empty: no picture
    std::wstring gltfPath;  // empty: no glTF export
    std::wstring glbPath;   // empty: no GLB export
    std::wstring bvhPath;   // empty: no BVH export
    bool window = false;   // open the interactive window instead of replaying the gesture
    bool help = false;
};

// The state of a parse beyond the options themselves.
struct ParseState {
    bool ownButtonDown = false;
};

// One option of the workbench. This table drives the parsing, the --help
// text and the README's option list (checked by a test).
struct OptionRow {
    const char* name;    // "--view"
    const char* value;   // what its value is called ("N"), or null for a switch
    std::string effect;  // one sentence; `backticks` mark code in the README
    void (*apply)(const std::wstring& value, Options& options, ParseState& state);
};
const std::vector<OptionRow>& OptionTable();

// Parses the arguments after the program name. A malformed option, a value
// out of its range or a malformed gesture throws WorkbenchError with
// kExitUsage and a one-line message that names what is valid.
Options ParseOptions(const std::vector<std::wstring>& arguments);

// A grid size as typed, on the command line or in the window: a number
// greater than 0 and at most kLargestGrid (a view shows 25 units across, and
// beyond this a float grid point no longer holds its neighbours apart).
// False leaves grid as it was.
constexpr double kLargestGrid = 1e6;
constexpr const char* kGridSizeRange = "a grid size greater than 0 and at most 1000000";
bool ParseGridSize(const std::wstring& text, float& grid);

// The --help text.
std::string UsageText();

// The README's table of options, in Markdown.
std::string OptionsMarkdown();

// "--fail list": the host methods that can be told to fail, one a line.
std::string FaultListText();
