#pragma once

#include <windows.h>

#include <vector>

#include "TriangleMesh.h"
#include "ViewCamera.h"

// The document's meshes in a view: a filled silhouette with its outline,
// lighter than the bones drawn over it. The triangles are filled into a
// grid of the view's pixels of the layer's own (a GDI call per triangle
// would be far too slow for a character of 100,000 triangles), and the
// covered pixels are written over what `dc` (the view's back buffer) shows
// in the area.
//
// Given weights (one per vertex, 0 to 1), each triangle is coloured by the
// mean of its corners' weights instead, on a ramp from kWeightCold at 0
// through cyan, green and yellow to kWeightHot at 1, in kWeightLevels
// steps; where triangles overlap on the screen the higher weight shows, so
// a bone's reach is seen through the flesh in front of it.
constexpr COLORREF kMeshFill = RGB(0xDC, 0xE3, 0xEC);
constexpr COLORREF kMeshOutline = RGB(0x8A, 0x9B, 0xB0);
constexpr COLORREF kWeightCold = RGB(150, 175, 230);
constexpr COLORREF kWeightHot = RGB(225, 45, 35);
constexpr int kWeightLevels = 32;

void DrawMeshes(HDC dc, const RECT& area, const ViewCamera& camera, const TriangleMesh& mesh,
                const std::vector<float>* weights = nullptr);

// The ramp's colour for a weight (clamped to 0 to 1).
COLORREF WeightColour(double weight);
