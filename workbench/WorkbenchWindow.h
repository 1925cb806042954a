#pragma once

#include <string>

#include "IVisualPlugin.h"
#include "Options.h"
#include "SubstituteHost.h"

// The interactive workbench: a top-level window on the same substitute host
// as the batch run, in which the user drags in a view with the attached tool,
// edits its properties, undoes and redoes. Sets the view up from the options
// (view number, view type, snap and grid), prints where the view and the
// panel's boxes lie on the screen, and returns when the window is closed.
// Throws WorkbenchError when the window cannot be opened.
void RunWindow(IVisualPlugin& tool, SubstituteHost& host, const Options& options);

// The line printed when the window closes: skeletons, undo and redo steps.
std::string WindowClosedText(const SubstituteHost& host);
