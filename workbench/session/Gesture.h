#pragma once

#include <cstdint>
#include <vector>

#include "HostInterfaces.h"

// The view numbers the workbench offers a gesture: 0 to kWorkbenchViews - 1,
// as in a host's four-pane layout; batch mode shows each as kBatchView.
constexpr int kWorkbenchViews = 4;

// One click-and-drag as a user makes it in a view: the button goes down at a
// pixel, any number of drags follow, and the button comes up.
struct Gesture {
    std::int16_t view = 0;
    std::int16_t viewType = 0;  // one the substitute host offers (ViewTypes.h)
    bool snap = true;
    float gridSize = 1.0f;
    ScreenPoint buttonDown{0, 0};
    std::vector<ScreenPoint> drags;
    bool buttonUp = true;  // false stops before the release: the preview stays, nothing is built
    bool byHand = false;   // made in the window: the events were the user's, not these pixels
    bool skipped = false;  // none is replayed: a document opened with --open and no --down
    bool fitted = false;   // a skeleton was then fitted to the document's character (--fit)
    bool bound = false;    // and the meshes bound to the skeletons (--bind)
};

// The gesture the workbench replays when none is given: in the front view,
// with snapping to a grid of 1, from near (-4, 11) to near (6, -9). The pixels
// lie off the grid on purpose, so the snapped points are whole units: a box
// 10 wide and 20 high around (1, 1).
inline Gesture BuiltInGesture()
{
    Gesture gesture;
    gesture.buttonDown = {275, 46};            // (-3.906, 11.063), snapped to (-4, 11)
    gesture.drags = {{430, 300}, {590, 690}};  // then (0.938, 3.125) -> (1, 3); (5.938, -9.063) -> (6, -9)
    return gesture;
}
