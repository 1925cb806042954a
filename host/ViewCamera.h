#pragma once

#include <cstdint>

#include "Vector3.h"

// An orthographic camera of one view: the view type it looks from, the screen
// pixel where the world origin appears and the number of pixels per world
// unit. Screen y grows downwards. Every pixel maps onto the plane through the
// world origin that the view looks at, so drawing with WorldToPixel and
// converting with PixelToWorld are one mapping.
struct ViewCamera {
    std::int16_t viewType = 0;
    double originX = 400.0;
    double originY = 300.0;
    double pixelsPerUnit = 20.0;

    // The world point under a pixel. A view type the host does not offer
    // maps like the front view.
    Vector3 PixelToWorld(double pixelX, double pixelY) const;

    // Where a world point appears: its position along the view's right and
    // up directions, in pixels.
    void WorldToPixel(const Vector3& world, double& pixelX, double& pixelY) const;
};
