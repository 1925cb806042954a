#pragma once

#include "WindowSession.h"

// The Rig menu's commands.

// Fit skeleton (Ctrl+F): a skeleton fitted to the document's character in
// the window's view (SkeletonFit.h), one step of the undo history. A
// document without a mesh, or a view the fit cannot work in, gets a message
// box; joints the fit could not place are named on the status line and
// stderr.
void FitSkeletonInView(WindowSession& session);
