#pragma once

#include "Vector3.h"

// One bone of the humanoid skeleton. Offsets from the parent are fractions of
// the drag box's width (x) and height (y).
struct BoneTemplateRow {
    const wchar_t* name;
    int parent;  // row index of the parent; -1 for the root
    float xFactor;
    float yFactor;
    bool styled;  // receives SetBoneStyle after creation
};

// The 21 bones, in creation order; row 0 is the root ("hip").
constexpr int kBoneCount = 21;
extern const BoneTemplateRow kBoneTemplate[kBoneCount];

// (xFactor * width, yFactor * height, z): one single-precision product each.
Vector3 ScaledOffset(float xFactor, float yFactor, float z, float width, float height);
