#include "ViewNavigation.h"

#include <algorithm>
#include <cmath>

#include "PaintedDisc.h"
#include "ViewTypes.h"

namespace {
// A value within [-limit, limit]; NaN becomes 0.
double Within(double value, double limit)
{
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, -limit, limit);
}

bool Finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

double Along(const Vector3& p, const Vector3& direction)
{
    return static_cast<double>(p.x) * direction.x + static_cast<double>(p.y) * direction.y +
           static_cast<double>(p.z) * direction.z;
}
}  // namespace

ViewFrame Sane(const ViewFrame& frame)
{
    ViewFrame sane = frame;
    sane.pixelsPerUnit = std::isnan(frame.pixelsPerUnit)
                             ? kWindowPixelsPerUnit
                             : std::clamp(frame.pixelsPerUnit, kSmallestPixelsPerUnit, kLargestPixelsPerUnit);
    // The centre's world point is the origin's offset over the scale.
    const double farthest = kFarthestCentre * sane.pixelsPerUnit;
    sane.originRight = Within(frame.originRight, farthest);
    sane.originDown = Within(frame.originDown, farthest);
    return sane;
}

ViewFrame ZoomedAbout(const ViewFrame& frame, double pixelX, double pixelY, double notches)
{
    const ViewFrame start = Sane(frame);
    if (!std::isfinite(notches) || !std::isfinite(pixelX) || !std::isfinite(pixelY))
        return start;
    const double before = start.pixelsPerUnit;
    ViewFrame zoomed = start;
    // Whole notches by multiplying or dividing, so that in and out are exact inverses.
    zoomed.pixelsPerUnit =
        notches >= 0 ? before * std::pow(kZoomStep, notches) : before / std::pow(kZoomStep, -notches);
    const double after = Sane(zoomed).pixelsPerUnit;
    zoomed.pixelsPerUnit = after;
    // The pixel's offset from the origin grows with the scale; the pixel stays.
    const double pixelRight = pixelX - frame.widthPixels / 2, pixelDown = pixelY - frame.heightPixels / 2;
    zoomed.originRight = pixelRight - (pixelRight - start.originRight) * after / before;
    zoomed.originDown = pixelDown - (pixelDown - start.originDown) * after / before;
    return Sane(zoomed);
}

ViewFrame PannedBy(const ViewFrame& frame, double right, double down)
{
    ViewFrame panned = Sane(frame);
    if (std::isfinite(right) && std::isfinite(down)) {
        panned.originRight += right;
        panned.originDown += down;
    }
    return Sane(panned);
}

void ViewBox::Add(double right, double up)
{
    if (empty) {
        minRight = maxRight = right;
        minUp = maxUp = up;
        empty = false;
        return;
    }
    minRight = std::min(minRight, right);
    maxRight = std::max(maxRight, right);
    minUp = std::min(minUp, up);
    maxUp = std::max(maxUp, up);
}

ViewBox BoxInView(const std::vector<Vector3>& points, std::int16_t viewType)
{
    const ViewType* type = FindViewType(viewType);
    if (!type)
        type = FindViewType(0);  // as the camera maps a type the host does not offer
    ViewBox box;
    for (const Vector3& p : points)
        if (Finite(p))
            box.Add(Along(p, type->right), Along(p, type->up));
    return box;
}

ViewFrame Framed(const ViewFrame& frame, const ViewBox& box)
{
    ViewFrame framed = Sane(frame);
    if (box.empty) {
        framed.pixelsPerUnit = kWindowPixelsPerUnit;
        framed.originRight = framed.originDown = 0.0;
        return framed;
    }
    // The room inside the margin, at least a pixel however small the view.
    const double roomWide = std::max(frame.widthPixels - 2 * kFrameMargin, 1.0);
    const double roomHigh = std::max(frame.heightPixels - 2 * kFrameMargin, 1.0);
    const double wide = box.maxRight - box.minRight, high = box.maxUp - box.minUp;
    double scale = HUGE_VAL;
    if (wide > 0.0)
        scale = std::min(scale, roomWide / wide);
    if (high > 0.0)
        scale = std::min(scale, roomHigh / high);
    if (scale != HUGE_VAL)
        framed.pixelsPerUnit = scale;
    framed = Sane(framed);
    // The box's centre at the view's centre: the origin lies that far the
    // other way, rounded to a whole pixel so that the grid draws crisply.
    const double centreRight = box.minRight / 2 + box.maxRight / 2, centreUp = box.minUp / 2 + box.maxUp / 2;
    framed.originRight = std::round(-centreRight * framed.pixelsPerUnit);
    framed.originDown = std::round(centreUp * framed.pixelsPerUnit);
    return Sane(framed);
}

std::vector<Vector3> PointsToFrame(const SubstituteHost& host, std::int16_t view, const TriangleMesh* meshes)
{
    std::vector<Vector3> points;
    // The meshes' corners: the box of their vertices holds them in every view.
    Vector3 low, high;
    if (meshes && VertexBounds(*meshes, low, high)) {
        points.push_back(low);
        points.push_back(high);
    }
    for (const auto& bone : host.document.skeleton.Bones())
        points.push_back(bone->Joint());
    // What the last paint of the view drew: the disc while a drag is under way.
    for (const DrawnMesh& draw : host.views.draws)
        if (draw.view == view)
            for (const FeedbackVertex& vertex : draw.vertices)
                points.push_back(ToWorld(draw, vertex.position));
    return points;
}
