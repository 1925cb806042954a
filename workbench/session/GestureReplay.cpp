/*
 * Replays a gesture against a tool through the substitute host. It sets the view, snap and grid,
 * then sends button-down, each drag in order, and button-up only when the gesture asks for it.
 * After each event one shared recorder takes the last world point the host wrote during it and the
 * preview mesh's sizes, then paints the view, counting every paint and keeping the failed results.
 * The count of pointsHandedOut taken before each event tells that event's points from earlier
 * ones.
 */
#include "GestureReplay.h"

#include "ToolEvents.h"
#include "ViewSetup.h"

namespace {
// The point the tool's own point ended up as: the last one the host wrote for
// it since `before` (after snapping, when the tool asked for that).
std::optional<Vector3> PointWrittenSince(const HostViews& views, size_t before)
{
    // No new point since `before` means the event wrote none, so nullopt rather than an earlier
    // event's point.
    if (views.pointsHandedOut.size() <= before)
        return std::nullopt;
    return views.pointsHandedOut.back();
}
}  // namespace

GestureReplay ReplayGesture(IVisualPlugin& tool, SubstituteHost& host, const Gesture& gesture)
{
    SetUpView(host.views, gesture.view, gesture.viewType, kBatchView);
    host.views.snapEnabled = gesture.snap ? 1 : 0;
    host.views.gridSize = gesture.gridSize;

    GestureReplay replay;
    // The point and mesh sizes are taken before the paint, so they show the event's own effect and
    // not the paint's.
    auto record = [&](ReplayedEvent event, size_t pointsBefore) {
        event.worldPoint = PointWrittenSince(host.views, pointsBefore);
        event.meshVertices = host.document.feedbackMesh.vertices.size();
        event.meshFaces = host.document.feedbackMesh.faces.size();
        replay.events.push_back(event);

        HRESULT painted = SendPaint(tool, host, gesture.view, gesture.viewType);
        ++replay.paints;
        if (painted != S_OK)
            replay.failedPaints.push_back(painted);
    };

    // Counted before the event is sent, so a point written by the handler lies past it.
    size_t before = host.views.pointsHandedOut.size();
    ReplayedEvent down{"button-down", gesture.buttonDown, std::nullopt, S_OK, 0, 0};
    down.result = SendButtonDown(tool, host, gesture.view, gesture.buttonDown);
    record(down, before);

    for (const ScreenPoint& pixel : gesture.drags) {
        before = host.views.pointsHandedOut.size();
        ReplayedEvent drag{"drag", pixel, std::nullopt, S_OK, 0, 0};
        drag.result = SendDrag(tool, host, gesture.view, pixel);
        record(drag, before);
    }

    if (gesture.buttonUp) {
        before = host.views.pointsHandedOut.size();
        ReplayedEvent up{"button-up", std::nullopt, std::nullopt, S_OK, 0, 0};
        up.result = SendButtonUp(tool, host, gesture.view, gesture.viewType);
        record(up, before);
    }
    return replay;
}
