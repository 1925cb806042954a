#pragma once

#include <windows.h>

#include <string>

#include "WindowSession.h"

// The view: a child window in which the user drags with the left button. It
// sets the host's camera of the session's view from its own client area and
// the session's view frame (SetUpView), forwards button-down, drags and
// button-up to the tool with the mouse captured, and paints through the
// tool's OnPaint after every event. A lost capture, a second button or
// Escape during a drag cancels it, as closing the window does
// (CancelViewDrag): the host empties its preview mesh and no skeleton is
// built.
//
// In pose mode (PoseMode.h) the left button goes to the pose instead: a
// press on a joint and a drag turn its parent bone, with the mouse
// captured; a lost capture, another button or closing ends the turn where
// it is, and Escape (with no drag of the tool's under way) asks for the
// rest pose.
//
// The wheel zooms about the cursor and a middle-button drag pans, with the
// mouse captured; a move without the middle button (its release lost) or a
// lost capture ends the pan. Every move of the view is printed on stdout
// ("View: world origin at screen (X, Y), S pixels per unit").
HWND CreateViewWindow(HWND parent, WindowSession& session);

// The camera of the session's view as the view window's size and the
// session's view frame give it.
ViewCamera CameraFor(const WindowSession& session, HWND viewWindow);

// "world origin at screen (X, Y), S pixels per unit": the view's mapping, in
// screen pixels, each number the shortest decimal that reads back exactly.
std::string ViewMappingText(const WindowSession& session);

// Prints "View: " and the mapping, for whoever reads the window's output.
void ReportViewMoved(const WindowSession& session);

// Fits every skeleton, the meshes, and the disc while it shows, in the view (Home).
void FrameAll(WindowSession& session);
// Frames a document just opened (FrameAll), and keeps it framed in every
// view type until the user zooms or pans.
void FrameDocument(WindowSession& session);

// True while the left button is held in the view (the tool's drag, or a
// bone's turn in pose mode).
bool ViewIsDragging(HWND viewWindow);

// Ends a drag under way as Escape does (nothing built, the disc gone), for
// `why` ("the window is closing"), or a bone's turn where it is; nothing
// when there is none.
void CancelViewDrag(HWND viewWindow, const char* why);
