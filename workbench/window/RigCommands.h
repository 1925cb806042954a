#pragma once

#include <string>
#include <vector>

#include "WindowSession.h"

// The Rig menu's commands that change the document.

// Fit skeleton (Ctrl+F): a skeleton fitted to the document's character in
// the window's view (SkeletonFit.h), one step of the undo history. A
// document without a mesh, or a view the fit cannot work in, gets a message
// box; joints the fit could not place are named on the status line and
// stderr.
void FitSkeletonInView(WindowSession& session);

// Bind with automatic weights (Ctrl+B) runs on a thread of its own:
// BindingThread.h.

// Puts `bindings` in place of the document's as one step of the undo
// history called `label`: undo and redo each swap the two sets back.
void ReplaceBindings(WindowSession& session, const std::string& label, std::vector<MeshBinding> bindings);

// Unbind: every binding taken away, one step of the undo history
// ("Unbind"); nothing when nothing is bound.
void UnbindAll(WindowSession& session);
