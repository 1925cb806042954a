#pragma once

#include <windows.h>

#include <cstdint>

#include "SubstituteHost.h"

// Draws one view of the document with GDI, every world point placed through
// the view's camera (ViewCamera::WorldToPixel), the mapping the host's
// ScreenToWorld uses: the grid, the world axes, every skeleton as bones and
// joints (with names when asked), and the meshes the tool handed to DrawMesh
// for this view, each face through the world matrix it came with.
struct ViewDrawingOptions {
    std::int16_t view = 0;
    float gridSize = 1.0f;
    bool boneNames = true;
};

void DrawView(HDC dc, const RECT& area, const SubstituteHost& host, const ViewDrawingOptions& options);

// The colour of a DrawMesh call (0xAARRGGBB) as a GDI colour.
COLORREF MeshColour(std::uint32_t argb);
