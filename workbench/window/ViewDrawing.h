#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "BonePose.h"
#include "TriangleMesh.h"
#include "SubstituteHost.h"

// Draws one view of the document with GDI, every world point placed through
// the view's camera (ViewCamera::WorldToPixel), the mapping the host's
// ScreenToWorld uses: the grid, the world axes, every skeleton as bones and
// joints (with names when asked, laid out as the SVG picture lays out its
// labels; in a pose when given one) over the document's meshes (MeshLayer.h,
// coloured by weight when given weights), and the meshes the tool handed to
// DrawMesh for this view, each face through the world matrix it came with.
struct ViewDrawingOptions {
    std::int16_t view = 0;
    float gridSize = 1.0f;
    bool boneNames = true;
    const TriangleMesh* meshes = nullptr;  // the document's meshes, drawn behind the skeletons
    const std::vector<float>* meshWeights = nullptr;  // one per vertex of `meshes`, or none
    const BonePose* pose = nullptr;  // the bones as they stand in it, or at rest
};

void DrawView(HDC dc, const RECT& area, const SubstituteHost& host, const ViewDrawingOptions& options);

// Grid lines are never closer than this many pixels: zoomed out, only every
// fifth line of the grid is drawn, or every 25th, and so on.
constexpr double kClosestGridLines = 12.0;
// The spacing of the grid lines drawn, in world units: the grid size (1 when
// it is not a positive number) times the smallest power of 5 that keeps
// them kClosestGridLines apart.
double GridLineStep(float gridSize, double pixelsPerUnit);

// At most this many grid lines across or down (WholeNumbersBetween): more
// would cost more than a paint may.
constexpr std::int64_t kMostGridLines = 1 << 16;

// With more joints than this inside the view (or twice as many bones
// crossing it), no names are drawn: laying them out would cost more than a
// paint may, and they would not fit.
constexpr size_t kMostLabelledJoints = 300;

// The colour of a DrawMesh call (0xAARRGGBB) as a GDI colour.
COLORREF MeshColour(std::uint32_t argb);
