// A tool with no host: every event before Attach and after Detach answers
// S_OK and calls nothing; paint and the disc build call nothing either while
// the host lends no preview mesh.

#include <gtest/gtest.h>

#include "Bits.h"
#include "ToolFixture.h"

namespace {

struct DetachedEvent {
    const char* name;
    HRESULT (*send)(SkeletonTool&);
    bool needsOnlyTheMesh;  // with the views but no preview mesh it calls nothing
};

const DetachedEvent kEvents[] = {
    {"OnButtonDown", [](SkeletonTool& tool) { return tool.OnButtonDown(0, 0, 0, 420, 260); }, false},
    {"OnDrag", [](SkeletonTool& tool) { return tool.OnDrag(0, 0, 0, 420, 260); }, false},
    {"OnButtonUp", [](SkeletonTool& tool) { return tool.OnButtonUp(0, 0, 0); }, false},
    {"OnButtonUp in the tool's own view type", [](SkeletonTool& tool) { return tool.OnButtonUp(0, 0, 6); }, false},
    {"OnPaint", [](SkeletonTool& tool) { return tool.OnPaint(0, 0); }, true},
    {"BuildPreviewDisc",
     [](SkeletonTool& tool) {
         tool.BuildPreviewDisc();
         return S_OK;
     },
     true},
};

void ExpectPointsAtTheOrigin(const SkeletonTool& tool)
{
    for (const Vector3& point : {tool.AnchorPoint(), tool.DragPoint()}) {
        EXPECT_EQ(Bits(point.x), 0u);
        EXPECT_EQ(Bits(point.y), 0u);
        EXPECT_EQ(Bits(point.z), 0u);
    }
}

TEST(DetachedTool, EveryEventWithoutAHostAnswersSOkAndCallsNothing)
{
    for (const DetachedEvent& event : kEvents) {
        SCOPED_TRACE(event.name);
        {
            SkeletonTool never;  // never attached
            EXPECT_EQ(event.send(never), S_OK);
            ExpectPointsAtTheOrigin(never);
        }
        {
            SubstituteHost host;  // first, so that it outlives the tool
            SkeletonTool detached;
            ASSERT_EQ(detached.Attach(&host.document, &host.views), S_OK);
            EXPECT_EQ(detached.Detach(), S_OK);
            EXPECT_EQ(detached.Detach(), S_OK);  // a second Detach releases nothing twice
            host.journal().Clear();
            EXPECT_EQ(event.send(detached), S_OK);
            EXPECT_TRUE(host.journal().Lines().empty());
            EXPECT_TRUE(host.UnbalancedReferences().empty());
            ExpectPointsAtTheOrigin(detached);
        }
        if (event.needsOnlyTheMesh) {
            SubstituteHost host;
            SkeletonTool withoutMesh;
            host.faults().Set("document.GetFeedbackMesh", Fault{E_FAIL, false, true});
            ASSERT_EQ(withoutMesh.Attach(&host.document, &host.views), S_OK);
            host.journal().Clear();
            EXPECT_EQ(event.send(withoutMesh), S_OK);
            EXPECT_TRUE(host.journal().Lines().empty());
        }
    }
}

}  // namespace
