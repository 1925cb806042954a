#pragma once

#include <windows.h>

#include "WindowSession.h"

// Rig > Bind with automatic weights (Ctrl+B) in the window: the binding runs
// on a thread of its own, so the window repaints and answers meanwhile. A
// progress bar in the status line shows how far it is (and the status says
// "Binding with automatic weights: 40% (Esc cancels)"); Escape cancels it
// and leaves the document as it was. Once done, its bindings take the
// document's place as one step of the undo history ("Bind").
//
// While it runs, the binding reads the document and the skeleton, so
// nothing may change them: the commands that would say so and do nothing
// (BindingBlocks). A second Bind is refused the same way.

// Starts the binding, or says why not (one is already running; nothing to
// bind is said when it is done, as a message box).
void StartBinding(WindowSession& session);

// Whether a binding is running now.
bool BindingRuns(const WindowSession& session);

// When a binding runs: says so on the status line and returns true, for a
// command that would change the document (`what` says what was asked).
bool BindingBlocks(WindowSession& session, const char* what);

// Escape while a binding runs: cancels it. True when the key was taken.
bool CancelBindingOnEscape(WindowSession& session, const MSG& message);

// The frame's timer while a binding runs: the progress shown, and the
// result put in place once the thread is done. An Escape already queued is
// read before the timer (the system sends timer messages last), so a cancel
// pressed before the binding's end is seen is always a cancel.
void FollowBinding(WindowSession& session);

// The window closing: a running binding is cancelled and waited for.
void StopBinding(WindowSession& session);

// The frame's timer for the binding.
constexpr UINT_PTR kBindingTimer = 1;
