/*
 * Each tool event goes through JournaledEvent, which opens an event in the host's journal, calls
 * the tool, and closes the event with a description of the call and the name of its result.
 * SendPaint first tells the host's views which view is being painted.
 */
#include "ToolEvents.h"

#include <string>

#include "JournalText.h"

namespace {
std::string Pixel(const ScreenPoint& p) { return "pixel (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

std::string ViewAnd(std::int16_t view, const std::string& rest) { return "(view " + std::to_string(view) + ", " + rest + ")"; }

std::string ViewType(std::int16_t viewType) { return "view type " + std::to_string(viewType); }

// Calls one tool method and marks it in the journal as an event, with the
// host calls it made.
template <typename Call>
HRESULT JournaledEvent(Journal& journal, const std::string& what, Call call)
{
    // The call runs between BeginEvent and EndEvent, so the host calls the tool makes meanwhile
    // are filed under this event, from index first on.
    size_t first = journal.BeginEvent();
    HRESULT hr = call();
    journal.EndEvent(first, what, ResultName(hr));
    return hr;
}
}  // namespace

HRESULT SendButtonDown(IVisualPlugin& tool, SubstituteHost& host, std::int16_t view, const ScreenPoint& pixel)
{
    return JournaledEvent(host.journal(), "OnButtonDown" + ViewAnd(view, Pixel(pixel)),
                          [&] { return tool.OnButtonDown(0, view, 0, pixel.x, pixel.y); });
}

HRESULT SendDrag(IVisualPlugin& tool, SubstituteHost& host, std::int16_t view, const ScreenPoint& pixel)
{
    return JournaledEvent(host.journal(), "OnDrag" + ViewAnd(view, Pixel(pixel)),
                          [&] { return tool.OnDrag(0, view, 0, pixel.x, pixel.y); });
}

HRESULT SendButtonUp(IVisualPlugin& tool, SubstituteHost& host, std::int16_t view, std::int16_t viewType)
{
    return JournaledEvent(host.journal(), "OnButtonUp" + ViewAnd(view, ViewType(viewType)),
                          [&] { return tool.OnButtonUp(0, view, viewType); });
}

HRESULT SendPaint(IVisualPlugin& tool, SubstituteHost& host, std::int16_t view, std::int16_t viewType)
{
    // Begun before the journaled call, so whatever the tool draws during OnPaint goes to this
    // view's new paint.
    host.views.BeginPaint(view);
    return JournaledEvent(host.journal(), "OnPaint" + ViewAnd(view, ViewType(viewType)),
                          [&] { return tool.OnPaint(view, viewType); });
}
