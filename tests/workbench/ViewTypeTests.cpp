// The substitute host's views: every view type it offers looks from its own
// side, a drag lands on the plane of the view it was made in, and a view type
// it does not offer gets the defined answer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Bits.h"
#include "DragInView.h"
#include "Failure.h"
#include "Options.h"
#include "ViewTypes.h"

namespace {
struct ExpectedView {
    std::int16_t type;
    Vector3 right, up, towardsViewer;
};

// Worked out by hand: what each view looks at (screen right, screen up, the
// direction towards the viewer), the camera standing 50 units towards the
// viewer. View type 6 shows the side that the tool's fixed turn about x by 90
// degrees faces: its rows are (1, 0, 0), (0, ~0, 1), (0, -1, ~0).
const ExpectedView kViews[] = {
    {0, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},    // front: from +z
    {1, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},   // top: from +y
    {2, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},   // left: from -x
    {3, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},   // right: from +x
    {4, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},  // back: from -z
    {5, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // bottom: from -y
    {6, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   // the tool's own turn
};

Vector3 Combination(float a, const Vector3& u, float b, const Vector3& v)
{
    return Vector3(a * u.x + b * v.x + 0.0f, a * u.y + b * v.y + 0.0f, a * u.z + b * v.z + 0.0f);
}

void ExpectSameBits(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_EQ(Bits(actual.x), Bits(expected.x)) << what << " x " << actual.x << " vs " << expected.x;
    EXPECT_EQ(Bits(actual.y), Bits(expected.y)) << what << " y " << actual.y << " vs " << expected.y;
    EXPECT_EQ(Bits(actual.z), Bits(expected.z)) << what << " z " << actual.z << " vs " << expected.z;
}

Vector3 Position(const Matrix4& m) { return Vector3(m.m[12], m.m[13], m.m[14]); }

// Row r of a view matrix: 0 the screen's right, 1 its up, 2 towards the viewer.
Vector3 Row(const Matrix4& m, int r) { return Vector3(m.m[4 * r], m.m[4 * r + 1], m.m[4 * r + 2]); }

Vector3 Cross(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Equal as numbers: the directions of a view have no sign of zero to keep.
void ExpectEqual(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_EQ(actual.x, expected.x) << what << " x";
    EXPECT_EQ(actual.y, expected.y) << what << " y";
    EXPECT_EQ(actual.z, expected.z) << what << " z";
}

double Along(const Vector3& p, const Vector3& d)
{
    return static_cast<double>(p.x) * d.x + static_cast<double>(p.y) * d.y + static_cast<double>(p.z) * d.z;
}
}  // namespace

TEST(ViewTypes, TheHostOffersSevenViewTypesEachARotationWithItsCameraOnTheViewersSide)
{
    const char* const kNames[] = {"front", "top", "left", "right", "back", "bottom", "tool's own"};
    ASSERT_EQ(OfferedViewTypes().size(), 7u);
    SubstituteHost host;
    for (size_t i = 0; i < 7; ++i) {
        const ExpectedView& view = kViews[i];
        SCOPED_TRACE(view.type);
        const ViewType& offered = OfferedViewTypes()[i];
        EXPECT_EQ(offered.number, view.type);
        EXPECT_STREQ(offered.name, kNames[i]);
        EXPECT_EQ(FindViewType(view.type), &offered);

        // The matrix the host hands the tool, and the one it is made from.
        Matrix4 matrix;
        ASSERT_EQ(host.views.GetViewMatrix(0, view.type, &matrix), S_OK);
        const float expected[16] = {view.right.x, view.right.y, view.right.z, 0,
                                    view.up.x, view.up.y, view.up.z, 0,
                                    view.towardsViewer.x, view.towardsViewer.y, view.towardsViewer.z, 0,
                                    50 * view.towardsViewer.x, 50 * view.towardsViewer.y, 50 * view.towardsViewer.z, 1};
        const Matrix4 made = ViewMatrixOf(offered);
        for (int e = 0; e < 16; ++e) {
            EXPECT_EQ(matrix.m[e], expected[e]) << "GetViewMatrix element " << e;
            EXPECT_EQ(made.m[e], expected[e]) << "ViewMatrixOf element " << e;
        }

        // right x up = towards the viewer, of what the host gives: a
        // rotation, not a mirror. Once of the matrix's rows, once of the
        // camera's screen directions (one pixel right, one pixel up).
        ExpectEqual(Cross(Row(matrix, 0), Row(matrix, 1)), Row(matrix, 2), "view matrix: right x up");
        ExpectEqual(Cross(offered.right, offered.up), offered.towardsViewer, "view type: right x up");
        const ViewCamera camera{view.type, 0.0, 0.0, 1.0};
        ExpectEqual(Cross(camera.PixelToWorld(1, 0), camera.PixelToWorld(0, -1)), Row(matrix, 2), "camera: right x up");
        // A point towards the viewer lies on the pixel of the origin.
        double x = -1, y = -1;
        camera.WorldToPixel(Row(matrix, 2), x, y);
        EXPECT_EQ(x, 0.0);
        EXPECT_EQ(y, 0.0);
    }
    EXPECT_EQ(OfferedViewTypeList(), "0 (front), 1 (top), 2 (left), 3 (right), 4 (back), 5 (bottom), 6 (tool's own)");
}

TEST(ViewTypes, APixelLandsOnThePlaneOfItsViewAndDrawsBackOnTheSamePixel)
{
    // Pixel (432, 368) is one unit right of and one up from the view's
    // centre (400, 400) at 32 pixels per unit; (496, 240) three right, five up.
    for (const ExpectedView& view : kViews) {
        SCOPED_TRACE(view.type);
        ViewCamera camera{view.type, 400.0, 400.0, 32.0};
        ExpectSameBits(camera.PixelToWorld(432, 368), Combination(1, view.right, 1, view.up), "(432, 368)");
        ExpectSameBits(camera.PixelToWorld(496, 240), Combination(3, view.right, 5, view.up), "(496, 240)");
        double x = 0, y = 0;
        camera.WorldToPixel(Combination(3, view.right, 5, view.up), x, y);
        EXPECT_EQ(x, 496.0);
        EXPECT_EQ(y, 240.0);

        // Through the host, as the tool asks for it.
        SubstituteHost host;
        host.views.Camera(4) = camera;
        ScreenPoint pixel{432, 368};
        Vector3 world(99, 99, 99);
        ASSERT_EQ(host.views.ScreenToWorld(4, &pixel, 1, &world), S_OK);
        ExpectSameBits(world, Combination(1, view.right, 1, view.up), "ScreenToWorld");
    }
}

// The same drag in view units, from (1, 1) to (3, 5), in views moved as the
// window's navigation moves them: the pixels under those points and under
// the box's centre (2, 3), worked out by hand from where each frame puts the
// world origin (the view's centre (400, 400) plus the frame's offset).
struct MovedView {
    const char* name;
    ViewFrame frame;
    ScreenPoint down, to;
    double centreX, centreY;
};
const MovedView kMovedViews[] = {
    {"batch view: origin (400, 400), 32 pixels per unit", kBatchView, {432, 368}, {496, 240}, 464, 304},
    {"zoomed in: origin (392, 408), 40 pixels per unit", {800, 800, 40.0, -8.0, 8.0}, {432, 368}, {512, 208}, 472, 288},
    {"panned: origin (150, 530)", {800, 800, 32.0, -250.0, 130.0}, {182, 498}, {246, 370}, 214, 434},
    {"zoomed out and panned: origin (100, 600), 8 pixels per unit", {800, 800, 8.0, -300.0, 200.0}, {108, 592},
     {124, 560}, 116, 576},
    {"zoomed far in: origin (-1600, 3400), 1000 pixels per unit, the drag off the screen",
     {800, 800, 1000.0, -2000.0, 3000.0}, {-600, 2400}, {1400, -1600}, 400, 400},
};

TEST(ViewTypes, ADragInEveryOfferedViewBuildsTheSkeletonWhereTheDragWasAtEveryZoomAndPan)
{
    for (const MovedView& moved : kMovedViews) {
        for (const ExpectedView& view : kViews) {
            SCOPED_TRACE(moved.name);
            SCOPED_TRACE(view.type);
            ToolOnHost run;
            run.Drag(view.type, moved.down, moved.to, false, moved.frame);
            const HostSkeleton& skeleton = run.host.document.skeleton;
            ASSERT_EQ(skeleton.Bones().size(), 21u);

            // Anchor right + up, drag point 3 right + 5 up: the box's centre is
            // 2 right + 3 up, its delta 2 right + 4 up; the tool's height is
            // |delta.y| and the hip stands 0.1 x height above the centre.
            const Vector3 centre = Combination(2, view.right, 3, view.up);
            const Vector3 delta = Combination(2, view.right, 4, view.up);
            const float height = std::fabs(delta.y);
            const HostBone& hip = *skeleton.Find("hip");
            ExpectSameBits(Position(hip.World()), Vector3(centre.x, centre.y + 0.1f * height, centre.z), "hip");

            // The centre is drawn on the pixel halfway along the drag.
            double x = 0, y = 0;
            run.host.views.Camera(0).WorldToPixel(centre, x, y);
            EXPECT_EQ(x, moved.centreX);
            EXPECT_EQ(y, moved.centreY);

            // The hip is turned like the view (the tool's own turn for type 6), so
            // every bone lies in the plane of the drag, facing the viewer.
            const float* m = hip.local.m;
            if (view.type == 6) {
                const float turned[9] = {1, 0, 0, 0, -4.3711388e-8f, 1, 0, -1, -4.3711388e-8f};
                for (int i = 0; i < 9; ++i)
                    EXPECT_EQ(m[4 * (i / 3) + i % 3], turned[i]) << "element " << i;
            } else {
                const Vector3 rows[3] = {view.right, view.up, view.towardsViewer};
                for (int r = 0; r < 3; ++r)
                    ExpectSameBits(Vector3(m[4 * r], m[4 * r + 1], m[4 * r + 2]), rows[r], "hip row");
            }
            const double depth = Along(centre, view.towardsViewer);
            for (const auto& bone : skeleton.Bones())
                EXPECT_NEAR(Along(Position(bone->World()), view.towardsViewer), depth, 1e-5) << bone->boneName;
        }
    }
}

TEST(ViewTypes, AViewTypeTheHostDoesNotOfferGetsNothingWrittenSoTheToolKeepsTheIdentity)
{
    for (std::int16_t type : {7, -1, 100, 32767, -32768}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(FindViewType(type), nullptr);
        SubstituteHost host;
        Matrix4 untouched;
        std::memset(untouched.m, 0x5A, sizeof(untouched.m));
        Matrix4 matrix = untouched;
        EXPECT_EQ(host.views.GetViewMatrix(0, type, &matrix), E_INVALIDARG);
        EXPECT_EQ(std::memcmp(matrix.m, untouched.m, sizeof(matrix.m)), 0);

        // A camera of such a type maps like the front view; the hip keeps the
        // identity the tool starts from.
        ToolOnHost run;
        run.Drag(type, {432, 368}, {496, 240});
        const HostBone* hip = run.host.document.skeleton.Find("hip");
        ASSERT_NE(hip, nullptr);
        const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(hip->local.m[i], identity[i]) << "element " << i;
        ExpectSameBits(Position(hip->World()), Vector3(2, 3.0f + 0.1f * 4.0f, 0), "hip");
    }
}

TEST(ViewTypes, TheWorkbenchRefusesAViewTypeTheHostDoesNotOfferNamingTheValidOnes)
{
    for (const wchar_t* type : {L"7", L"-1", L"32767"}) {
        try {
            ParseOptions({L"--view-type", type});
            ADD_FAILURE() << "accepted view type " << *type;
        } catch (const WorkbenchError& error) {
            EXPECT_EQ(error.exitCode, kExitUsage);
            const std::string number(type, type + std::wcslen(type));
            EXPECT_EQ(error.message, "malformed gesture: view type " + number +
                                         " is not one the host offers; valid view types: 0 (front), 1 (top), "
                                         "2 (left), 3 (right), 4 (back), 5 (bottom), 6 (tool's own)");
        }
    }
    for (const ExpectedView& view : kViews)
        EXPECT_EQ(ParseOptions({L"--view-type", std::to_wstring(view.type)}).gesture.viewType, view.type);
}
