#include "DragBox.h"

#include <cmath>
#include <cstdint>

float WholeUnitExtent(float delta)
{
    if (std::isnan(delta))
        return 0.0f;
    const float whole = std::trunc(delta);
    // 2^31 is exact in single precision; -2^31 itself has no positive twin.
    if (std::fabs(whole) >= 2147483648.0f)
        return static_cast<float>(INT32_MAX);
    const std::int32_t units = static_cast<std::int32_t>(whole);
    return static_cast<float>(units < 0 ? -units : units);
}

DragBox DragBox::Between(const Vector3& anchor, const Vector3& drag)
{
    // The centre is the anchor plus half the delta (not (anchor + drag) / 2).
    const Vector3 delta = drag.Subtract(anchor);
    DragBox box;
    box.centre = anchor.Add(delta.DivideBy(2.0f));
    box.extents = Vector3(WholeUnitExtent(delta.x), WholeUnitExtent(delta.y), WholeUnitExtent(delta.z));
    return box;
}
