#pragma once

#include <windows.h>

#include "WindowSession.h"

// The view: a child window in which the user drags with the left button. It
// sets the host's camera of the session's view from its own client area (the
// world origin at its centre), forwards button-down, drags and button-up to
// the tool with the mouse captured, and paints through the tool's OnPaint
// after every event. A lost capture, a second button or Escape during a drag
// cancels it: the host empties its preview mesh and no skeleton is built.
HWND CreateViewWindow(HWND parent, WindowSession& session);

// The camera of the session's view as the view window's size gives it.
ViewCamera CameraFor(const WindowSession& session, HWND viewWindow);

// True while the left button is held in the view.
bool ViewIsDragging(HWND viewWindow);
