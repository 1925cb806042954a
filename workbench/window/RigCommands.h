#pragma once

#include "WindowSession.h"

// The Rig menu's commands that change the document.

// Fit skeleton (Ctrl+F): a skeleton fitted to the document's character in
// the window's view (SkeletonFit.h), one step of the undo history. A
// document without a mesh, or a view the fit cannot work in, gets a message
// box; joints the fit could not place are named on the status line and
// stderr.
void FitSkeletonInView(WindowSession& session);

// Bind with automatic weights (Ctrl+B): the document's mesh nodes bound to
// its skeletons (AutomaticWeights.h), one step of the undo history ("Bind").
// A document that cannot be bound gets a message box; meshes left out are
// named on the status line and stderr.
void BindInView(WindowSession& session);

// Unbind: every binding taken away, one step of the undo history
// ("Unbind"); nothing when nothing is bound.
void UnbindAll(WindowSession& session);
