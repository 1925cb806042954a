/*
 * Holds the fixed table of view types the host offers and answers lookups, view matrices and a
 * readable list from it. The table is built once, on the first call, and lives until the program
 * ends, so the reference and the pointers handed out from it stay valid throughout. ViewMatrixOf
 * lays a type's directions out as matrix rows, with the camera position in the last row.
 */
#include "ViewTypes.h"

// A function-local static, so the table is built on first use with no code running at load.
const std::vector<ViewType>& OfferedViewTypes()
{
    // right, up, towards the viewer.
    static const std::vector<ViewType> types = {
        {0, "front", "from +z towards -z; x right, y up", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {1, "top", "from +y down onto the x-z plane; x right, -z up", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {2, "left", "from -x towards +x; z right, y up", {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {3, "right", "from +x towards -x; -z right, y up", {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
        {4, "back", "from -z towards +z; -x right, y up", {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {5, "bottom", "from -y up onto the x-z plane; x right, z up", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        // The tool turns its preview by a fixed 90 degrees about x in this
        // type and never asks the host; the host shows the same side.
        {6, "tool's own", "the tool's fixed turn: from -y onto the x-z plane; x right, z up", {1, 0, 0}, {0, 0, 1},
         {0, -1, 0}},
    };
    return types;
}

// Linear scan in table order; a number outside 0 to 6, such as 7, gives null.
const ViewType* FindViewType(std::int16_t number)
{
    for (const ViewType& type : OfferedViewTypes())
        if (type.number == number)
            return &type;
    return nullptr;
}

Matrix4 ViewMatrixOf(const ViewType& type)
{
    const Vector3& towards = type.towardsViewer;
    // For the front view, towards (0, 0, 1) gives the camera (0, 0, 50).
    const Vector3 camera(towards.x * kCameraDistance, towards.y * kCameraDistance, towards.z * kCameraDistance);
    const Vector3 rows[4] = {type.right, type.up, towards, camera};
    Matrix4 m;
    for (int r = 0; r < 4; ++r) {
        m.m[4 * r + 0] = rows[r].x;
        m.m[4 * r + 1] = rows[r].y;
        m.m[4 * r + 2] = rows[r].z;
        // The fourth column is 0 in the three direction rows and 1 in the position row.
        m.m[4 * r + 3] = r == 3 ? 1.0f : 0.0f;
    }
    return m;
}

std::string OfferedViewTypeList()
{
    // The separator goes before every entry but the first, so the list has no trailing comma.
    std::string list;
    for (const ViewType& type : OfferedViewTypes())
        list += (list.empty() ? "" : ", ") + std::to_string(type.number) + " (" + type.name + ")";
    return list;
}
