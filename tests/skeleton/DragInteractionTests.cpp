// Button-down, drag and button-up: cursor positions become the anchor and
// drag points, and a whole gesture writes exactly the expected journal.

#include <gtest/gtest.h>

#include "Bits.h"
#include "ToolFixture.h"
#include "WorkedExample.h"

namespace {

// The substitute host's default camera puts the world origin at pixel
// (400, 300) with 20 pixels per unit, so (420, 260) is world (1, 2, 0) and
// (510, 45) is world (5.5, 12.75, 0): the worked-example box.
constexpr std::int32_t kAnchorX = 420, kAnchorY = 260;
constexpr std::int32_t kDragX = 510, kDragY = 45;

void ExpectPoint(const Vector3& p, float x, float y, float z)
{
    EXPECT_EQ(Bits(p.x), Bits(x));
    EXPECT_EQ(Bits(p.y), Bits(y));
    EXPECT_EQ(Bits(p.z), Bits(z));
}

// The journal of building the default disc (32 sides, two-sided).
Lines DefaultDiscBuild()
{
    Lines lines = {"mesh.Clear"};
    lines.push_back("mesh.AddVertex (00000000,00000000,00000000)");
    for (int k = 0; k < 32; ++k)
        lines.push_back("mesh.AddVertex");  // positions are checked by the disc tests
    for (int i = 0; i < 64; ++i)
        lines.push_back("mesh.AddFace");
    return lines;
}

// Journal lines with the vertex and face arguments cut off after the first
// vertex, to compare the order of calls.
Lines Shape(const Lines& lines)
{
    Lines shape;
    bool firstVertex = true;
    for (const std::string& line : lines) {
        const bool vertex = line.rfind("mesh.AddVertex", 0) == 0;
        if ((vertex && !firstVertex) || line.rfind("mesh.AddFace", 0) == 0)
            shape.push_back(line.substr(0, line.find(' ')));
        else
            shape.push_back(line);
        if (vertex)
            firstVertex = false;
    }
    return shape;
}

using DragInteraction = AttachedTool;

TEST_F(DragInteraction, ClickDragPaintReleaseWritesExactlyThisJournal)
{
    EXPECT_EQ(tool.OnButtonDown(-1, 3, 77, kAnchorX, kAnchorY), S_OK);
    EXPECT_EQ(tool.OnDrag(5, 3, -9, kDragX, kDragY), S_OK);
    EXPECT_EQ(tool.OnPaint(3, 0), S_OK);
    EXPECT_EQ(tool.OnButtonUp(42, 3, 0), S_OK);

    Lines expected = {"views.GetSnapEnabled", "views.ScreenToWorld view=3 count=1 (420,260)"};
    const Lines disc = DefaultDiscBuild();
    expected.insert(expected.end(), disc.begin(), disc.end());
    expected.push_back("views.ScreenToWorld view=3 count=1 (510,45)");
    expected.push_back("views.GetViewMatrix view=3 type=0");
    const std::uint32_t world[16] = {0x40800000u, 0, 0, 0, 0, 0x41200000u, 0, 0, 0, 0, 0, 0,
                                     0x40500000u, 0x40EC0000u, 0, kOne};
    expected.push_back("views.DrawMesh view=3 mesh=mesh world=" + MatrixBits(MatrixFromBits(world)) +
                       " colour=FFFF0000 0 1 0");
    const Lines build = ExpectedBuild("views.GetViewMatrix view=3 type=0",
                                      TranslationBits(kWorkedExample[0].x, kWorkedExample[0].y, 0), kWorkedExample);
    expected.insert(expected.end(), build.begin(), build.end());

    EXPECT_EQ(Shape(host.journal().Lines()), expected);
    EXPECT_EQ(host.UnbalancedReferences(), kAttachReferences);
    ExpectPoint(tool.AnchorPoint(), 1.0f, 2.0f, 0.0f);
    ExpectPoint(tool.DragPoint(), 5.5f, 12.75f, 0.0f);
}

TEST_F(DragInteraction, ButtonDownResetsTheDragPointToTheOriginNotTheAnchor)
{
    tool.SetDragBox(Vector3(), Vector3(9.0f, 9.0f, 9.0f));
    tool.OnButtonDown(0, 0, 0, kAnchorX, kAnchorY);
    ExpectPoint(tool.AnchorPoint(), 1.0f, 2.0f, 0.0f);
    ExpectPoint(tool.DragPoint(), 0.0f, 0.0f, 0.0f);

    // A paint and a release straight after span the box from the anchor to
    // the origin: centre (0.5, 1), width 1, height 2.
    tool.OnPaint(0, 0);
    ASSERT_EQ(host.views.draws.size(), 1u);
    const std::uint32_t world[16] = {kOne, 0, 0, 0, 0, 0x40000000u, 0, 0, 0, 0, 0, 0, 0x3F000000u, kOne, 0, kOne};
    EXPECT_EQ(MatrixBits(host.views.draws[0].world), MatrixBits(MatrixFromBits(world)));
    tool.OnButtonUp(0, 0, 0);
    // The root sits at (0.5, 1 + 0.1 x 2): 1.2 rounded to 0x3F99999A.
    EXPECT_EQ(MatrixBits(host.document.skeleton.Find("hip")->local), TranslationBits(0x3F000000u, 0x3F99999Au, 0));
}

TEST_F(DragInteraction, ButtonDownAtTheOriginGivesAZeroSizedBox)
{
    tool.OnButtonDown(0, 0, 0, 400, 300);
    tool.OnButtonUp(0, 0, 0);
    const auto& bones = host.document.skeleton.Bones();
    ASSERT_EQ(bones.size(), 21u);
    EXPECT_EQ(MatrixBits(bones[0]->local), TranslationBits(0, 0, 0));
}

TEST_F(DragInteraction, SnapSettingIsFetchedAtButtonDownOnly)
{
    host.views.snapEnabled = 1;
    host.views.gridSize = 1.0f;
    tool.OnButtonDown(0, 2, 0, 427, 265);  // (1.35, 1.75) snaps to (1, 2)
    ExpectPoint(tool.AnchorPoint(), 1.0f, 2.0f, 0.0f);

    host.views.snapEnabled = 0;  // switched off while the button is held
    host.journal().Clear();
    tool.OnDrag(0, 2, 0, 461, 233);  // (3.05, 3.35) still snaps to (3, 3)
    ExpectPoint(tool.DragPoint(), 3.0f, 3.0f, 0.0f);
    EXPECT_EQ(host.journal().Lines(), (Lines{"views.ScreenToWorld view=2 count=1 (461,233)", "views.SnapPoint view=2"}));

    // The next interaction fetches the new setting: no snapping anywhere.
    host.journal().Clear();
    tool.OnButtonDown(0, 2, 0, 427, 265);
    tool.OnDrag(0, 2, 0, 461, 233);
    EXPECT_TRUE(host.journal().Matching("views.SnapPoint").empty());
    EXPECT_EQ(host.journal().Matching("views.GetSnapEnabled").size(), 1u);
    ExpectPoint(tool.AnchorPoint(), FromBits(0x3FACCCCDu), 1.75f, 0.0f);
}

TEST_F(DragInteraction, SnapAtButtonDownComesAfterTheDragPointIsReset)
{
    host.views.snapEnabled = 1;
    tool.OnButtonDown(0, 1, 0, kAnchorX, kAnchorY);
    const Lines lines = host.journal().Lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4),
              (Lines{"views.GetSnapEnabled", "views.ScreenToWorld view=1 count=1 (420,260)", "views.SnapPoint view=1",
                     "mesh.Clear"}));
}

TEST_F(DragInteraction, DragOnANewToolMeasuresFromTheOriginWithoutSnapping)
{
    host.views.snapEnabled = 1;  // never fetched: no button-down yet
    EXPECT_EQ(tool.OnDrag(0, 0, 0, 427, 265), S_OK);
    EXPECT_EQ(host.journal().Lines(), Lines{"views.ScreenToWorld view=0 count=1 (427,265)"});
    ExpectPoint(tool.AnchorPoint(), 0.0f, 0.0f, 0.0f);
    ExpectPoint(tool.DragPoint(), FromBits(0x3FACCCCDu), 1.75f, 0.0f);
}

TEST_F(DragInteraction, OnlyTheLastOfSeveralDragsCounts)
{
    tool.OnButtonDown(0, 0, 0, kAnchorX, kAnchorY);
    tool.OnDrag(0, 0, 0, 600, 100);
    tool.OnDrag(0, 0, 0, 300, 500);
    tool.OnDrag(0, 0, 0, kDragX, kDragY);
    ExpectPoint(tool.DragPoint(), 5.5f, 12.75f, 0.0f);
    tool.OnButtonUp(0, 0, 0);
    EXPECT_EQ(MatrixBits(host.document.skeleton.Find("hip")->local),
              TranslationBits(kWorkedExample[0].x, kWorkedExample[0].y, 0));
    // Drags never touch the preview mesh.
    EXPECT_EQ(host.journal().Matching("mesh.Clear").size(), 2u);  // button-down and the build
}

TEST_F(DragInteraction, AFailedConversionLeavesThePointsAsTheHostLeftThem)
{
    // A button-down with the host's snap on leaves the setting 1.
    host.views.snapEnabled = 1;
    tool.OnButtonDown(0, 0, 0, 1, 1);
    ASSERT_EQ(tool.SnapToGrid(), 1);
    tool.SetDragBox(Vector3(7.0f, 8.0f, 9.0f), Vector3());
    host.faults().Set("views.ScreenToWorld", Fault{E_FAIL, true});
    host.faults().Set("views.GetSnapEnabled", Fault{E_FAIL, true});
    tool.OnButtonDown(0, 0, 0, 1, 1);
    ExpectPoint(tool.AnchorPoint(), 7.0f, 8.0f, 9.0f);  // previous value kept
    EXPECT_EQ(tool.SnapToGrid(), 1);                    // previous setting kept
    tool.SetDragBox(tool.AnchorPoint(), Vector3(5.0f, 5.0f, 5.0f));
    tool.OnDrag(0, 0, 0, 1, 1);
    ExpectPoint(tool.DragPoint(), 0.0f, 0.0f, 0.0f);  // the local point, copied all the same
    EXPECT_EQ(host.document.feedbackMesh.vertices.size(), 33u);  // the disc was still built
}

}  // namespace
