#pragma once

#include <cstdint>

#include "Gesture.h"
#include "SkeletonTool.h"
#include "SubstituteHost.h"
#include "ViewSetup.h"

// The tool's own code attached to a substitute host whose view 0 looks from
// a given view type (800 x 800 pixels, origin at the centre, 32 pixels per
// unit, as the workbench shows it), for in-process tests of what a drag
// builds, exports and draws.
struct ToolOnHost {
    SubstituteHost host;  // first, so that it outlives the tool
    SkeletonTool tool;

    ToolOnHost() { tool.Attach(&host.document, &host.views); }
    ~ToolOnHost() { tool.Detach(); }

    // Button-down at `down`, one drag to `to`, a paint, button-up: as the
    // workbench replays a gesture (or as the window does in a view that was
    // zoomed or panned to `frame`).
    void Drag(std::int16_t viewType, ScreenPoint down, ScreenPoint to, bool snap = false,
              const ViewFrame& frame = kBatchView)
    {
        SetUpView(host.views, 0, viewType, frame);
        host.views.snapEnabled = snap ? 1 : 0;
        tool.OnButtonDown(0, 0, 0, down.x, down.y);
        tool.OnPaint(0, viewType);
        tool.OnDrag(0, 0, 0, to.x, to.y);
        tool.OnPaint(0, viewType);
        tool.OnButtonUp(0, 0, viewType);
        tool.OnPaint(0, viewType);
    }
};
