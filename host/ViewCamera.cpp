#include "ViewCamera.h"

#include "ViewTypes.h"

namespace {
const ViewType& TypeOrFront(std::int16_t number)
{
    const ViewType* type = FindViewType(number);
    return type ? *type : *FindViewType(0);
}

// One world component: u along the view's right plus v along its up. The sum
// starts at +0 so that an axis the view does not span comes out as +0, never
// as the -0 of a negative coordinate times zero.
float Component(double u, float right, double v, float up) { return static_cast<float>(0.0 + u * right + v * up); }

double Dot(const Vector3& a, const Vector3& b)
{
    return static_cast<double>(a.x) * b.x + static_cast<double>(a.y) * b.y + static_cast<double>(a.z) * b.z;
}
}  // namespace

Vector3 ViewCamera::PixelToWorld(double pixelX, double pixelY) const
{
    const ViewType& type = TypeOrFront(viewType);
    const double u = (pixelX - originX) / pixelsPerUnit;
    const double v = (originY - pixelY) / pixelsPerUnit;
    return Vector3(Component(u, type.right.x, v, type.up.x), Component(u, type.right.y, v, type.up.y),
                   Component(u, type.right.z, v, type.up.z));
}

void ViewCamera::WorldToPixel(const Vector3& world, double& pixelX, double& pixelY) const
{
    const ViewType& type = TypeOrFront(viewType);
    pixelX = originX + Dot(world, type.right) * pixelsPerUnit;
    pixelY = originY - Dot(world, type.up) * pixelsPerUnit;
}
