#pragma once

#include <cstdint>

#include "HostInterfaces.h"
#include "IVisualPlugin.h"
#include "Journal.h"

// The tool's event methods as a host sends them, each marked in the journal
// as an event with its arguments, its result and the host calls it made.
// The first and third arguments of the mouse events are the host's own
// business; the tool reads none of them, and the host passes 0.
HRESULT SendButtonDown(IVisualPlugin& tool, Journal& journal, std::int16_t view, const ScreenPoint& pixel);
HRESULT SendDrag(IVisualPlugin& tool, Journal& journal, std::int16_t view, const ScreenPoint& pixel);
HRESULT SendButtonUp(IVisualPlugin& tool, Journal& journal, std::int16_t view, std::int16_t viewType);
HRESULT SendPaint(IVisualPlugin& tool, Journal& journal, std::int16_t view, std::int16_t viewType);
