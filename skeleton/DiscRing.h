#pragma once

#include <cstdint>

// The ring of the preview disc in disc space: for n sides, the n points on
// the circle of radius 0.5 around the origin, point 0 at (0.5, 0) and the
// others counter-clockwise. Kept for the last number of sides asked for, so
// that a repeated button-down costs only its host calls; held inside the tool,
// so nothing is allocated and no lock is needed.
class DiscRing {
public:
    static constexpr std::int32_t kMaxSides = 256;

    struct Point {
        float x;
        float y;
    };

    // The n points (1 <= n <= kMaxSides); computed only when n differs from
    // the last call's.
    const Point* For(std::int32_t n);

private:
    std::int32_t m_sides = 0;  // none computed yet
    Point m_points[kMaxSides];
};
