#include "SkeletonFit.h"

#include <cmath>

#include "HumanoidFit.h"
#include "JointPlacement.h"
#include "Text.h"
#include "ToolEvents.h"
#include "ViewSetup.h"
#include "ViewTypes.h"

namespace {
// The template's reach from the box's centre (BoneTemplate): hands at 0.7
// box widths to either side, the soles and the head's top 0.48 box heights
// below and above.
constexpr double kHandReach = 0.7, kVerticalReach = 0.48;
// Whole working units stay exact in a float below 2^24; the box keeps clear of that.
constexpr double kLargestWorkingCoordinate = 8388608.0;

}  // namespace

FitOutcome FitSkeleton(IVisualPlugin& tool, SubstituteHost& host, std::int16_t view, std::int16_t viewType,
                       const TriangleMesh& mesh)
{
    FitOutcome outcome;
    if (mesh.TriangleCount() == 0) {
        outcome.problem = "the document has no mesh to fit a skeleton to";
        return outcome;
    }
    const ViewType* type = FindViewType(viewType);
    if (!type || std::fabs(type->right.x) != 1.0f || type->up.y != 1.0f) {
        outcome.problem = "a skeleton is fitted in the front or back view (the tool measures its box along x and y)";
        return outcome;
    }
    const HumanoidFit fit = FitHumanoid(mesh, type->right, type->up, type->towardsViewer);
    if (!fit.problem.empty()) {
        outcome.problem = fit.problem;
        return outcome;
    }
    outcome.facesAway = fit.facesAway;
    // The box, in the view's plane, then in working units.
    const double width = (fit.right - fit.left) / (2 * kHandReach), height = (fit.top - fit.bottom) / (2 * kVerticalReach);
    const double centreU = (fit.left + fit.right) / 2, centreV = (fit.bottom + fit.top) / 2;
    const double extent = std::fabs(centreU) + std::fabs(centreV) + width + height;
    const double scale = std::fmin(kFitWorkingUnits / height, kLargestWorkingCoordinate / extent);
    if (!(scale > 0) || !std::isfinite(scale) || !(width * scale >= 1) || !(height * scale >= 1)) {
        outcome.problem = "the character is too small or too large to fit a skeleton to in single precision";
        return outcome;
    }
    // One pixel a working unit, the world origin at pixel (0, 0); screen y grows downwards.
    const ViewCamera before = host.views.Camera(view);
    const std::int16_t snapBefore = host.views.snapEnabled;
    SetUpView(host.views, view, viewType, ViewFrame{0, 0, 1.0, 0.0, 0.0});
    host.views.snapEnabled = 0;
    auto pixel = [&](double u, double v) {
        // The view's right may be -x (the back view): pixels run along it.
        return ScreenPoint{static_cast<std::int32_t>(std::lround(u * scale)),
                           static_cast<std::int32_t>(std::lround(-v * scale))};
    };
    const std::size_t bonesBefore = host.document.skeleton.Bones().size();
    SendButtonDown(tool, host, view, pixel(centreU - width / 2, centreV + height / 2));
    SendDrag(tool, host, view, pixel(centreU + width / 2, centreV - height / 2));
    SendButtonUp(tool, host, view, viewType);
    host.views.Camera(view) = before;
    host.views.snapEnabled = snapBefore;

    const auto& bones = host.document.skeleton.Bones();
    if (bones.size() <= bonesBefore) {
        outcome.problem = "the tool made no skeleton (the host refused its edit)";
        return outcome;
    }
    // Scaled back from working units: every offset, the root's place too.
    for (std::size_t b = bonesBefore; b < bones.size(); ++b)
        for (int c = 12; c < 15; ++c)
            bones[b]->local.m[c] = static_cast<float>(bones[b]->local.m[c] / scale);
    outcome.boxWidth = static_cast<float>(std::trunc(width * scale) / scale);
    outcome.boxHeight = static_cast<float>(std::trunc(height * scale) / scale);
    // Parents first, as the tool made them: each joint moves with its own target.
    for (std::size_t b = bonesBefore; b < bones.size(); ++b)
        for (const FittedJoint& joint : fit.joints)
            if (joint.name == bones[b]->boneName)
                PlaceJoint(*bones[b], joint.position);
    outcome.fitted = true;
    return outcome;
}

std::string FacingText(const FitOutcome& outcome)
{
    return outcome.facesAway ? "the character faces away from the view: its left is on the view's left" : "";
}

std::string FitText(const FitOutcome& outcome)
{
    std::string text = "Fitted a skeleton: box " + Decimal(outcome.boxWidth) + " x " + Decimal(outcome.boxHeight) + "\n";
    if (outcome.facesAway)
        text += "  " + FacingText(outcome) + "\n";
    return text;
}
