#pragma once

#include <cstdint>

#include "HostInterfaces.h"
#include "Matrix4.h"

// The view type whose orientation is fixed (a quarter turn about X) rather
// than asked of the host.
constexpr std::int16_t kFixedOrientationViewType = 6;

// The orientation of the fixed view type: the identity turned a quarter turn
// about X, its translation cleared. Constant; a tool computes it once.
Matrix4 FixedViewOrientation();

// The orientation of a view, with its translation cleared. The fixed view type
// gives fixedOrientation (FixedViewOrientation(), computed beforehand); every
// other type is asked of the host; a host that writes nothing (or no views at
// all) leaves the identity.
Matrix4 ViewOrientation(IHostViews* views, std::int16_t view, std::int16_t viewType,
                        const Matrix4& fixedOrientation);
