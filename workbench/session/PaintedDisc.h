#pragma once

#include "HostViews.h"

// The preview disc as the host last saw it drawn (HostViews::LastPreview):
// the box that its world matrix places the disc of diameter 1 in, and its
// points carried into the world.

struct PaintedBox {
    Vector3 centre;   // the world matrix's translation
    Vector3 extents;  // the lengths of its first three rows: the disc's scale along its own axes
};
PaintedBox BoxOf(const DrawnMesh& paint);

// A disc-space point carried into the world by the paint's matrix (row
// vector times matrix).
Vector3 ToWorld(const DrawnMesh& paint, const Vector3& point);
