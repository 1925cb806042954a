#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Matrix4.h"

// The view types the substitute host offers, each with the side it looks from.
// An orientation's rows, in world coordinates, are the screen's right, the
// screen's up and the direction towards the viewer (row-vector convention, as
// the tool reads a view matrix). The host's own view matrices also carry the
// camera's position in their translation row: kCameraDistance towards the
// viewer from the world origin. Tools use only the orientation.
struct ViewType {
    std::int16_t number;
    const char* name;         // "front", "top", ...
    const char* looksAt;      // what the view shows, for people
    Vector3 right, up, towardsViewer;
};

constexpr float kCameraDistance = 50.0f;

// Every view type the host offers, in number order: 0 to 6.
const std::vector<ViewType>& OfferedViewTypes();

// The view type with this number, or null when the host does not offer it.
const ViewType* FindViewType(std::int16_t number);

// The host's view matrix of a view type: its orientation rows, then the
// camera's position in the translation row.
Matrix4 ViewMatrixOf(const ViewType& type);

// "0 (front), 1 (top), ..." for messages that name the valid view types.
std::string OfferedViewTypeList();
