// Button-up: the skeleton builder's calls, their arguments and their order.

#include <gtest/gtest.h>

#include "Bits.h"
#include "ToolFixture.h"
#include "WorkedExample.h"

namespace {

class SkeletonBuilder : public AttachedTool {
protected:
    void SetWorkedExampleBox()
    {
        tool.SetDragBox(Vector3(1.0f, 2.0f, 0.0f), Vector3(5.5f, 12.75f, 0.0f));
    }
};

TEST_F(SkeletonBuilder, WorkedExampleMakesExactlyTheseCallsInThisOrder)
{
    SetWorkedExampleBox();
    EXPECT_EQ(tool.OnButtonUp(12345, 3, 0), S_OK);

    // View type 0 of the substitute host is the identity turned into a camera
    // matrix by a translation, which the builder clears.
    const Lines expected = ExpectedBuild("views.GetViewMatrix view=3 type=0",
                                         TranslationBits(kWorkedExample[0].x, kWorkedExample[0].y, 0), kWorkedExample);
    EXPECT_EQ(host.journal().Lines(), expected);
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
    EXPECT_EQ(Bits(tool.DragPoint().y), Bits(12.75f));
}

TEST_F(SkeletonBuilder, FixedViewTypeUsesTheQuarterTurnWithoutAskingTheHost)
{
    SetWorkedExampleBox();
    tool.OnButtonUp(0, 3, 6);
    const std::uint32_t root[16] = {kOne, 0, 0, 0, 0, kQuarterTurnCosine, kOne, 0, 0, kMinusOne, kQuarterTurnCosine, 0,
                                    0x40500000u, 0x41060000u, 0, kOne};
    EXPECT_EQ(host.journal().Lines(), ExpectedBuild("", MatrixBits(MatrixFromBits(root)), kWorkedExample));
}

TEST_F(SkeletonBuilder, OtherViewTypesAskTheHostAndKeepItsOrientationButNotItsTranslation)
{
    SetWorkedExampleBox();
    const std::uint32_t turned[16] = {0, kOne, 0, 0, kMinusOne, 0, 0, 0, 0, 0, kOne, 0, Bits(9.0f), Bits(9.0f), 0, kOne};
    host.views.viewMatrices[-3] = MatrixFromBits(turned);
    tool.OnButtonUp(0, 2, -3);
    // The offset is added along the world axes, not turned with the view.
    const std::uint32_t root[16] = {0, kOne, 0, 0, kMinusOne, 0, 0, 0, 0, 0, kOne, 0, 0x40500000u, 0x41060000u, 0, kOne};
    EXPECT_EQ(host.journal().Lines(),
              ExpectedBuild("views.GetViewMatrix view=2 type=-3", MatrixBits(MatrixFromBits(root)), kWorkedExample));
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

TEST_F(SkeletonBuilder, RefusedEditContextBuildsNothingAndKeepsThePreview)
{
    tool.BuildPreviewDisc();
    host.journal().Clear();
    // S_FALSE with a context handed over all the same: refused, but released.
    host.faults().Set("document.GetEditContext", Fault{S_FALSE});
    EXPECT_EQ(tool.OnButtonUp(0, 0, 0), S_OK);
    EXPECT_EQ(host.journal().Lines(), (Lines{"document.GetEditContext", "context.Release"}));
    EXPECT_EQ(host.document.feedbackMesh.vertices.size(), 33u);
    EXPECT_EQ(host.UnbalancedReferences(), kAttachReferences);

    host.journal().Clear();
    host.faults().Set("document.GetEditContext", Fault{E_ACCESSDENIED, false, true});
    EXPECT_EQ(tool.OnButtonUp(0, 0, 0), S_OK);
    EXPECT_EQ(host.journal().Lines(), Lines{"document.GetEditContext"});
}

TEST_F(SkeletonBuilder, ContextGrantedAsNullIsTreatedAsRefused)
{
    host.faults().Set("document.GetEditContext", Fault{S_OK, false, true});
    EXPECT_EQ(tool.OnButtonUp(0, 0, 0), S_OK);
    EXPECT_EQ(host.journal().Lines(), Lines{"document.GetEditContext"});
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

TEST_F(SkeletonBuilder, ThePropertiesDoNotChangeTheSkeleton)
{
    SetWorkedExampleBox();
    tool.SetNumSides(7);
    tool.SetCorvalish(VARIANT_FALSE);
    tool.OnButtonUp(0, 3, 0);
    EXPECT_EQ(host.journal().Lines(),
              ExpectedBuild("views.GetViewMatrix view=3 type=0",
                            TranslationBits(kWorkedExample[0].x, kWorkedExample[0].y, 0), kWorkedExample));
}

TEST(SkeletonBuilderDetached, ButtonUpWhileDetachedDoesNothing)
{
    SubstituteHost host;
    SkeletonTool tool;
    EXPECT_EQ(tool.OnButtonUp(0, 0, 0), S_OK);
    tool.Attach(&host.document, &host.views);
    tool.Detach();
    host.journal().Clear();
    EXPECT_EQ(tool.OnButtonUp(0, 0, 6), S_OK);
    EXPECT_TRUE(host.journal().Lines().empty());
    EXPECT_TRUE(host.UnbalancedReferences().empty());
}

}  // namespace
