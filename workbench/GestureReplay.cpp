#include "GestureReplay.h"

#include "JournalText.h"

namespace {
// The point the tool's own point ended up as: the last one the host wrote for
// it since `before` (after snapping, when the tool asked for that).
std::optional<Vector3> PointWrittenSince(const HostViews& views, size_t before)
{
    if (views.pointsHandedOut.size() <= before)
        return std::nullopt;
    return views.pointsHandedOut.back();
}

std::string Pixel(const ScreenPoint& p) { return "pixel (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// Calls one tool method and marks it in the journal as an event, with the
// host calls it made.
template <typename Call>
HRESULT JournaledEvent(Journal& journal, const std::string& what, Call call)
{
    size_t first = journal.BeginEvent();
    HRESULT hr = call();
    journal.EndEvent(first, what, ResultName(hr));
    return hr;
}
}  // namespace

GestureReplay ReplayGesture(IVisualPlugin& tool, SubstituteHost& host, const Gesture& gesture,
                            const ViewGeometry& geometry)
{
    ViewCamera camera = geometry.camera;
    camera.viewType = gesture.viewType;
    host.views.Camera(gesture.view) = camera;
    host.views.snapEnabled = gesture.snap ? 1 : 0;
    host.views.gridSize = gesture.gridSize;

    GestureReplay replay;
    auto record = [&](ReplayedEvent event, size_t pointsBefore) {
        event.worldPoint = PointWrittenSince(host.views, pointsBefore);
        event.meshVertices = host.document.feedbackMesh.vertices.size();
        event.meshFaces = host.document.feedbackMesh.faces.size();
        replay.events.push_back(event);

        HRESULT painted = JournaledEvent(host.journal(), "OnPaint(view " + std::to_string(gesture.view) + ", view type " +
                                             std::to_string(gesture.viewType) + ")",
                                         [&] { return tool.OnPaint(gesture.view, gesture.viewType); });
        ++replay.paints;
        if (painted != S_OK)
            replay.failedPaints.push_back(painted);
    };

    // The first and third arguments of the mouse events are the host's own
    // business; the tool reads none of them.
    size_t before = host.views.pointsHandedOut.size();
    ReplayedEvent down{"button-down", gesture.buttonDown, std::nullopt, S_OK, 0, 0};
    down.result = JournaledEvent(host.journal(),
                                 "OnButtonDown(view " + std::to_string(gesture.view) + ", " + Pixel(gesture.buttonDown) + ")",
                                 [&] { return tool.OnButtonDown(0, gesture.view, 0, gesture.buttonDown.x, gesture.buttonDown.y); });
    record(down, before);

    for (const ScreenPoint& pixel : gesture.drags) {
        before = host.views.pointsHandedOut.size();
        ReplayedEvent drag{"drag", pixel, std::nullopt, S_OK, 0, 0};
        drag.result = JournaledEvent(host.journal(), "OnDrag(view " + std::to_string(gesture.view) + ", " + Pixel(pixel) + ")",
                                     [&] { return tool.OnDrag(0, gesture.view, 0, pixel.x, pixel.y); });
        record(drag, before);
    }

    if (gesture.buttonUp) {
        before = host.views.pointsHandedOut.size();
        ReplayedEvent up{"button-up", std::nullopt, std::nullopt, S_OK, 0, 0};
        up.result = JournaledEvent(host.journal(),
                                   "OnButtonUp(view " + std::to_string(gesture.view) + ", view type " +
                                       std::to_string(gesture.viewType) + ")",
                                   [&] { return tool.OnButtonUp(0, gesture.view, gesture.viewType); });
        record(up, before);
    }
    return replay;
}
