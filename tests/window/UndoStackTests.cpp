// The substitute host's undo history: one step per edit and change bracket
// that a tool opens, driven by the real skeleton tool on the host.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OwningRef.h"
#include "SkeletonTool.h"
#include "SubstituteHost.h"

namespace {
class UndoHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.views.Camera(0) = ViewCamera{0, 400.0, 300.0, 20.0};
        host.views.snapEnabled = 1;
        ASSERT_EQ(tool.Attach(&host.document, &host.views), S_OK);
    }

    // One click-and-drag in the front view, from pixel to pixel.
    void Drag(int x1, int y1, int x2, int y2)
    {
        tool.OnButtonDown(0, 0, 0, x1, y1);
        tool.OnDrag(0, 0, 0, x2, y2);
        tool.OnButtonUp(0, 0, 0);
    }

    // The world x of every root bone, in creation order.
    std::vector<float> RootXs() const
    {
        std::vector<float> xs;
        for (const HostBone* root : host.document.skeleton.ChildrenOf(nullptr))
            xs.push_back(root->World().m[12]);
        return xs;
    }

    SubstituteHost host;
    SkeletonTool tool;
    UndoStack& undo = host.document.undo;
};

TEST_F(UndoHistory, EachSkeletonIsOneStepLabelledByItsBracket)
{
    // Boxes around x = -10, 0 and 10 (pixels 20 apart are one unit).
    Drag(180, 200, 220, 400);
    Drag(380, 200, 420, 400);
    Drag(580, 200, 620, 400);
    EXPECT_EQ(RootXs(), (std::vector<float>{-10.0f, 0.0f, 10.0f}));
    EXPECT_EQ(undo.UndoCount(), 3u);
    EXPECT_EQ(undo.UndoLabel(), "Create Skeleton");
    EXPECT_FALSE(undo.IsOpen());

    ASSERT_TRUE(undo.Undo());
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(RootXs(), (std::vector<float>{-10.0f}));
    EXPECT_EQ(host.document.skeleton.Bones().size(), 21u);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(RootXs(), (std::vector<float>{-10.0f, 0.0f}));
    EXPECT_EQ(host.document.skeleton.Bones().size(), 42u);
    EXPECT_EQ(undo.UndoCount(), 2u);
    EXPECT_EQ(undo.RedoCount(), 1u);
}

TEST_F(UndoHistory, RedoBringsBackTheSameBonesWithTheirIds)
{
    Drag(180, 200, 220, 400);
    const HostBone* hip = host.document.skeleton.Bones()[0].get();
    ASSERT_TRUE(undo.Undo());
    EXPECT_TRUE(host.document.skeleton.Bones().empty());
    // An id of an undone bone is free again while it is undone.
    std::int32_t used = -1;
    host.document.skeleton.IsBoneIdUsed(1, &used);
    EXPECT_EQ(used, 0);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(host.document.skeleton.Bones()[0].get(), hip);
    EXPECT_EQ(hip->id, 1);
    EXPECT_EQ(host.document.skeleton.ChildrenOf(hip).size(), 3u);
}

TEST_F(UndoHistory, NothingToUndoOrRedoChangesNothing)
{
    EXPECT_FALSE(undo.Undo());
    EXPECT_FALSE(undo.Redo());
    Drag(180, 200, 220, 400);
    EXPECT_FALSE(undo.Redo());
    EXPECT_EQ(host.document.skeleton.Bones().size(), 21u);
}

TEST_F(UndoHistory, ANewSkeletonDropsWhatCouldBeRedone)
{
    Drag(180, 200, 220, 400);
    Drag(380, 200, 420, 400);
    ASSERT_TRUE(undo.Undo());
    Drag(580, 200, 620, 400);
    EXPECT_EQ(undo.RedoCount(), 0u);
    EXPECT_FALSE(undo.Redo());
    EXPECT_EQ(RootXs(), (std::vector<float>{-10.0f, 10.0f}));
}

TEST_F(UndoHistory, ARefusedEditMakesNoStep)
{
    host.faults().Set("document.GetEditContext", Fault{S_FALSE, true, false});
    Drag(180, 200, 220, 400);
    EXPECT_EQ(undo.UndoCount(), 0u);
    EXPECT_TRUE(host.document.skeleton.Bones().empty());
}

// A tool's change bracket that never closes (EndChange does nothing, or
// fails) must not swallow the skeletons after it: the step closes when the
// tool releases its edit context, so each skeleton stays one step.
TEST_F(UndoHistory, AStepClosesWhenTheEditEndsWhateverEndChangeDid)
{
    for (const Fault& fault : {Fault{S_OK, true, false}, Fault{E_FAIL, false, false}, Fault{E_FAIL, true, false}}) {
        SCOPED_TRACE(DescribeFault(fault));
        while (undo.Undo()) {
        }
        host.faults().Set("document.EndChange", fault);
        const size_t before = host.document.skeleton.Bones().size();
        Drag(180, 200, 220, 400);
        EXPECT_FALSE(undo.IsOpen());
        Drag(380, 200, 420, 400);
        EXPECT_FALSE(undo.IsOpen());
        EXPECT_EQ(undo.UndoCount(), 2u);
        EXPECT_EQ(host.document.changeDepth, 0);
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(RootXs(), (std::vector<float>{-10.0f}));
        ASSERT_TRUE(undo.Undo());
        EXPECT_EQ(host.document.skeleton.Bones().size(), before);
        EXPECT_FALSE(undo.Undo());
    }
}

TEST(UndoStackBrackets, NestedChangesAndAnEmptyBracket)
{
    SubstituteHost host;
    IHostDocument& document = host.document;
    const Matrix4 identity;
    // An outer and an inner change: one step, closed by the outer end.
    document.BeginChange(L"Outer");
    document.BeginChange(L"Inner");
    OwningRef<IHostSkeleton> skeleton;
    document.GetSkeleton(skeleton.Put());
    IHostBone* bone = nullptr;
    skeleton->CreateRootBone(L"a", 1, &identity, &bone);
    document.EndChange(1);
    EXPECT_TRUE(host.document.undo.IsOpen());
    skeleton->CreateRootBone(L"b", 2, &identity, &bone);
    document.EndChange(1);
    EXPECT_FALSE(host.document.undo.IsOpen());
    EXPECT_EQ(host.document.undo.UndoCount(), 1u);
    EXPECT_EQ(host.document.undo.UndoLabel(), "Outer");
    // A bracket that creates nothing is no step.
    document.BeginChange(L"Empty");
    document.EndChange(1);
    EXPECT_EQ(host.document.undo.UndoCount(), 1u);
    // A bone made outside any step since: the step is no longer the
    // document's last change, and undo refuses rather than take it along.
    skeleton->CreateRootBone(L"c", 3, &identity, &bone);
    EXPECT_FALSE(host.document.undo.Undo());
    EXPECT_EQ(host.document.skeleton.Bones().size(), 3u);
}
}  // namespace

// The window marks a document changed while its revision differs from the
// one it saved or opened: undoing back to that state makes it unchanged again.
TEST_F(UndoHistory, RevisionNamesTheStateAndComesBackWithUndo)
{
    const std::uint64_t empty = undo.Revision();
    Drag(180, 200, 220, 400);
    const std::uint64_t one = undo.Revision();
    Drag(380, 200, 420, 400);
    const std::uint64_t two = undo.Revision();
    EXPECT_NE(one, empty);
    EXPECT_NE(two, one);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(undo.Revision(), one);
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(undo.Revision(), empty);
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(undo.Revision(), one);
    // A new step after an undo is a state never seen before.
    Drag(580, 200, 620, 400);
    EXPECT_NE(undo.Revision(), two);
    EXPECT_NE(undo.Revision(), one);
    EXPECT_NE(undo.Revision(), empty);
}

TEST_F(UndoHistory, ClearStartsTheDocumentAnew)
{
    Drag(180, 200, 220, 400);
    Drag(380, 200, 420, 400);
    ASSERT_TRUE(undo.Undo());
    const std::uint64_t before = undo.Revision();
    host.document.Clear();
    EXPECT_TRUE(host.document.skeleton.Bones().empty());
    EXPECT_EQ(undo.UndoCount(), 0u);
    EXPECT_EQ(undo.RedoCount(), 0u);
    EXPECT_FALSE(undo.Undo());
    EXPECT_FALSE(undo.Redo());
    EXPECT_NE(undo.Revision(), before);
    // The next skeleton is an ordinary step of the new history, its ids free again.
    Drag(580, 200, 620, 400);
    EXPECT_EQ(RootXs(), (std::vector<float>{10.0f}));
    EXPECT_EQ(host.document.skeleton.Bones()[0]->id, 1);
    EXPECT_EQ(undo.UndoCount(), 1u);
}

// A change kept beside the bones is a step of its own: undo and redo each
// exchange its two states once, and it takes its place among the bones' steps.
TEST_F(UndoHistory, AStepBesideTheBonesIsExchangedByUndoAndRedo)
{
    Drag(380, 200, 420, 400);
    std::string state = "bound";
    std::string other = "unbound";
    std::vector<std::string> calls;
    undo.Record("Bind", [&] {
        std::swap(state, other);
        calls.push_back(state);
    });
    const std::uint64_t bound = undo.Revision();
    EXPECT_EQ(undo.UndoCount(), 2u);
    EXPECT_EQ(undo.UndoLabel(), "Bind");

    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(state, "unbound");
    EXPECT_EQ(host.document.skeleton.Bones().size(), 21u) << "the bones are not the step's";
    ASSERT_TRUE(undo.Undo());
    EXPECT_EQ(host.document.skeleton.Bones().size(), 0u);
    ASSERT_TRUE(undo.Redo());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(state, "bound");
    EXPECT_EQ(undo.Revision(), bound);
    EXPECT_EQ(calls, (std::vector<std::string>{"unbound", "bound"}));
}
