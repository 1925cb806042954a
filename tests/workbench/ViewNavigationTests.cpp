// Moving the window's view: zooming about the cursor, panning, framing what
// the document holds, and the grid's spacing, each against values worked out
// by hand, with the answers for nonsense (NaN, infinities, zero, huge).

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "DragInView.h"
#include "ViewDrawing.h"
#include "ViewNavigation.h"
#include "WholeNumbers.h"

namespace {
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInfinity = std::numeric_limits<double>::infinity();

// An 800 x 600 view: its centre pixel is (400, 300).
ViewFrame View(double pixelsPerUnit, double originRight, double originDown)
{
    return ViewFrame{800, 600, pixelsPerUnit, originRight, originDown};
}

void ExpectFrame(const ViewFrame& got, const ViewFrame& want)
{
    EXPECT_EQ(got.widthPixels, want.widthPixels);
    EXPECT_EQ(got.heightPixels, want.heightPixels);
    EXPECT_DOUBLE_EQ(got.pixelsPerUnit, want.pixelsPerUnit);
    EXPECT_DOUBLE_EQ(got.originRight, want.originRight);
    EXPECT_DOUBLE_EQ(got.originDown, want.originDown);
}

struct SaneCase {
    const char* what;
    ViewFrame asked, sane;
};

TEST(ViewNavigation, EveryFrameIsBroughtWithinTheScaleAndCentreLimits)
{
    const SaneCase cases[] = {
        {"an ordinary frame stays", View(20, -10, 15), View(20, -10, 15)},
        {"a NaN scale: the starting one", View(kNaN, 0, 0), View(20, 0, 0)},
        {"a zero scale: the smallest", View(0, 0, 0), View(1e-6, 0, 0)},
        {"a negative scale: the smallest", View(-5, 0, 0), View(1e-6, 0, 0)},
        {"an infinite scale: the largest", View(kInfinity, 0, 0), View(1e4, 0, 0)},
        {"a huge scale: the largest", View(1e300, 0, 0), View(1e4, 0, 0)},
        {"NaN offsets: the origin at the centre", View(20, kNaN, kNaN), View(20, 0, 0)},
        // At 20 pixels per unit the centre may lie 1e15 units out: 2e16 pixels.
        {"huge offsets: the farthest centre", View(20, 1e30, -kInfinity), View(20, 2e16, -2e16)},
    };
    for (const SaneCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFrame(Sane(c.asked), c.sane);
    }
}

struct ZoomCase {
    const char* what;
    ViewFrame before;
    double pixelX, pixelY, notches;
    ViewFrame after;
};

TEST(ViewNavigation, TheWheelZoomsAboutTheCursorKeepingItsWorldPointUnderIt)
{
    // Pixel (440, 240) lies 40 right of and 60 above the centre: at 20 pixels
    // per unit, with the origin at the centre, the world point (2, 3).
    const ZoomCase cases[] = {
        {"a notch in: (2, 3) stays 40 and 60 pixels from the new origin's 50 and 75", View(20, 0, 0), 440, 240, 1,
         View(25, -10, 15)},
        {"two notches in", View(20, 0, 0), 440, 240, 2, View(31.25, -22.5, 33.75)},
        {"a notch out comes back exactly", View(25, -10, 15), 440, 240, -1, View(20, 0, 0)},
        {"half a notch (a fine wheel)", View(20, 0, 0), 400, 300, 0.5, View(22.360679774997898, 0, 0)},
        {"over the origin the origin stays", View(20, 70, -55), 470, 245, 3, View(39.0625, 70, -55)},
        // 9000 x 1.25 is beyond the largest scale: the zoom stops there, and
        // the offset grows by the ratio actually taken, 10000 / 9000.
        {"zooming in beyond the largest scale stops at it", View(9000, 100, 0), 400, 300, 1,
         View(1e4, 111.11111111111111, 0)},
        {"zooming out beyond the smallest scale stops at it", View(1e-6, 100, 0), 400, 300, -1, View(1e-6, 100, 0)},
        {"NaN notches change nothing", View(20, 5, 6), 440, 240, kNaN, View(20, 5, 6)},
        {"infinite notches change nothing", View(20, 5, 6), 440, 240, kInfinity, View(20, 5, 6)},
        {"a NaN pixel changes nothing", View(20, 5, 6), kNaN, 240, 1, View(20, 5, 6)},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ViewFrame after = ZoomedAbout(c.before, c.pixelX, c.pixelY, c.notches);
        ExpectFrame(after, c.after);
        // And the point under the cursor is the same world point.
        if (std::isfinite(c.pixelX)) {
            const Vector3 was = CameraOf(0, c.before).PixelToWorld(c.pixelX, c.pixelY);
            const Vector3 is = CameraOf(0, after).PixelToWorld(c.pixelX, c.pixelY);
            EXPECT_FLOAT_EQ(is.x, was.x);
            EXPECT_FLOAT_EQ(is.y, was.y);
        }
    }
}

TEST(ViewNavigation, APanMovesTheOriginWithTheHand)
{
    ExpectFrame(PannedBy(View(20, -30, 35), 70, -55), View(20, 40, -20));
    ExpectFrame(PannedBy(View(20, -30, 35), kNaN, 5), View(20, -30, 35));
    ExpectFrame(PannedBy(View(20, -30, 35), kInfinity, 0), View(20, -30, 35));
    ExpectFrame(PannedBy(View(20, 0, 0), 1e300, -1e300), View(20, 2e16, -2e16));
}

TEST(ViewNavigation, TheBoxOfTheFinitePointsAlongTheViewsRightAndUp)
{
    const std::vector<Vector3> points = {Vector3(1, 2, 3), Vector3(-4, 5, -6),
                                         Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0),
                                         Vector3(0, std::numeric_limits<float>::infinity(), 0)};
    struct Case {
        std::int16_t viewType;
        double minRight, maxRight, minUp, maxUp;
    };
    const Case cases[] = {
        {0, -4, 1, 2, 5},   // front: x right, y up
        {1, -4, 1, -3, 6},  // top: x right, -z up
        {2, -6, 3, 2, 5},   // left: z right, y up
        {4, -1, 4, 2, 5},   // back: -x right, y up
        {99, -4, 1, 2, 5},  // not offered: mapped as the front view
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.viewType);
        const ViewBox box = BoxInView(points, c.viewType);
        ASSERT_FALSE(box.empty);
        EXPECT_EQ(box.minRight, c.minRight);
        EXPECT_EQ(box.maxRight, c.maxRight);
        EXPECT_EQ(box.minUp, c.minUp);
        EXPECT_EQ(box.maxUp, c.maxUp);
    }
    EXPECT_TRUE(BoxInView({}, 0).empty);
    EXPECT_TRUE(BoxInView({Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0)}, 0).empty);
}

ViewBox Box(double minRight, double maxRight, double minUp, double maxUp)
{
    ViewBox box;
    box.Add(minRight, minUp);
    box.Add(maxRight, maxUp);
    return box;
}

struct FrameCase {
    const char* what;
    ViewFrame before;
    ViewBox box;
    ViewFrame after;
};

TEST(ViewNavigation, FrameAllFitsTheBoxWithAMarginOnItsTightestSide)
{
    const FrameCase cases[] = {
        // 716 x 638 pixels less two margins of 24: 668 x 590 for 10.4 x 5
        // units; across is tighter: 668 / 10.4. The box's centre (5, 2.5)
        // comes to the view's centre: the origin 321.15 pixels left of it
        // and 160.58 below, rounded to whole pixels.
        {"two skeletons", ViewFrame{716, 638, 20, 0, 0}, Box(-0.2, 10.2, 0, 5),
         ViewFrame{716, 638, 64.23076923076923, -321, 161}},
        // 600 - 48 = 552 pixels for 12 units up: 46 pixels per unit.
        {"a tall box: up is tighter", View(20, 0, 0), Box(-1, 1, -6, 6), View(46, 0, 0)},
        // No height: only the width counts, 752 pixels for 10 units.
        {"a line", View(20, 0, 0), Box(0, 10, 2, 2), View(75.2, -376, 150)},
        {"a single point keeps the scale and centres on it", View(25, 9, 9), Box(3, 3, 4, 4), View(25, -75, 100)},
        {"an empty document: the starting frame", View(3, 40, 50), ViewBox{}, View(20, 0, 0)},
        {"a box wider than a float reaches: the smallest scale", View(20, 0, 0), Box(-3e38, 3e38, 0, 0),
         View(1e-6, 0, 0)},
        {"a point beyond the farthest centre: as far as the frame goes", View(20, 0, 0), Box(1e30, 1e30, 0, 0),
         View(20, -2e16, 0)},
        // No room at all: a pixel is left for the 10 units, and -0.5 and
        // 0.5 round away from zero.
        {"a view of no pixels", ViewFrame{0, 0, 20, 0, 0}, Box(0, 10, 0, 10), ViewFrame{0, 0, 0.1, -1, 1}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFrame(Framed(c.before, c.box), c.after);
    }
}

TEST(ViewNavigation, FrameAllTakesEveryJointAndTheDiscOnlyWhileItShows)
{
    ToolOnHost run;
    // A drag under way: the disc of 32 sides (33 vertices) shows, no bones yet.
    SetUpView(run.host.views, 0, 0, kBatchView);
    run.tool.OnButtonDown(0, 0, 0, 432, 368);
    run.tool.OnDrag(0, 0, 0, 496, 240);
    run.tool.OnPaint(0, 0);
    EXPECT_EQ(PointsToFrame(run.host, 0).size(), 33u);
    EXPECT_EQ(PointsToFrame(run.host, 1).size(), 0u) << "another view shows no disc";

    // Released and painted again: 21 joints, the disc gone.
    run.tool.OnButtonUp(0, 0, 0);
    run.host.views.BeginPaint(0);
    run.tool.OnPaint(0, 0);
    EXPECT_EQ(PointsToFrame(run.host, 0).size(), 21u);
}

struct GridCase {
    float gridSize;
    double pixelsPerUnit;
    double step;
};

TEST(ViewNavigation, GridLinesThinOutByFivesNeverCloserThanTwelvePixels)
{
    const GridCase cases[] = {
        {1.0f, 20, 1},         // 20 pixels apart
        {1.0f, 12, 1},         // 12: just far enough
        {1.0f, 11.9, 5},       // every fifth line: 59.5 pixels
        {1.0f, 2, 25},         // 10 pixels for every fifth: every 25th
        {0.25f, 20, 1.25},     // 5 pixels: every fifth line of a quarter
        {1.0f, 1e-6, 48828125},  // 5^11 units, the first at least 12 million
        {0.0f, 20, 1},         // no grid size: lines a unit apart
        {std::numeric_limits<float>::quiet_NaN(), 20, 1},
        {1.0f, 0, 1},          // no scale: the grid as it is
        {1.0f, kNaN, 1},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.pixelsPerUnit);
        EXPECT_EQ(GridLineStep(c.gridSize, c.pixelsPerUnit), c.step);
    }
}

// The grid's lines are counted, never walked by adding 1 to a double: zoomed in
// on a bone at 1e15 with a grid of 0.01, the multiples are near 1e17, where
// k + 1 == k and a walk would never end.
TEST(ViewNavigation, GridLinesAreCountedAndNoneWhereWholeNumbersRunTogether)
{
    struct Case {
        double low, high;
        double first;
        std::int64_t count;
    };
    const double kInf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {-1.5, 2.5, -1, 4},
        {3, 3, 3, 1},
        {0.2, 0.8, 0, 0},                    // no whole number between
        {2, 1, 0, 0},                        // the wrong way round
        {1e17, 1e17 + 1000, 0, 0},           // beyond 2^53
        {-9007199254740992.0, -9007199254740990.0, 0, 0},  // from -2^53 on
        {9007199254740990.0, 9007199254740991.0, 9007199254740990.0, 2},  // just below 2^53
        {0, 65535, 0, 65536},                // kMostGridLines
        {0, 65536, 0, 0},                    // one more: none
        {kNaN, 1, 0, 0},
        {-kInf, 1, 0, 0},
        {0, kInf, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " to " << c.high);
        const WholeNumbers numbers = WholeNumbersBetween(c.low, c.high, kMostGridLines);
        EXPECT_EQ(numbers.count, c.count);
        if (c.count > 0) {
            EXPECT_EQ(numbers.first, c.first);
        }
    }
}
}  // namespace
