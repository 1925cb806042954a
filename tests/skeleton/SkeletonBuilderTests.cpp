// Button-up: the skeleton builder's calls, their arguments and their order.

#include <gtest/gtest.h>

#include "Bits.h"
#include "ToolFixture.h"
#include "WorkedExample.h"

namespace {

using SkeletonBuilder = AttachedTool;

// The worked example's box released in several views: each asks the host for
// its orientation (or, in the tool's own view type, does not), keeps the
// orientation but not the translation, and otherwise makes the same calls.
struct WorkedExampleView {
    const char* what;
    std::int16_t view, viewType;
    const std::uint32_t (*hostMatrix)[16];  // the host's view matrix of the type, or null for its own
    bool propertiesChanged;                 // NumSides 7 and one-sided: they must not change the skeleton
    const char* orientationCall;            // "" when the host is not asked
    const std::uint32_t (*root)[16];        // the hip's matrix, or null for the translation alone
};

// A host view matrix turned a quarter round z and translated, which the
// builder must not take over.
const std::uint32_t kTurnedView[16] = {0, kOne, 0, 0, kMinusOne, 0, 0, 0, 0, 0, kOne, 0, 0x41100000u /* 9 */,
                                       0x41100000u, 0, kOne};
// The offset is added along the world axes, not turned with the view.
const std::uint32_t kTurnedRoot[16] = {0, kOne, 0, 0, kMinusOne, 0, 0, 0, 0, 0, kOne, 0, 0x40500000u, 0x41060000u, 0, kOne};
const std::uint32_t kQuarterTurnRoot[16] = {kOne, 0, 0, 0, 0, kQuarterTurnCosine, kOne, 0, 0, kMinusOne,
                                            kQuarterTurnCosine, 0, 0x40500000u, 0x41060000u, 0, kOne};

const WorkedExampleView kWorkedExampleViews[] = {
    // View type 0 of the substitute host is the identity turned into a camera
    // matrix by a translation, which the builder clears.
    {"front", 3, 0, nullptr, false, "views.GetViewMatrix view=3 type=0", nullptr},
    {"the tool's own quarter turn, without asking the host", 3, 6, nullptr, false, "", &kQuarterTurnRoot},
    {"a view type the host has a turned matrix for", 2, -3, &kTurnedView, false, "views.GetViewMatrix view=2 type=-3", &kTurnedRoot},
    {"front, with the properties changed", 3, 0, nullptr, true, "views.GetViewMatrix view=3 type=0", nullptr},
};

TEST(SkeletonBuilderWorkedExample, EveryViewMakesExactlyTheseCallsInThisOrder)
{
    for (const WorkedExampleView& c : kWorkedExampleViews) {
        SCOPED_TRACE(c.what);
        SubstituteHost host;  // first, so that it outlives the tool
        SkeletonTool tool;
        ASSERT_EQ(tool.Attach(&host.document, &host.views), S_OK);
        if (c.hostMatrix)
            host.views.viewMatrices[c.viewType] = MatrixFromBits(*c.hostMatrix);
        if (c.propertiesChanged) {
            tool.SetNumSides(7);
            tool.SetCorvalish(VARIANT_FALSE);
        }
        tool.SetDragBox(Vector3(1.0f, 2.0f, 0.0f), Vector3(5.5f, 12.75f, 0.0f));
        host.journal().Clear();
        EXPECT_EQ(tool.OnButtonUp(12345, c.view, c.viewType), S_OK);

        const std::string root = c.root ? MatrixBits(MatrixFromBits(*c.root))
                                        : TranslationBits(kWorkedExample[0].x, kWorkedExample[0].y, 0);
        EXPECT_EQ(host.journal().Lines(), ExpectedBuild(c.orientationCall, root, kWorkedExample));
        EXPECT_EQ(host.UnbalancedReferences(), kAttachReferences);
        EXPECT_EQ(host.document.changeDepth, 0);
        EXPECT_EQ(host.document.changeLabels, Lines{"Create Skeleton"});

        // The document now holds the hierarchy the calls describe.
        const auto& bones = host.document.skeleton.Bones();
        ASSERT_EQ(bones.size(), 21u);
        for (int i = 0; i < 21; ++i) {
            EXPECT_EQ(bones[i]->boneName, kWorkedExample[i].name);
            EXPECT_EQ(bones[i]->id, i + 1);
            EXPECT_EQ(bones[i]->parent ? bones[i]->parent->boneName : std::string(),
                      kWorkedExample[i].parent ? kWorkedExample[i].parent : "");
            EXPECT_EQ(bones[i]->style, i == 1 ? 4 : 0);
        }
        // The anchor and drag points are left for the next button-down.
        EXPECT_EQ(Bits(tool.AnchorPoint().y), Bits(2.0f));
        EXPECT_EQ(Bits(tool.DragPoint().y), Bits(12.75f));
    }
}

TEST_F(SkeletonBuilder, BoxUnderOneUnitGivesIdentityChildrenAndTheRootAtTheCentre)
{
    tool.SetDragBox(Vector3(0.25f, 0.5f, 2.0f), Vector3(-0.5f, 1.25f, 4.0f));  // delta (-0.75, 0.75, 2)
    tool.OnButtonUp(0, 0, 99);                         // a view type the host refuses: identity
    const auto& bones = host.document.skeleton.Bones();
    ASSERT_EQ(bones.size(), 21u);
    // Centre (-0.125, 0.875, 3); width = height = 0, so no offsets at all.
    const std::string root = TranslationBits(Bits(-0.125f), Bits(0.875f), Bits(3.0f));
    EXPECT_EQ(MatrixBits(bones[0]->local), root);
    // Every child matrix is the identity (an "r" bone's x is -0.15 x 0 = -0).
    const Matrix4 identity;
    for (int i = 1; i < 21; ++i)
        for (int e = 0; e < 16; ++e)
            EXPECT_EQ(bones[i]->local.m[e], identity.m[e]) << bones[i]->boneName << " element " << e;
}

TEST_F(SkeletonBuilder, NarrowTallBoxPutsLimbsOnTheSpineAndKeepsHeights)
{
    tool.SetDragBox(Vector3(0.0f, 0.0f, 0.0f), Vector3(-0.9f, -10.0f, 0.0f));
    tool.OnButtonUp(0, 0, 0);
    const HostSkeleton& skeleton = host.document.skeleton;
    EXPECT_EQ(MatrixBits(skeleton.Find("lShldr")->local), TranslationBits(0, 0, 0));
    EXPECT_EQ(MatrixBits(skeleton.Find("rThigh")->local), TranslationBits(0x80000000u /* -0.15 x 0 */, 0xBF4CCCCCu, 0));
    EXPECT_EQ(MatrixBits(skeleton.Find("lShin")->local), TranslationBits(0, 0xC0200000u, 0));
}

TEST_F(SkeletonBuilder, TakesTheLowestFreeIdForEveryBone)
{
    host.document.skeleton.takenIds = {1, 2, 3, 4, 5, 8};
    tool.OnButtonUp(0, 0, 0);
    const auto& bones = host.document.skeleton.Bones();
    ASSERT_EQ(bones.size(), 21u);
    EXPECT_EQ(bones[0]->id, 6);   // hip
    EXPECT_EQ(bones[1]->id, 7);   // abdomen
    EXPECT_EQ(bones[2]->id, 9);   // chest skips the taken 8
    EXPECT_EQ(bones[20]->id, 27);  // rFoot
    // hip tries 1-6, abdomen 1-7, then ids 9 to 27 each try 1 up to themselves.
    EXPECT_EQ(host.journal().Matching("skeleton.IsBoneIdUsed").size(), 6u + 7u + 342u);
}

TEST_F(SkeletonBuilder, WhenEveryIdIsTakenEveryBoneGetsIdZeroAndIdsAboveTwoFiftyThreeAreNeverTried)
{
    for (int id = 1; id <= 253; ++id)
        host.document.skeleton.takenIds.insert(id);
    tool.OnButtonUp(0, 0, 0);
    const auto& bones = host.document.skeleton.Bones();
    ASSERT_EQ(bones.size(), 21u);
    for (const auto& bone : bones)
        EXPECT_EQ(bone->id, 0) << bone->boneName;
    EXPECT_EQ(host.journal().Matching("skeleton.IsBoneIdUsed").size(), 21u * 253u);
    EXPECT_TRUE(host.journal().Matching("skeleton.IsBoneIdUsed 254").empty());
    EXPECT_TRUE(host.journal().Matching("skeleton.IsBoneIdUsed 0").empty());
    EXPECT_EQ(host.UnbalancedReferences(), kAttachReferences);
}

// The host refuses the edit context in three ways. Each builds nothing and
// keeps the preview; a context handed over all the same is released.
TEST_F(SkeletonBuilder, ARefusedEditContextBuildsNothingAndKeepsThePreview)
{
    struct Case {
        const char* how;
        Fault fault;
        Lines journal;
    };
    const Case cases[] = {
        {"S_FALSE with a context", Fault{S_FALSE}, {"document.GetEditContext", "context.Release"}},
        {"a failure and no context", Fault{E_ACCESSDENIED, false, true}, {"document.GetEditContext"}},
        {"S_OK and no context", Fault{S_OK, false, true}, {"document.GetEditContext"}},
    };
    tool.BuildPreviewDisc();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        host.journal().Clear();
        host.faults().Set("document.GetEditContext", c.fault);
        EXPECT_EQ(tool.OnButtonUp(0, 0, 0), S_OK);
        EXPECT_EQ(host.journal().Lines(), c.journal);
        EXPECT_TRUE(host.document.skeleton.Bones().empty());
        EXPECT_EQ(host.document.feedbackMesh.vertices.size(), 33u);
        EXPECT_EQ(host.UnbalancedReferences(), kAttachReferences);
    }
}

TEST_F(SkeletonBuilder, NoSkeletonFromTheHostStillClosesTheChangeAndCallsNothingThroughNull)
{
    host.faults().Set("document.GetSkeleton", Fault{E_FAIL, false, true});
    EXPECT_EQ(tool.OnButtonUp(0, 0, 0), S_OK);
    EXPECT_EQ(host.journal().Lines(),
              (Lines{"document.GetEditContext", std::string("context.BeginEdit 7 ") + kLabel,
                     "views.GetViewMatrix view=0 type=0", "document.GetSkeleton",
                     std::string("document.BeginChange ") + kLabel, "document.EndChange 1", "mesh.Clear",
                     "context.Release"}));
    EXPECT_EQ(host.document.changeDepth, 0);
    EXPECT_EQ(host.UnbalancedReferences(), kAttachReferences);
}

TEST_F(SkeletonBuilder, BonesWhoseParentTheHostDidNotHandBackAreLeftOut)
{
    host.faults().Set("bone:abdomen.AddChildBone", Fault{E_FAIL, false, true});  // chest comes back null
    tool.OnButtonUp(0, 0, 0);
    Lines created;
    for (const auto& bone : host.document.skeleton.Bones())
        created.push_back(bone->boneName);
    EXPECT_EQ(created, (Lines{"hip", "abdomen", "lThigh", "lShin", "lFoot", "rThigh", "rShin", "rFoot"}));
    // The failed chest still took the id the search gave it (3); the searches
    // after it see only the bones that exist.
    EXPECT_EQ(host.document.skeleton.Find("lThigh")->id, 3);
    EXPECT_EQ(host.document.changeDepth, 0);

    SubstituteHost other;
    SkeletonTool lone;
    lone.Attach(&other.document, &other.views);
    other.faults().Set("skeleton.CreateRootBone", Fault{E_FAIL, false, true});
    lone.OnButtonUp(0, 0, 0);
    EXPECT_TRUE(other.document.skeleton.Bones().empty());
    EXPECT_TRUE(other.journal().Matching("bone:").empty());
    EXPECT_EQ(other.journal().Matching("document.EndChange").size(), 1u);
}

TEST_F(SkeletonBuilder, UnwrittenIdFlagCountsAsTaken)
{
    host.faults().Set("skeleton.IsBoneIdUsed", Fault{S_OK, true});
    tool.OnButtonUp(0, 0, 0);
    const auto& bones = host.document.skeleton.Bones();
    ASSERT_EQ(bones.size(), 21u);
    EXPECT_EQ(bones[0]->id, 0);
    EXPECT_EQ(bones[20]->id, 0);
}

}  // namespace
