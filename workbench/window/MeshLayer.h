#pragma once

#include <windows.h>

#include "MeshPieces.h"
#include "ViewCamera.h"

// The document's meshes in a view: a filled silhouette with its outline,
// lighter than the bones drawn over it. The triangles are filled into a
// grid of the view's pixels of the layer's own (a GDI call per triangle
// would be far too slow for a character of 100,000 triangles), and the
// covered pixels are written over the pixels of the bitmap selected into
// `dc` (the view's back buffer), which the area must lie in.
constexpr COLORREF kMeshFill = RGB(0xDC, 0xE3, 0xEC);
constexpr COLORREF kMeshOutline = RGB(0x8A, 0x9B, 0xB0);

void DrawMeshes(HDC dc, const RECT& area, const ViewCamera& camera, const TriangleMesh& mesh);
