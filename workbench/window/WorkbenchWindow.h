#pragma once

#include <string>

#include "IVisualPlugin.h"
#include "Gesture.h"
#include "SubstituteHost.h"

// The interactive workbench: a top-level window on the same substitute host
// as the batch run, in which the user drags in a view with the attached tool,
// edits its properties, undoes and redoes. Sets the view up from the
// gesture's view number, view type, snap setting and grid, prints where the
// view and the panel's boxes lie on the screen, and returns when the window
// is closed, leaving in `view` the view type, snap setting and grid the user
// ended with (and no pixels: the window's gestures were the user's).
// `exportsOnClose` says the command line named files to write once the
// window closes, which counts as saving: closing then asks nothing.
// `documentPath` names the file the document was opened from, if any.
// Throws WorkbenchError when the window cannot be opened.
void RunWindow(IVisualPlugin& tool, SubstituteHost& host, Gesture& view, bool exportsOnClose,
               const std::wstring& documentPath);

// The line printed when the window closes: skeletons, undo and redo steps.
std::string WindowClosedText(const SubstituteHost& host);
