// The joint labels' layout that the picture and the window share: which
// joints share a label, and the pixel geometry it rests on.

#include <gtest/gtest.h>

#include <limits>

#include "JointLabels.h"

namespace {
TEST(JointLabels, JointsOnOnePixelShareTheFirstLabelWithinThreePixels)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<JointPixel> joints = {
        {"a", 0, 0},
        {"b", 2, 0},        // 2 from a: joins it
        {"c", 5, 0},        // 5 from a: a label of its own
        {"d", 2.9, 2.9},    // 4.1 from a, 3.6 from c: its own
        {"e", 4, 1},        // 1.4 from c and 2.2 from d: joins c, the first
        {"f", nan, 0},      // nowhere: no label
        {"g", 8.9, 0},      // 3.9 from c: its own (cells of 3 pixels: 8.9 in the third)
        {"h", 9.1, 0},      // 0.2 from g, across a cell's edge: joins g
        {"i", -0.1, -2.9},  // 2.9 from a, in the cell below and left: joins a
        {"j", 1e300, 0},    // far beyond any cell number: its own
        {"k", 1e300, 1},    // 1 from j: joins it
    };
    const std::vector<LabelRequest> labels = SharedLabels(joints);
    ASSERT_EQ(labels.size(), 5u);
    const std::vector<std::vector<std::string>> names = {{"a", "b", "i"}, {"c", "e"}, {"d"}, {"g", "h"}, {"j", "k"}};
    const double x[] = {0, 5, 2.9, 8.9, 1e300}, y[] = {0, 0, 2.9, 0, 0};
    for (size_t i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i].names, names[i]);
        EXPECT_EQ(labels[i].x, x[i]);
        EXPECT_EQ(labels[i].y, y[i]);
    }
}

TEST(JointLabels, ASegmentIsClippedToTheBox)
{
    const PixelBox box{10, 20, 100, 50};  // x 10..110, y 20..70
    struct Case {
        const char* what;
        PixelSegment segment;
        bool inside;
        PixelSegment clipped;
    };
    const Case cases[] = {
        {"inside: unchanged", {20, 30, 60, 40}, true, {20, 30, 60, 40}},
        {"across the left edge", {0, 40, 50, 40}, true, {10, 40, 50, 40}},
        {"through the box from far away", {-1e12, 45, 1e12, 45}, true, {10, 45, 110, 45}},
        {"a diagonal through two corners", {0, 10, 120, 130}, true, {10, 20, 60, 70}},
        {"above the box", {0, 0, 200, 0}, false, {}},
        {"a point inside", {50, 50, 50, 50}, true, {50, 50, 50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelSegment clipped{-1, -1, -1, -1};
        ASSERT_EQ(ClipSegment(c.segment, box, clipped), c.inside);
        EXPECT_EQ(Crosses(c.segment, box), c.inside);
        if (!c.inside)
            continue;
        EXPECT_DOUBLE_EQ(clipped.x1, c.clipped.x1);
        EXPECT_DOUBLE_EQ(clipped.y1, c.clipped.y1);
        EXPECT_DOUBLE_EQ(clipped.x2, c.clipped.x2);
        EXPECT_DOUBLE_EQ(clipped.y2, c.clipped.y2);
    }
}

TEST(JointLabels, ALeaderRunsFromTheJointToTheNearestPointOfItsLabel)
{
    PlacedLabel label{{"lHand"}, {100, 50, 40, 13}, 80, 70, true, "start"};
    double x = 0, y = 0;
    LeaderEnd(label, x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 63);
    EXPECT_EQ(AnchorX(label), 101);
    label.anchor = "end";
    EXPECT_EQ(AnchorX(label), 139);
    label.anchor = "middle";
    EXPECT_EQ(AnchorX(label), 120);
}
}  // namespace
