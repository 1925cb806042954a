#pragma once

#include <string>

#include "Gesture.h"
#include "SubstituteHost.h"

// A picture of the gesture's view as SVG: the grid, the preview disc as the
// last paint drew it (every face of the mesh, through the paint's world
// matrix), and the skeleton with one segment per bone and a labelled joint.
// A child bone's segment runs from its parent's joint to its own; the root's
// runs from the centre of the drag box, from which its offset was measured.
std::string SvgPicture(const SubstituteHost& host, const Gesture& gesture, const ViewGeometry& geometry);

// Writes the text to a file; false when it cannot.
bool WriteFile(const std::wstring& path, const std::string& text);
