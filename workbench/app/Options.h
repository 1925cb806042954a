#pragma once

#include <string>
#include <vector>

#include "Faults.h"
#include "Gesture.h"
#include "ToolProperties.h"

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
    size_t failingOutput = 0;  // --fail OutputFiles::PutInPlace=K: the K-th output file fails; 0 for none
    bool listFaults = false;  // --fail list
    bool journal = false;
    std::wstring svgPath;  // empty: no picture
    std::wstring gltfPath;  // empty: no glTF export
    std::wstring glbPath;   // empty: no GLB export
    std::wstring bvhPath;   // empty: no BVH export
    std::wstring openPath;  // empty: start with an empty document
    bool window = false;   // open the interactive window instead of replaying the gesture
    bool fit = false;      // fit a skeleton to the document's character
    bool unbind = false;   // take the document's bindings away (before binding)
    bool bind = false;     // bind the document's meshes to its skeletons
    std::wstring motionPath;  // a BVH file to put on the skeleton; empty for none
    bool testMotion = false;  // the built-in test motion on the skeleton
    long long frame = -1;     // the clip's frame the picture shows; -1 for the rest pose
    bool help = false;
};

// The state of a parse beyond the options themselves.
struct ParseState {
    bool ownButtonDown = false;
};

// One option of the workbench. This table drives the parsing, the --help
// text and the option list of docs/workbench.md (checked by a test).
struct OptionRow {
    const char* name;    // "--view"
    const char* value;   // what its value is called ("N"), or null for a switch
    std::string effect;  // one sentence; `backticks` mark code in the option list
    void (*apply)(const std::wstring& value, Options& options, ParseState& state);
};
const std::vector<OptionRow>& OptionTable();

// Parses the arguments after the program name. A malformed option, a value
// out of its range or a malformed gesture throws WorkbenchError with
// kExitUsage and a one-line message that names what is valid.
Options ParseOptions(const std::vector<std::wstring>& arguments);

// The --help text.
std::string UsageText();

// The option list of docs/workbench.md, in Markdown.
std::string OptionsMarkdown();

// "--fail list": the host methods that can be told to fail, one a line, and
// the output files' fault.
std::string FaultListText();
