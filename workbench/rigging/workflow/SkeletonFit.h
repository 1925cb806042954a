#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "IVisualPlugin.h"
#include "TriangleMesh.h"
#include "SubstituteHost.h"

// Fit: a skeleton made by the tool's own drag over a character, then its
// joints moved into their places in the body (HumanoidFit.h: the body
// found as a volume from every triangle of the scene).
//
// The box: the tool's template puts the hands 0.7 box widths from the
// box's centre and the feet and the top of the head 0.48 box heights from
// it, so the host chooses the box whose skeleton's hands, feet and head top
// meet the body's extremes.
//
// Whole units: the tool makes a box's extents whole units, so the drag is
// replayed at a working scale, the character's height spanning about
// kFitWorkingUnits units (pixels of a view at one pixel a unit), and the
// skeleton the tool builds is scaled back by the host: a box is then placed
// to a ten-thousandth of the character's height, not to a whole unit.
//
// Then the host moves every joint to its place, the bones' names and
// hierarchy unchanged; a character facing away from the view gets its "l"
// joints on its own left, the view's left. All of it is one step of the
// undo history: the tool's edit holds the bones, and the host changes them
// in place.

constexpr double kFitWorkingUnits = 10000.0;

struct FitOutcome {
    bool fitted = false;
    std::string problem;                // why nothing was made, when not fitted
    bool facesAway = false;             // the character faces away from the view
    float boxWidth = 0, boxHeight = 0;  // the box dragged, in world units
};

// Fits in view `view` of type `viewType`, which must look along z (the
// front or back view: the tool measures its box along x and y). The view's
// camera, snap setting and grid are as before afterwards.
FitOutcome FitSkeleton(IVisualPlugin& tool, SubstituteHost& host, std::int16_t view, std::int16_t viewType,
                       const TriangleMesh& mesh);

// "Fitted a skeleton: box 1.143 x 1.875" and, for a character facing away,
// FacingText on a line of its own.
std::string FitText(const FitOutcome& outcome);
// "the character faces away from the view: its left is on the view's left",
// or empty for a character facing the view.
std::string FacingText(const FitOutcome& outcome);
