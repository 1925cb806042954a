#pragma once

#include <cstdint>

#include "HostInterfaces.h"
#include "Matrix4.h"

// The view type whose orientation is fixed (a quarter turn about X) rather
// than asked of the host.
constexpr std::int16_t kFixedOrientationViewType = 6;

// The orientation of a view, with its translation cleared. Every view type but
// the fixed one is asked of the host; a host that writes nothing (or no views
// at all) leaves the identity.
Matrix4 ViewOrientation(IHostViews* views, std::int16_t view, std::int16_t viewType);
