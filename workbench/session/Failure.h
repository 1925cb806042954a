#pragma once

#include <string>

// The workbench's exit codes. Every failure ends the run with one line on
// stderr and one of these codes.
enum ExitCode : int {
    kExitSuccess = 0,
    kExitFailure = 1,         // anything the other codes do not cover
    kExitUsage = 2,           // a malformed option or gesture
    kExitModuleMissing = 3,   // the module cannot be loaded
    kExitNotAToolModule = 4,  // no CreateVisualPlugins, or it hands out no tool
    kExitPropertyError = 5,   // an unknown property name, or a value the tool rejects
    kExitScriptError = 6,     // the script engine is missing or the script failed
    kExitDocumentUnreadable = 7,  // the document to open cannot be read, or is refused
    kExitMotionRefused = 8,       // the motion (--motion) cannot be read, or put on the skeleton
};

// Thrown to end the run: Main prints "workbench: <message>" and exits with
// the code.
struct WorkbenchError {
    ExitCode exitCode;
    std::string message;
};
