#pragma once

#include <string>

#include "BonePose.h"
#include "Gesture.h"
#include "TriangleMesh.h"
#include "SubstituteHost.h"

// A picture of the document after the gesture, as SVG: four panels that show
// the skeletons and the preview disc (every face, as the last paint drew it)
// from the front, the top, the side (the left view) and obliquely from
// above, front and right, with a ground grid and the skeleton's shadow at the
// lowest point for depth. Each panel is fitted to its content with a margin;
// joint labels never overlap (a label with no room is listed in the legend);
// a caption names the gesture's view type and the gesture, and reports
// positions that are not finite (left out) or huge (beyond kHugeCoordinate).
// A child bone's segment runs from its parent's joint to its own; a root's,
// dashed, from the centre of the drag box, from which its offset is measured.
//
// Every panel is a <g class="panel"> carrying its mapping: a world point p is
// drawn at x = data-origin-x + data-scale * (p . data-right) and
// y = data-origin-y - data-scale * (p . data-up).
// The document's meshes, when given, are drawn behind the skeletons in every
// panel: a filled silhouette with its outline, lighter than the bones.
// Given a frame of a clip, the skeletons are drawn in its pose (the meshes
// as given: posed by the caller) and the caption says which frame it is.
struct PictureFrame {
    BonePose pose;
    std::string caption;  // "Frame 40 of 300 (1.33 s) of the motion 'walk'."
};
std::string SvgPicture(const SubstituteHost& host, const Gesture& gesture, const TriangleMesh* meshes = nullptr,
                       const PictureFrame* frame = nullptr);

