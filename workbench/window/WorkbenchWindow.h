#pragma once

#include <functional>
#include <string>

#include "Document.h"
#include "Gesture.h"
#include "IVisualPlugin.h"
#include "SubstituteHost.h"

// Writes the files the command line named, drawn with the view as the
// window leaves it; true when they hold the document (a glTF or GLB file
// among them), which then counts as saved. Throws WorkbenchError when they
// cannot be written.
using CloseWriter = std::function<bool(const Gesture& view)>;

// The interactive workbench: a top-level window on the same substitute host
// as the batch run, in which the user drags in a view with the attached tool,
// edits its properties, undoes and redoes. Sets the view up from the
// gesture's view number, view type, snap setting and grid, prints where the
// view and the panel's boxes lie on the screen, and returns when the window
// is closed, leaving in `view` the view type, snap setting and grid the user
// ended with (and no pixels: the window's gestures were the user's).
// `writeOnClose`, when the command line named files, writes them as the
// window is about to close; a glTF or GLB file among them counts as saving,
// and closing then asks nothing (a picture or BVH alone is not the document,
// so the question follows). When they cannot be written, a message box says
// why and closing asks as it would without them, so the skeletons can be
// saved elsewhere.
// `document` is what the host's bones were read from (the window's Open and
// New replace it), and `documentPath` names the file, if any.
// Throws WorkbenchError when the window cannot be opened.
void RunWindow(IVisualPlugin& tool, SubstituteHost& host, Document& document, Gesture& view,
               const CloseWriter& writeOnClose, const std::wstring& documentPath);

// The line printed when the window closes: skeletons, undo and redo steps.
std::string WindowClosedText(const SubstituteHost& host);
