#pragma once

#include <string>
#include <vector>

#include "Gesture.h"

// One "--set Name=Value": the text is handed to the tool as typed, and the
// tool's automation converts it to the property's type.
struct PropertySetting {
    std::wstring name;
    std::wstring value;
};

// Everything the command line asks for.
struct Options {
    std::wstring modulePath;  // empty: Tarsiven.DLL beside the workbench
    std::vector<PropertySetting> settings;
    std::wstring scriptPath;
    Gesture gesture = BuiltInGesture();
    bool journal = false;
    std::wstring svgPath;  // empty: no picture
    std::wstring gltfPath;  // empty: no glTF export
    std::wstring glbPath;   // empty: no GLB export
    std::wstring bvhPath;   // empty: no BVH export
    bool window = false;   // open the interactive window instead of replaying the gesture
    bool help = false;
};

// Parses the arguments after the program name. A malformed option or gesture
// throws WorkbenchError with kExitUsage and a one-line message.
Options ParseOptions(const std::vector<std::wstring>& arguments);

// The --help text.
const char* UsageText();
