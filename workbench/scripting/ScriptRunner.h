#pragma once

#include <string>

#include "IVisualPlugin.h"
#include "Journal.h"

// Runs a JScript (.js) or VBScript (.vbs) file through the platform's own
// script engine (IActiveScript), as a host's script console does: the tool is
// the named item "Tool", so that `Tool.NumSides = 12` sets the property
// through the tool's IDispatch; "Workbench" offers Echo for printing. Each
// property put the script makes is marked in the journal as a tool event.
//
// Throws WorkbenchError with kExitScriptError when the file cannot be read,
// the engine cannot be started, or the script fails; the message names the
// file and the line of the error.
void RunScript(const std::wstring& path, IVisualPlugin& tool, Journal& journal);
