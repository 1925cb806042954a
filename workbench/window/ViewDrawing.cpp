#include "ViewDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "JointLabels.h"
#include "MeshLayer.h"
#include "PaintedDisc.h"
#include "WholeNumbers.h"

namespace {
const COLORREF kBackground = RGB(255, 255, 255);
const COLORREF kGridMinor = RGB(232, 232, 236);
const COLORREF kGridMajor = RGB(205, 205, 214);
const COLORREF kBone = RGB(30, 70, 160);
const COLORREF kJoint = RGB(20, 40, 110);
const COLORREF kBoneName = RGB(60, 60, 60);
const COLORREF kDiscFill = RGB(255, 225, 225);
const COLORREF kLeader = RGB(150, 150, 150);
const COLORREF kNote = RGB(120, 120, 120);

constexpr double kMajorGridLine = 5.0;  // every fifth grid line is darker
constexpr int kBoneWidth = 3;
constexpr int kJointRadiusDrawn = 3;
constexpr int kRootRadiusDrawn = 5;
constexpr double kAxisLabelInset = 16.0;  // pixels inside the view's edge
constexpr double kLabelInset = 3.0;       // labels keep this far inside the view
constexpr int kNoteInset = 6;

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

// GDI takes coordinates within a few million pixels: far-away points are
// held at this distance (only what lies inside the view needs to be right).
constexpr double kFarthestPixel = 1e6;

LONG GdiCoordinate(double v)
{
    return static_cast<LONG>(std::lround(std::fmax(-kFarthestPixel, std::fmin(kFarthestPixel, v))));
}

POINT Pixel(const ViewCamera& camera, const Vector3& world)
{
    double x = 0.0, y = 0.0;
    camera.WorldToPixel(world, x, y);
    return POINT{GdiCoordinate(x), GdiCoordinate(y)};
}

PixelSegment SegmentOf(const ViewCamera& camera, const Vector3& from, const Vector3& to)
{
    PixelSegment segment{};
    camera.WorldToPixel(from, segment.x1, segment.y1);
    camera.WorldToPixel(to, segment.x2, segment.y2);
    return segment;
}

PixelBox BoxOf(const RECT& area, double pad)
{
    return PixelBox{area.left - pad, area.top - pad, area.right - area.left + 2 * pad,
                    area.bottom - area.top + 2 * pad};
}

void Line(HDC dc, POINT a, POINT b)
{
    MoveToEx(dc, a.x, a.y, nullptr);
    LineTo(dc, b.x, b.y);
}

void Line(HDC dc, const PixelSegment& s)
{
    Line(dc, POINT{GdiCoordinate(s.x1), GdiCoordinate(s.y1)}, POINT{GdiCoordinate(s.x2), GdiCoordinate(s.y2)});
}

// Grid lines at whole multiples of the step along the view's right and up
// directions, every kMajorGridLine-th one darker. Only the lines inside the
// view are visited, computed in double from the camera, so that a view far
// from the origin or zoomed far out costs what a plain one does.
void DrawGrid(HDC dc, const RECT& area, const ViewCamera& camera, float gridSize)
{
    const double step = GridLineStep(gridSize, camera.pixelsPerUnit);
    const double spacing = step * camera.pixelsPerUnit;
    // The multiples of the step whose lines fall inside the view, across and down.
    const WholeNumbers across = WholeNumbersBetween((area.left - camera.originX) / spacing,
                                                    (area.right - camera.originX) / spacing, kMostGridLines);
    const WholeNumbers down = WholeNumbersBetween((camera.originY - area.bottom) / spacing,
                                                  (camera.originY - area.top) / spacing, kMostGridLines);
    for (int major = 0; major < 2; ++major) {
        Selected pen(dc, CreatePen(PS_SOLID, 1, major ? kGridMajor : kGridMinor));
        for (std::int64_t i = 0; i < across.count; ++i) {
            const double k = across.first + static_cast<double>(i);
            if ((std::fmod(k, kMajorGridLine) == 0.0) != (major == 1))
                continue;
            const LONG x = GdiCoordinate(camera.originX + k * spacing);
            Line(dc, POINT{x, area.top}, POINT{x, area.bottom});
        }
        for (std::int64_t i = 0; i < down.count; ++i) {
            const double k = down.first + static_cast<double>(i);
            if ((std::fmod(k, kMajorGridLine) == 0.0) != (major == 1))
                continue;
            const LONG y = GdiCoordinate(camera.originY - k * spacing);
            Line(dc, POINT{area.left, y}, POINT{area.right, y});
        }
    }
}

// The world axes that the view shows (not the one pointing at the viewer),
// each through the origin and across the whole view, labelled just inside
// the view where it leaves on its positive side.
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
    const PixelBox view = BoxOf(area, 0.0);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    for (const Axis& axis : axes) {
        // The axis on the screen: from the origin, a pixel per unit scaled away.
        const PixelSegment unit = SegmentOf(camera, Vector3(0, 0, 0), axis.direction);
        const double dx = unit.x2 - unit.x1, dy = unit.y2 - unit.y1, length = std::hypot(dx, dy);
        if (!(length > 0.0))
            continue;  // points at the viewer
        // Long enough to cross the view from wherever the origin lies.
        const double reach = std::hypot(unit.x1 - view.x, unit.y1 - view.y) + view.width + view.height;
        const PixelSegment whole{unit.x1 - dx / length * reach, unit.y1 - dy / length * reach,
                                 unit.x1 + dx / length * reach, unit.y1 + dy / length * reach};
        PixelSegment shown{};
        if (!ClipSegment(whole, view, shown))
            continue;
        Selected pen(dc, CreatePen(PS_SOLID, 2, axis.colour));
        Line(dc, shown);
        SetTextColor(dc, axis.colour);
        TextOutW(dc, GdiCoordinate(shown.x2 - dx / length * kAxisLabelInset) + 4,
                 GdiCoordinate(shown.y2 - dy / length * kAxisLabelInset) + 2, axis.name, 1);
    }
}

// The bones' names where the picture would put them (JointLabels.h), for
// the joints inside the view; when more than kMostLabelledJoints are (or
// twice as many bones cross it), none: there would be no room for them
// anyway, and a note says so.
void DrawNames(HDC dc, const RECT& area, const std::vector<JointPixel>& joints,
               const std::vector<PixelSegment>& bones)
{
    SetBkMode(dc, TRANSPARENT);
    if (joints.size() > kMostLabelledJoints || bones.size() > 2 * kMostLabelledJoints) {
        SetTextColor(dc, kNote);
        SetTextAlign(dc, TA_LEFT | TA_TOP);
        const std::wstring note = L"Names hidden: " + std::to_wstring(joints.size()) + L" joints in view; zoom in";
        TextOutW(dc, area.left + kNoteInset, area.top + kNoteInset, note.c_str(), static_cast<int>(note.size()));
        return;
    }
    // A label naming more joints than this shares one pixel with all of them:
    // their skeleton is too small on screen to name, and the window has no
    // legend to list them in, as the picture does.
    constexpr size_t kMostNamesInOneLabel = 3;
    std::vector<LabelRequest> requests = SharedLabels(joints);
    requests.erase(std::remove_if(requests.begin(), requests.end(),
                                  [](const LabelRequest& r) { return r.names.size() > kMostNamesInOneLabel; }),
                   requests.end());
    const LabelLayout layout = PlaceLabels(requests, bones, BoxOf(area, -kLabelInset));
    Selected pen(dc, CreatePen(PS_SOLID, 1, kLeader));
    SetTextColor(dc, kBoneName);
    // A label that found room only far from its joint says little about a
    // crowd of joints that small; the window leaves it out.
    constexpr double kLongestLeader = 2.0 * kLabelHeight;
    for (const PlacedLabel& label : layout.placed) {
        if (label.leader) {
            PixelSegment leader{label.jointX, label.jointY, 0.0, 0.0};
            LeaderEnd(label, leader.x2, leader.y2);
            if (std::hypot(leader.x2 - leader.x1, leader.y2 - leader.y1) > kLongestLeader)
                continue;
            Line(dc, leader);
        }
        const std::string anchor = label.anchor;
        SetTextAlign(dc, TA_BASELINE | (anchor == "start" ? TA_LEFT : anchor == "end" ? TA_RIGHT : TA_CENTER));
        for (size_t i = 0; i < label.lines.size(); ++i) {
            const std::wstring line(label.lines[i].begin(), label.lines[i].end());
            TextOutW(dc, GdiCoordinate(AnchorX(label)),
                     GdiCoordinate(label.box.y + kLabelHeight * static_cast<double>(i) + kLabelBaseline),
                     line.c_str(), static_cast<int>(line.size()));
        }
    }
}

// Where a bone's joint stands: at rest, or in the pose.
Vector3 JointIn(const HostBone& bone, const BonePose* pose) { return pose ? PosedJoint(bone, *pose) : bone.Joint(); }

// Bones and joints inside the view (clipped to it, so that a bone from far
// away still points the right way), then their names.
void DrawSkeletons(HDC dc, const RECT& area, const ViewCamera& camera, const HostSkeleton& skeleton, bool names,
                   const BonePose* pose)
{
    const PixelBox drawn = BoxOf(area, kBoneWidth);
    std::vector<PixelSegment> bones;
    {
        Selected pen(dc, CreatePen(PS_SOLID, kBoneWidth, kBone));
        for (const auto& bone : skeleton.Bones()) {
            PixelSegment inside{};
            if (bone->parent &&
                ClipSegment(SegmentOf(camera, JointIn(*bone->parent, pose), JointIn(*bone, pose)), drawn, inside)) {
                Line(dc, inside);
                bones.push_back(inside);
            }
        }
    }
    std::vector<JointPixel> joints;
    {
        Selected brush(dc, CreateSolidBrush(kJoint));
        Selected pen(dc, CreatePen(PS_SOLID, 1, kJoint));
        const PixelBox view = BoxOf(area, 0.0);
        for (const auto& bone : skeleton.Bones()) {
            JointPixel joint{bone->boneName, 0.0, 0.0};
            camera.WorldToPixel(JointIn(*bone, pose), joint.x, joint.y);
            if (!Inside(PixelBox{joint.x, joint.y, 0.0, 0.0}, view))
                continue;
            const LONG x = GdiCoordinate(joint.x), y = GdiCoordinate(joint.y);
            const int r = bone->parent ? kJointRadiusDrawn : kRootRadiusDrawn;
            Ellipse(dc, x - r, y - r, x + r + 1, y + r + 1);
            joints.push_back(joint);
        }
    }
    if (names)
        DrawNames(dc, area, joints, bones);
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

double GridLineStep(float gridSize, double pixelsPerUnit)
{
    double step = gridSize > 0.0f && std::isfinite(gridSize) ? gridSize : 1.0;
    if (!(pixelsPerUnit > 0.0) || !std::isfinite(pixelsPerUnit))
        return step;
    while (step * pixelsPerUnit < kClosestGridLines)
        step *= kMajorGridLine;
    return step;
}

COLORREF MeshColour(std::uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

void DrawView(HDC dc, const RECT& area, const SubstituteHost& host, const ViewDrawingOptions& options)
{
    auto found = host.views.cameras.find(options.view);
    const ViewCamera camera = found != host.views.cameras.end() ? found->second : ViewCamera{};

    HBRUSH background = CreateSolidBrush(kBackground);
    FillRect(dc, &area, background);
    DeleteObject(background);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));

    DrawGrid(dc, area, camera, options.gridSize);
    DrawAxes(dc, area, camera);
    if (options.meshes)
        DrawMeshes(dc, area, camera, *options.meshes, options.meshWeights);
    const BonePose* pose = options.pose && !options.pose->AtRest() ? options.pose : nullptr;
    DrawSkeletons(dc, area, camera, host.document.skeleton, options.boneNames, pose);
    for (const DrawnMesh& draw : host.views.draws)
        if (draw.view == options.view)
            DrawHandedMesh(dc, camera, draw);
}
