#pragma once

#include <cstddef>

// A point or direction in world units. The layout (three consecutive
// single-precision floats) is shared with the host, which writes world points
// into arrays of this record and snaps its components in place.
struct Vector3 {
    float x;
    float y;
    float z;

    Vector3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    Vector3& Set(float x_, float y_, float z_)
    {
        x = x_;
        y = y_;
        z = z_;
        return *this;
    }

    // Each component is computed and stored in single precision.
    Vector3 Add(const Vector3& other) const { return Vector3(x + other.x, y + other.y, z + other.z); }
    Vector3 Subtract(const Vector3& other) const { return Vector3(x - other.x, y - other.y, z - other.z); }
    // Every component is divided by s; no reciprocal is formed.
    Vector3 DivideBy(float s) const { return Vector3(x / s, y / s, z / s); }
};

static_assert(sizeof(Vector3) == 12, "Vector3 is exchanged with the host as 12 bytes");
static_assert(offsetof(Vector3, x) == 0 && offsetof(Vector3, y) == 4 && offsetof(Vector3, z) == 8,
              "Vector3 components are x, y, z in that order");
