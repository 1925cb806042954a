#include "DiscRing.h"

#include "Degrees.h"
#include "SineAndCosine.h"

namespace {
constexpr double kDiscRadius = 0.5;
}  // namespace

const DiscRing::Point* DiscRing::For(std::int32_t n)
{
    if (n == m_sides)
        return m_points;
    // The angle is accumulated in single precision; its radians are formed and
    // its cosine and sine taken in double precision.
    const float step = 360.0f / static_cast<float>(n);
    float degrees = 0.0f;
    for (std::int32_t k = 0; k < n; ++k) {
        double sine;
        double cosine;
        SineAndCosine(DegreesToRadians(static_cast<double>(degrees)), &sine, &cosine);
        m_points[k].x = static_cast<float>(cosine * kDiscRadius);
        m_points[k].y = static_cast<float>(sine * kDiscRadius);
        degrees += step;
    }
    m_sides = n;
    return m_points;
}
