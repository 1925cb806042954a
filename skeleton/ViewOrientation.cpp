#include "ViewOrientation.h"

Matrix4 ViewOrientation(IHostViews* views, std::int16_t view, std::int16_t viewType)
{
    Matrix4 orientation;
    if (viewType == kFixedOrientationViewType)
        orientation.MultiplyBy(Matrix4::RotationX(90.0f));
    else if (views)
        views->GetViewMatrix(view, viewType, &orientation);
    orientation.SetTranslation(Vector3(0.0f, 0.0f, 0.0f));
    return orientation;
}
