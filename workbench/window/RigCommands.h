#pragma once

#include <memory>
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
// history called `label`: undo and redo each swap the two sets back. A
// clip given takes the document's clip's place in the same step.
void ReplaceBindings(WindowSession& session, const std::string& label, std::vector<MeshBinding> bindings,
                     std::shared_ptr<const SkeletonClip> clip = nullptr);

// Unbind: every binding taken away, one step of the undo history
// ("Unbind"); nothing when nothing is bound. The clip stays.
void UnbindAll(WindowSession& session);

// Test motion (T): the built-in test motion made for the document's
// skeleton and put in the document as its clip, one step of the undo
// history ("Test motion"), then played. After Bind, a document without a
// clip gets it in the same step as the binding, and plays it: the first
// thing seen after binding is the skin moving.
void TestMotionInView(WindowSession& session);

// Apply motion...: a BVH file chosen in the Open dialog, put on the
// document's skeleton (SkeletonMotion.h) as its clip, one step of the undo
// history ("Apply motion"), then played. A file that cannot be read or put
// on the skeleton gets a message box, and the document stays as it was.
void ApplyMotionInView(WindowSession& session);
