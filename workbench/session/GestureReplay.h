#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Gesture.h"
#include "IVisualPlugin.h"
#include "SubstituteHost.h"

// What one event of a replayed gesture did, as the host saw it.
struct ReplayedEvent {
    std::string kind;                  // "button-down", "drag" or "button-up"
    std::optional<ScreenPoint> pixel;  // the cursor, for button-down and drag
    std::optional<Vector3> worldPoint; // the last world point the host wrote for the tool during the event
    HRESULT result = S_OK;             // what the tool's handler returned
    size_t meshVertices = 0;           // the preview mesh right after the event
    size_t meshFaces = 0;
};

struct GestureReplay {
    std::vector<ReplayedEvent> events;
    size_t paints = 0;
    std::vector<HRESULT> failedPaints;  // results of paints that did not return S_OK
};

// Sets the view up (batch mode's view, kBatchView, looking from the
// gesture's view type; the snap setting and grid) and sends the gesture's
// events to the attached tool, painting the view after every event as a host
// does.
GestureReplay ReplayGesture(IVisualPlugin& tool, SubstituteHost& host, const Gesture& gesture);
