#pragma once

#include <cstdint>

#include "HostInterfaces.h"
#include "IVisualPlugin.h"
#include "SubstituteHost.h"

// The one path of the tool's events, in batch mode and in the window: each
// method as a host sends it, marked in the host's journal as an event with
// its arguments, its result and the host calls it made. A paint begins the
// view's paint in the host first, so the host shows what it draws now.
// The first and third arguments of the mouse events are the host's own
// business; the tool reads none of them, and the host passes 0.
HRESULT SendButtonDown(IVisualPlugin& tool, SubstituteHost& host, std::int16_t view, const ScreenPoint& pixel);
HRESULT SendDrag(IVisualPlugin& tool, SubstituteHost& host, std::int16_t view, const ScreenPoint& pixel);
HRESULT SendButtonUp(IVisualPlugin& tool, SubstituteHost& host, std::int16_t view, std::int16_t viewType);
HRESULT SendPaint(IVisualPlugin& tool, SubstituteHost& host, std::int16_t view, std::int16_t viewType);
