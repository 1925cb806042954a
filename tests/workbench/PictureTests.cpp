// The workbench's picture, drawn in-process from the substitute host after
// gestures in several views, read back with the platform's XML parser: every
// panel's content inside the panel, no label over another or over a joint,
// joints where their world positions map to, and a caption that names the
// gesture and reports what could not be drawn as it is.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>

#include "DragInView.h"
#include "SvgDocument.h"
#include "SvgPicture.h"

namespace {
struct Box {
    double left, top, right, bottom;
};

bool Overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Where a label's glyphs can reach: from its baseline 9 pixels up and 3
// down, and 0.6 of the 11-pixel font size per character, an average that
// DejaVu Sans's glyphs of these names stay within.
// The text stands right of x, left of it or centred on it, as its
// text-anchor says.
Box LabelBox(const SvgElement& text)
{
    const double x = text.Number("x"), y = text.Number("y");
    const double width = 0.6 * 11 * static_cast<double>(text.text.size());
    const std::string anchor = text.Has("text-anchor") ? text.attributes.at("text-anchor") : "start";
    const double left = anchor == "end" ? x - width : anchor == "middle" ? x - width / 2 : x;
    return {left, y - 9, left + width, y + 3};
}

// The points an element draws at, with the room it takes round them.
std::vector<std::pair<double, double>> Points(const SvgElement& e, double* room)
{
    *room = 0;
    if (e.tag == "line")
        return {{e.Number("x1"), e.Number("y1")}, {e.Number("x2"), e.Number("y2")}};
    if (e.tag == "circle") {
        *room = e.Number("r");
        return {{e.Number("cx"), e.Number("cy")}};
    }
    if (e.tag == "polygon") {
        std::vector<std::pair<double, double>> points;
        std::istringstream in(e.attributes.at("points"));
        double x, y;
        char comma;
        while (in >> x >> comma >> y)
            points.push_back({x, y});
        return points;
    }
    if (e.tag == "rect")
        return {{e.Number("x"), e.Number("y")}, {e.Number("x") + e.Number("width"), e.Number("y") + e.Number("height")}};
    return {};
}

struct Picture {
    SvgDocument svg;
    std::string text;
};

Picture Draw(const SubstituteHost& host, const Gesture& gesture)
{
    Picture picture;
    picture.text = SvgPicture(host, gesture);
    std::string error;
    EXPECT_TRUE(LoadSvg(picture.text, &picture.svg, &error)) << error;
    return picture;
}

Gesture GestureOf(std::int16_t viewType, ScreenPoint down, ScreenPoint to, bool snap)
{
    Gesture gesture;
    gesture.viewType = viewType;
    gesture.buttonDown = down;
    gesture.drags = {to};
    gesture.snap = snap;
    return gesture;
}

// Everything a panel draws lies inside its frame; no label overlaps another
// label or a joint; every bone is labelled in the panel or listed as left out.
void ExpectPanelsHoldTheirContent(const Picture& picture, const HostSkeleton& skeleton)
{
    ASSERT_EQ(picture.svg.panels.size(), 4u);
    const std::string caption = picture.svg.Caption();
    for (const SvgPanel& panel : picture.svg.panels) {
        const std::string name = panel.group.attributes.at("data-panel");
        SCOPED_TRACE(name);
        const Box frame{panel.group.Number("data-x"), panel.group.Number("data-y"),
                        panel.group.Number("data-x") + panel.group.Number("data-width"),
                        panel.group.Number("data-y") + panel.group.Number("data-height")};
        std::vector<Box> labels, joints;
        std::set<std::string> labelled;
        for (const SvgElement& e : panel.elements) {
            double room = 0;
            for (const auto& [x, y] : Points(e, &room)) {
                EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << e.tag << " " << e.Class();
                EXPECT_GE(x - room, frame.left - 1e-9) << e.tag << " " << e.Class();
                EXPECT_LE(x + room, frame.right + 1e-9) << e.tag << " " << e.Class();
                EXPECT_GE(y - room, frame.top - 1e-9) << e.tag << " " << e.Class();
                EXPECT_LE(y + room, frame.bottom + 1e-9) << e.tag << " " << e.Class();
            }
            if (e.Class() == "joint")
                joints.push_back({e.Number("cx") - e.Number("r"), e.Number("cy") - e.Number("r"),
                                  e.Number("cx") + e.Number("r"), e.Number("cy") + e.Number("r")});
            if (e.Class() == "label" || e.Class() == "panel-title") {
                const Box box = LabelBox(e);
                EXPECT_TRUE(box.left >= frame.left && box.right <= frame.right && box.top >= frame.top &&
                            box.bottom <= frame.bottom)
                    << "'" << e.text << "' reaches out of its panel";
            }
            if (e.Class() == "label") {
                labels.push_back(LabelBox(e));
                std::istringstream words(e.text);
                for (std::string word; words >> word;)
                    labelled.insert(word.back() == ',' ? word.substr(0, word.size() - 1) : word);
            }
        }
        for (size_t i = 0; i < labels.size(); ++i) {
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(Overlap(labels[i], labels[j])) << "labels " << i << " and " << j << " overlap";
            for (const Box& joint : joints)
                EXPECT_FALSE(Overlap(labels[i], joint)) << "label " << i << " covers a joint";
        }
        // "Labels left out for lack of room: top: a, b; oblique: c."
        std::string leftOut;
        const size_t legend = caption.find("Labels left out for lack of room: ");
        const size_t entry = legend == std::string::npos ? legend : caption.find(name + ": ", legend);
        if (entry != std::string::npos)
            leftOut = caption.substr(entry, caption.find_first_of(";.", entry) - entry);
        for (const auto& bone : skeleton.Bones()) {
            const Matrix4 world = bone->World();
            if (!std::isfinite(world.m[12]) || !std::isfinite(world.m[13]) || labelled.count(bone->boneName))
                continue;
            const std::string listed = leftOut.empty() ? "" : ", " + leftOut.substr(leftOut.find(": ") + 2) + ",";
            EXPECT_NE(listed.find(", " + bone->boneName + ","), std::string::npos)
                << bone->boneName << " is neither labelled nor listed";
        }
    }
}
}  // namespace

TEST(Picture, EveryPanelHoldsItsContentAndNoLabelCoversAnother)
{
    ComScope com;
    struct Case {
        const char* name;
        std::int16_t viewType;
        ScreenPoint down, to;
        bool snap;
    };
    // Front: crowded shoulders. Top, side-on (left) and view type 6: many
    // joints on one pixel. Under one unit: everything on one point. The
    // farthest drag the command line allows: positions near 1e8.
    const Case cases[] = {
        {"front", 0, {275, 46}, {590, 690}, true},   {"top", 1, {432, 368}, {496, 240}, false},
        {"left", 2, {275, 46}, {590, 690}, true},    {"tool's own turn", 6, {300, 500}, {520, 120}, false},
        {"back", 4, {100, 700}, {700, 100}, false},  {"under one unit", 0, {400, 400}, {410, 390}, false},
        {"farthest", 0, {2147483647, 2147483647}, {-2147483647 - 1, -2147483647 - 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolOnHost run;
        run.Drag(c.viewType, c.down, c.to, c.snap);
        const Picture picture = Draw(run.host, GestureOf(c.viewType, c.down, c.to, c.snap));
        ExpectPanelsHoldTheirContent(picture, run.host.document.skeleton);
    }
}

TEST(Picture, EachPanelShowsTheJointsFromItsOwnSide)
{
    ComScope com;
    ToolOnHost run;
    run.Drag(0, {275, 46}, {590, 690}, true);
    const Picture picture = Draw(run.host, GestureOf(0, {275, 46}, {590, 690}, true));
    ASSERT_EQ(picture.svg.panels.size(), 4u);

    // Screen right and up of each panel; the oblique one turned 35 degrees
    // round y towards +x and tilted 25 degrees down.
    const double turn = 35 * 3.14159265358979 / 180, tilt = 25 * 3.14159265358979 / 180;
    struct Side {
        const char* panel;
        double right[3], up[3];
    };
    const Side sides[] = {
        {"front", {1, 0, 0}, {0, 1, 0}},
        {"top", {1, 0, 0}, {0, 0, -1}},
        {"side", {0, 0, 1}, {0, 1, 0}},
        {"oblique", {std::cos(turn), 0, -std::sin(turn)},
         {-std::sin(tilt) * std::sin(turn), std::cos(tilt), -std::sin(tilt) * std::cos(turn)}},
    };
    for (size_t p = 0; p < 4; ++p) {
        const SvgPanel& panel = picture.svg.panels[p];
        const Side& side = sides[p];
        SCOPED_TRACE(side.panel);
        EXPECT_EQ(panel.group.attributes.at("data-panel"), side.panel);
        std::istringstream right(panel.group.attributes.at("data-right")), up(panel.group.attributes.at("data-up"));
        for (int i = 0; i < 3; ++i) {
            double r = 0, u = 0;
            right >> r;
            up >> u;
            EXPECT_NEAR(r, side.right[i], 1e-5);
            EXPECT_NEAR(u, side.up[i], 1e-5);
        }
        const double scale = panel.group.Number("data-scale");
        const double originX = panel.group.Number("data-origin-x"), originY = panel.group.Number("data-origin-y");
        EXPECT_GT(scale, 0.0);
        size_t circles = 0, bones = 0, discFaces = 0;
        for (const SvgElement& e : panel.elements) {
            if (e.Class() == "bone")
                ++bones;
            if (e.Class() == "disc-face")
                ++discFaces;
            if (e.Class() != "joint")
                continue;
            ++circles;
            const Matrix4 world = run.host.document.skeleton.Find(e.attributes.at("data-bone"))->World();
            const double* r = side.right;
            const double* u = side.up;
            const double x = originX + scale * (world.m[12] * r[0] + world.m[13] * r[1] + world.m[14] * r[2]);
            const double y = originY - scale * (world.m[12] * u[0] + world.m[13] * u[1] + world.m[14] * u[2]);
            EXPECT_NEAR(e.Number("cx"), x, 0.02) << e.attributes.at("data-bone");
            EXPECT_NEAR(e.Number("cy"), y, 0.02) << e.attributes.at("data-bone");
        }
        EXPECT_EQ(circles, 21u);
        EXPECT_EQ(bones, 21u);
        EXPECT_EQ(discFaces, 64u);
    }
    // The front panel is the gesture's: fitted, the skeleton and the disc
    // (20 units high, -9 to 11) fill its height less the margins: 400 - 22
    // for the title, less 2 x 30.
    EXPECT_NEAR(picture.svg.panels[0].group.Number("data-scale"), (400.0 - 22 - 60) / 20.0, 1e-4);
}

TEST(Picture, TheCaptionNamesTheViewTypeAndTheGesture)
{
    ComScope com;
    ToolOnHost run;
    run.Drag(1, {432, 368}, {496, 240}, false);
    const Picture picture = Draw(run.host, GestureOf(1, {432, 368}, {496, 240}, false));
    EXPECT_NE(picture.svg.Caption().find("Gesture in view 0, view type 1 (top: from +y down onto the x-z plane; "
                                         "x right, -z up): button-down at pixel (432,368), drag to (496,240), "
                                         "button-up; snap off."),
              std::string::npos)
        << picture.svg.Caption();
    EXPECT_NE(picture.svg.Caption().find("21 bones in 1 skeleton; preview disc as last painted: 33 vertices, "
                                         "64 faces, centre (2, 0, -3), extents 2 x 0 x 4."),
              std::string::npos)
        << picture.svg.Caption();

    // Drags made by hand in the window have no pixels to name.
    Gesture byHand = GestureOf(2, {432, 368}, {496, 240}, false);
    byHand.byHand = true;
    const Picture window = Draw(run.host, byHand);
    EXPECT_NE(window.svg.Caption().find("Dragged by hand in the window, last in view 0, view type 2 (left: "
                                        "from -x towards +x; z right, y up); snap off."),
              std::string::npos)
        << window.svg.Caption();
    EXPECT_EQ(window.svg.Caption().find("button-down"), std::string::npos) << window.svg.Caption();

    // A document opened, fitted and bound: what was done, not "as opened".
    const struct {
        bool skipped, fitted, bound;
        const char* caption;
    } rigged[] = {
        {true, false, false, "No gesture: the document as opened from a file."},
        {true, true, false, "No gesture: a skeleton fitted to the document's character in view 0, view type 0 "
                            "(front: from +z towards -z; x right, y up)."},
        {true, true, true, "No gesture: a skeleton fitted to the document's character in view 0, view type 0 (front: "
                           "from +z towards -z; x right, y up), and the meshes bound to the skeletons with automatic "
                           "weights."},
        {false, true, false, "snap off. Then a skeleton fitted to the document's character in view 0, view type 0 "
                             "(front: from +z towards -z; x right, y up)."},
    };
    for (const auto& c : rigged) {
        Gesture gesture = GestureOf(0, {432, 368}, {496, 240}, false);
        gesture.skipped = c.skipped, gesture.fitted = c.fitted, gesture.bound = c.bound;
        const Picture picture = Draw(run.host, gesture);
        EXPECT_NE(picture.svg.Caption().find(c.caption), std::string::npos) << picture.svg.Caption();
    }
}

TEST(Picture, HugeAndNonFinitePositionsAreReportedInTheCaptionNotDrawnOffThePanel)
{
    ComScope com;
    {
        ToolOnHost run;
        const ScreenPoint down{2147483647, 2147483647}, to{-2147483647 - 1, -2147483647 - 1};
        run.Drag(0, down, to, true);
        const Picture picture = Draw(run.host, GestureOf(0, down, to, true));
        ExpectPanelsHoldTheirContent(picture, run.host.document.skeleton);
        // rHand's world x is -93952424, the largest coordinate of all.
        EXPECT_NE(picture.svg.Caption().find("Huge positions (a coordinate beyond 1e+06 units), drawn to their "
                                             "panel's scale: all 21 joints and the preview disc; the largest coordinate "
                                             "is 9.39524e+07."),
                  std::string::npos)
            << picture.svg.Caption();
    }
    {
        // One bone far out: named alone; the rest still drawn in the panels.
        SubstituteHost host;
        Matrix4 farOut;
        farOut.m[12] = 5e6f;
        HostBone* hip = host.document.skeleton.AddBone("hip", 1, Matrix4(), nullptr);
        host.document.skeleton.AddBone("lHand", 2, farOut, hip);
        const Picture picture = Draw(host, Gesture());
        ExpectPanelsHoldTheirContent(picture, host.document.skeleton);
        EXPECT_NE(picture.svg.Caption().find("Huge positions (a coordinate beyond 1e+06 units), drawn to their "
                                             "panel's scale: lHand; the largest coordinate is 5e+06."),
                  std::string::npos)
            << picture.svg.Caption();
    }
    {
        // A lone bone so far out that a grid step of 1 cannot move its
        // coordinate (as an opened document may hold): drawn, with no grid
        // there, instead of a grid that never ends.
        SubstituteHost host;
        Matrix4 farOut;
        farOut.m[12] = 1e30f;
        host.document.skeleton.AddBone("hip", 1, farOut, nullptr);
        const Picture picture = Draw(host, Gesture());
        EXPECT_NE(picture.svg.Caption().find("Huge positions (a coordinate beyond 1e+06 units), drawn to their "
                                             "panel's scale: hip; the largest coordinate is 1e+30."),
                  std::string::npos)
            << picture.svg.Caption();
    }
    {
        // A document whose abdomen (and so the chest below it) is not finite.
        SubstituteHost host;
        Matrix4 broken;
        broken.m[13] = std::numeric_limits<float>::infinity();
        HostSkeleton& skeleton = host.document.skeleton;
        HostBone* hip = skeleton.AddBone("hip", 1, Matrix4(), nullptr);
        HostBone* abdomen = skeleton.AddBone("abdomen", 2, broken, hip);
        Matrix4 up;
        up.m[13] = 1;
        skeleton.AddBone("chest", 3, up, abdomen);
        Matrix4 aside;
        aside.m[12] = 1.5f;
        aside.m[13] = -1.6f;
        skeleton.AddBone("lThigh", 4, aside, hip);
        const Picture picture = Draw(host, Gesture());
        ExpectPanelsHoldTheirContent(picture, skeleton);
        EXPECT_NE(picture.svg.Caption().find("Not finite, left out of the picture: abdomen, chest."), std::string::npos)
            << picture.svg.Caption();
        EXPECT_NE(picture.svg.Caption().find("4 bones in 1 skeleton; no preview disc was painted."),
                  std::string::npos);
        for (const SvgPanel& panel : picture.svg.panels)
            for (const SvgElement& e : panel.elements)
                if (e.Has("data-bone")) {
                    EXPECT_TRUE(e.attributes.at("data-bone") == "hip" || e.attributes.at("data-bone") == "lThigh")
                        << e.attributes.at("data-bone");
                }
    }
}
