/*
 * Turns a view frame into the host's camera for one view number, and reads a typed grid size;
 * SetUpView only stores what CameraOf computes.
 */
#include "ViewSetup.h"

#include <cmath>
#include <cstdlib>

ViewCamera CameraOf(std::int16_t viewType, const ViewFrame& frame)
{
    // Integer halves: a width of 801 gives a centre of 400, so the world origin lands at pixel 400
    // + originRight.
    const double middleX = frame.widthPixels / 2, middleY = frame.heightPixels / 2;
    return ViewCamera{viewType, middleX + frame.originRight, middleY + frame.originDown, frame.pixelsPerUnit};
}

void SetUpView(HostViews& views, std::int16_t view, std::int16_t viewType, const ViewFrame& frame)
{
    views.Camera(view) = CameraOf(viewType, frame);
}

bool ParseGridSize(const std::wstring& text, float& grid)
{
    wchar_t* end = nullptr;
    const double value = text.empty() ? 0.0 : std::wcstod(text.c_str(), &end);
    if (text.empty() || *end != L'\0' || !std::isfinite(value) || !(value > 0.0) || value > kLargestGrid)
        return false;
    grid = static_cast<float>(value);
    return true;
}
