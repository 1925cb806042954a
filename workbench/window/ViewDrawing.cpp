#include "ViewDrawing.h"

#include <cmath>
#include <string>
#include <vector>

#include "PaintedDisc.h"
#include "ViewTypes.h"

namespace {
const COLORREF kBackground = RGB(255, 255, 255);
const COLORREF kGridMinor = RGB(232, 232, 236);
const COLORREF kGridMajor = RGB(205, 205, 214);
const COLORREF kBone = RGB(30, 70, 160);
const COLORREF kJoint = RGB(20, 40, 110);
const COLORREF kBoneName = RGB(60, 60, 60);
const COLORREF kDiscFill = RGB(255, 225, 225);

// A GDI object selected into a DC for one scope, then deleted.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_object(object), m_old(SelectObject(dc, object)) {}
    ~Selected()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_object;
    HGDIOBJ m_old;
};

POINT Pixel(const ViewCamera& camera, const Vector3& world)
{
    double x = 0.0, y = 0.0;
    camera.WorldToPixel(world, x, y);
    // Keep far-away points inside GDI's coordinate range.
    auto clamp = [](double v) { return static_cast<LONG>(std::lround(std::fmax(-1e6, std::fmin(1e6, v)))); };
    return POINT{clamp(x), clamp(y)};
}

Vector3 Scaled(const Vector3& v, double s)
{
    return Vector3(static_cast<float>(v.x * s), static_cast<float>(v.y * s), static_cast<float>(v.z * s));
}

void Line(HDC dc, POINT a, POINT b)
{
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
}

// Grid lines at whole multiples of the grid size along the view's right and
// up directions, thinned out so that lines stay at least 8 pixels apart;
// every fifth one darker.
void DrawGrid(HDC dc, const RECT& area, const ViewCamera& camera, const ViewType& type, float gridSize)
{
    double step = gridSize > 0.0f ? gridSize : 1.0;
    while (step * camera.pixelsPerUnit < 8.0)
        step *= 2.0;
    const double halfWidth = (area.right - area.left) / camera.pixelsPerUnit + 2.0 * step;
    const double halfHeight = (area.bottom - area.top) / camera.pixelsPerUnit + 2.0 * step;
    const double centreU = ((area.left + area.right) / 2.0 - camera.originX) / camera.pixelsPerUnit;
    const double centreV = (camera.originY - (area.top + area.bottom) / 2.0) / camera.pixelsPerUnit;
    for (int major = 0; major < 2; ++major) {
        Selected pen(dc, CreatePen(PS_SOLID, 1, major ? kGridMajor : kGridMinor));
        for (long k = std::lround((centreU - halfWidth) / step); k * step <= centreU + halfWidth; ++k) {
            if ((k % 5 == 0) != (major == 1))
                continue;
            POINT p = Pixel(camera, Scaled(type.right, k * step));
            Line(dc, POINT{p.x, area.top}, POINT{p.x, area.bottom});
        }
        for (long k = std::lround((centreV - halfHeight) / step); k * step <= centreV + halfHeight; ++k) {
            if ((k % 5 == 0) != (major == 1))
                continue;
            POINT p = Pixel(camera, Scaled(type.up, k * step));
            Line(dc, POINT{area.left, p.y}, POINT{area.right, p.y});
        }
    }
}

// The world axes that the view shows (not the one pointing at the viewer),
// each through the origin, labelled at its positive end.
void DrawAxes(HDC dc, const RECT& area, const ViewCamera& camera)
{
    struct Axis {
        Vector3 direction;
        COLORREF colour;
        const wchar_t* name;
    };
    const Axis axes[] = {{Vector3(1, 0, 0), RGB(200, 70, 70), L"x"},
                         {Vector3(0, 1, 0), RGB(40, 150, 60), L"y"},
                         {Vector3(0, 0, 1), RGB(60, 90, 210), L"z"}};
    const double reach = std::fmax(area.right - area.left, area.bottom - area.top) / camera.pixelsPerUnit;
    SetBkMode(dc, TRANSPARENT);
    for (const Axis& axis : axes) {
        POINT origin = Pixel(camera, Vector3(0, 0, 0));
        POINT unit = Pixel(camera, axis.direction);
        if (unit.x == origin.x && unit.y == origin.y)
            continue;  // points at the viewer
        Selected pen(dc, CreatePen(PS_SOLID, 2, axis.colour));
        Line(dc, Pixel(camera, Scaled(axis.direction, -reach)), Pixel(camera, Scaled(axis.direction, reach)));
        // The label just inside the view, on the positive side.
        double dx = unit.x - origin.x, dy = unit.y - origin.y, length = std::hypot(dx, dy);
        double room = std::fmin((area.right - area.left) / 2.0, (area.bottom - area.top) / 2.0) - 16.0;
        POINT label{static_cast<LONG>(origin.x + dx / length * room), static_cast<LONG>(origin.y + dy / length * room)};
        SetTextColor(dc, axis.colour);
        TextOutW(dc, label.x + 4, label.y + 2, axis.name, 1);
    }
}

void DrawSkeletons(HDC dc, const ViewCamera& camera, const HostSkeleton& skeleton, bool names)
{
    {
        Selected pen(dc, CreatePen(PS_SOLID, 3, kBone));
        for (const auto& bone : skeleton.Bones())
            if (bone->parent)
                Line(dc, Pixel(camera, bone->parent->Joint()), Pixel(camera, bone->Joint()));
    }
    Selected brush(dc, CreateSolidBrush(kJoint));
    Selected pen(dc, CreatePen(PS_SOLID, 1, kJoint));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kBoneName);
    for (const auto& bone : skeleton.Bones()) {
        POINT p = Pixel(camera, bone->Joint());
        const int r = bone->parent ? 3 : 5;
        Ellipse(dc, p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
        if (names) {
            std::wstring name(bone->boneName.begin(), bone->boneName.end());
            TextOutW(dc, p.x + 6, p.y - 7, name.c_str(), static_cast<int>(name.size()));
        }
    }
}

// A mesh as the tool handed it to DrawMesh: every face, its corners carried
// into the world by the call's matrix and onto the screen by the camera.
void DrawHandedMesh(HDC dc, const ViewCamera& camera, const DrawnMesh& draw)
{
    Selected brush(dc, CreateSolidBrush(kDiscFill));
    Selected pen(dc, CreatePen(PS_SOLID, 1, MeshColour(draw.colour)));
    for (const FeedbackFace& face : draw.faces) {
        POINT corners[3];
        bool inside = true;
        for (int i = 0; i < 3; ++i) {
            size_t index = face.corners[i];
            if (index >= draw.vertices.size()) {
                inside = false;
                break;
            }
            const FeedbackVertex& v = draw.vertices[index];
            corners[i] = Pixel(camera, ToWorld(draw, v.position));
        }
        if (inside)
            Polygon(dc, corners, 3);
    }
}
}  // namespace

COLORREF MeshColour(std::uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

void DrawView(HDC dc, const RECT& area, const SubstituteHost& host, const ViewDrawingOptions& options)
{
    auto found = host.views.cameras.find(options.view);
    const ViewCamera camera = found != host.views.cameras.end() ? found->second : ViewCamera{};
    const ViewType* type = FindViewType(camera.viewType);
    if (!type)
        type = FindViewType(0);

    HBRUSH background = CreateSolidBrush(kBackground);
    FillRect(dc, &area, background);
    DeleteObject(background);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));

    DrawGrid(dc, area, camera, *type, options.gridSize);
    DrawAxes(dc, area, camera);
    DrawSkeletons(dc, camera, host.document.skeleton, options.boneNames);
    for (const DrawnMesh& draw : host.views.draws)
        if (draw.view == options.view)
            DrawHandedMesh(dc, camera, draw);
}
