#pragma once

#include <cstdint>
#include <vector>

#include "TriangleMesh.h"
#include "SubstituteHost.h"
#include "ViewSetup.h"

// Moving the window's view: zooming about a pixel, panning by pixels and
// framing what the document shows. Each takes the view's frame and gives the
// next one; the camera still comes from that frame through SetUpView, so
// drawing and ScreenToWorld follow every move alike.
//
// Every frame given back is usable whatever was asked (a zero, infinite or
// NaN factor, a box of huge or no extent, a view of zero pixels): its scale
// lies within [kSmallestPixelsPerUnit, kLargestPixelsPerUnit] and the world
// point at its centre within kFarthestCentre units of the origin.

// Zoomed all the way out, a million units span a pixel; zoomed all the way
// in, a pixel is a ten-thousandth of a unit (a float near 1000 still holds
// that step).
constexpr double kSmallestPixelsPerUnit = 1e-6;
constexpr double kLargestPixelsPerUnit = 1e4;
// Beyond this a float coordinate has no whole units left to show.
constexpr double kFarthestCentre = 1e15;

// One notch of the mouse wheel zooms in by this factor (out: divides by it).
// 1.25 is exact in binary, so that a notch in and a notch out come back to
// the same scale.
constexpr double kZoomStep = 1.25;

// Frame all leaves this many pixels free round what it fits.
constexpr double kFrameMargin = 24.0;

// The frame brought within the ranges above: a NaN scale becomes the
// window's starting one, a NaN offset 0.
ViewFrame Sane(const ViewFrame& frame);

// Zoomed in by kZoomStep per notch (negative notches zoom out; fractions
// come from fine-grained wheels), keeping the world point under the pixel
// (pixelX, pixelY of the view) under it.
ViewFrame ZoomedAbout(const ViewFrame& frame, double pixelX, double pixelY, double notches);

// Moved with the hand: what was under one pixel is now `right` pixels right
// of it and `down` pixels below.
ViewFrame PannedBy(const ViewFrame& frame, double right, double down);

// A rectangle of the view's plane, in world units along the view's right
// and up directions.
struct ViewBox {
    bool empty = true;
    double minRight = 0.0, maxRight = 0.0, minUp = 0.0, maxUp = 0.0;
    void Add(double right, double up);
};

// Where finite points fall in a view type's plane; points with a coordinate
// that is not finite are left out.
ViewBox BoxInView(const std::vector<Vector3>& points, std::int16_t viewType);

// The frame that fits the box in the view, kFrameMargin pixels free on the
// tightest side, with the world origin on a whole pixel. An empty box gives
// the starting frame (kWindowPixelsPerUnit, origin at the centre); a box of
// no extent keeps the frame's scale and centres on it.
ViewFrame Framed(const ViewFrame& frame, const ViewBox& box);

// What Frame all fits in a view: every bone's joint of the document, the
// corners of the box around the meshes' vertices and, while the tool's disc
// is showing in the view, its corners.
std::vector<Vector3> PointsToFrame(const SubstituteHost& host, std::int16_t view, const TriangleMesh* meshes = nullptr);
