/*
 * Yields only the rotation that orients the disc and the root bone: a quarter turn for the fixed
 * view type, or the host's view matrix for any other type.
 */
#include "ViewOrientation.h"

Matrix4 FixedViewOrientation()
{
    Matrix4 orientation;
    orientation.MultiplyBy(Matrix4::RotationX(90.0f));
    orientation.SetTranslation(Vector3(0.0f, 0.0f, 0.0f));
    return orientation;
}

Matrix4 ViewOrientation(IHostViews* views, std::int16_t view, std::int16_t viewType, const Matrix4& fixedOrientation)
{
    if (viewType == kFixedOrientationViewType)
        return fixedOrientation;
    Matrix4 orientation;
    if (views)
        views->GetViewMatrix(view, viewType, &orientation);
    // Any translation in the host's matrix is dropped, because callers add the position
    // themselves.
    orientation.SetTranslation(Vector3(0.0f, 0.0f, 0.0f));
    return orientation;
}
