#pragma once

// Degrees become radians in double precision with this constant, multiplied
// first and divided by 180 second. The constant is deliberately the 12-digit
// value, not a more precise pi: the tool's exact results depend on it.
constexpr double kDegreesPi = 3.14159265359;

inline double DegreesToRadians(double degrees) { return degrees * kDegreesPi / 180.0; }
