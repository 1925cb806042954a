#pragma once

#include "Vector3.h"

// The box spanned by the anchor point and the drag point: its centre, and its
// extents in whole units (never negative).
struct DragBox {
    Vector3 centre;
    Vector3 extents;

    static DragBox Between(const Vector3& anchor, const Vector3& drag);
};

// A delta component truncated towards zero to a whole number of units and made
// non-negative. NaN gives 0; a magnitude beyond the 32-bit integer range gives
// the largest 32-bit extent.
float WholeUnitExtent(float delta);
