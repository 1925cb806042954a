#pragma once

#include <cstdint>
#include <string>

#include "HostViews.h"

// How the workbench sets a view up for the tool, in batch mode and in the
// window alike: the host's camera of a view number looks from a view type
// over a view of some size in pixels, at some scale, with the world origin
// at the view's centre or, once the view was zoomed or panned, some pixels
// away from it (ViewNavigation.h moves it).
struct ViewFrame {
    int widthPixels = 0;
    int heightPixels = 0;
    double pixelsPerUnit = 1.0;
    double originRight = 0.0;  // where the world origin appears: pixels right of
    double originDown = 0.0;   // the view's centre pixel, and below it
};

// Batch mode's view: 800 x 800 pixels at 32 pixels per world unit, the world
// origin at its centre.
constexpr ViewFrame kBatchView{800, 800, 32.0, 0.0, 0.0};
// The window's view starts at this scale, over whatever size the window has.
constexpr double kWindowPixelsPerUnit = 20.0;

// The camera of such a view: the view's centre is the pixel (width / 2,
// height / 2), rounded down to a whole pixel, and the world origin lies
// (originRight, originDown) pixels from it.
ViewCamera CameraOf(std::int16_t viewType, const ViewFrame& frame);

// Gives the host's view number that camera.
void SetUpView(HostViews& views, std::int16_t view, std::int16_t viewType, const ViewFrame& frame);

// A grid size as typed, on the command line or in the window: a number
// greater than 0 and at most kLargestGrid (beyond this a float grid point no
// longer holds its neighbours apart). False leaves grid as it was.
constexpr double kLargestGrid = 1e6;
constexpr const char* kGridSizeRange = "a grid size greater than 0 and at most 1000000";
bool ParseGridSize(const std::wstring& text, float& grid);
