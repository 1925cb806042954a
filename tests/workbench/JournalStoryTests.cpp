// The journal as a story, in-process: tool events with the host calls they
// made nested under them, calls outside any event on their own, and an
// injected fault noted at the call that got it.

#include <gtest/gtest.h>

#include <string>

#include "JournalText.h"
#include "OwningRef.h"
#include "SubstituteHost.h"

TEST(JournalStory, EventsHoldTheirHostCallsAndFaultsShowWhereTheyHit)
{
    SubstituteHost host;
    host.faults().Set("document.GetEditContext", Fault{E_FAIL});
    Journal& journal = host.journal();

    journal.Record("views.AddRef");  // before any event
    size_t first = journal.BeginEvent();
    OwningRef<IHostEditContext> context;  // released after the story is read
    EXPECT_EQ(host.document.GetEditContext(context.Put()), E_FAIL);
    std::int16_t snap = 0;
    host.views.GetSnapEnabled(&snap);
    journal.EndEvent(first, "OnButtonUp(view 0, view type 0)", ResultName(S_OK));
    first = journal.BeginEvent();
    journal.EndEvent(first, "put NumSides = \"7\"", ResultName(DISP_E_TYPEMISMATCH));  // no host calls
    host.views.SnapPoint(0, nullptr, nullptr, nullptr);                               // after every event

    EXPECT_EQ(journal.FaultAt(1), "fails with E_FAIL (0x80004005)");
    EXPECT_EQ(journal.FaultAt(2), "");
    EXPECT_EQ(JournalStory(journal),
              "  views.AddRef\n"
              "  OnButtonUp(view 0, view type 0) -> S_OK\n"
              "    document.GetEditContext   <- injected fault: fails with E_FAIL (0x80004005)\n"
              "    views.GetSnapEnabled\n"
              "  put NumSides = \"7\" -> 0x80020005\n"
              "  views.SnapPoint view=0\n");
}

// A pixel is a whole number and a float a float, whatever their digits: the
// pixel 12345678 is eight hex digits too, but never read as a float's bits.
TEST(JournalStory, PixelsStayPixelsAndFloatsStayFloats)
{
    SubstituteHost host;
    const ScreenPoint pixels[] = {{12345678, 5}, {-1, 10000000}};
    Vector3 world[2];
    host.views.ScreenToWorld(0, pixels, 2, world);
    FeedbackVertex vertex{};
    vertex.position = Vector3(12345678.0f, -0.0f, 0.1f);
    host.document.feedbackMesh.AddVertex(&vertex, nullptr);

    EXPECT_EQ(host.journal().Lines(),
              (std::vector<std::string>{"views.ScreenToWorld view=0 count=2 (12345678,5) (-1,10000000)",
                                        "mesh.AddVertex (4B3C614E,80000000,3DCCCCCD)"}));
    EXPECT_EQ(JournalStory(host.journal()),
              "  views.ScreenToWorld view=0 count=2 (12345678,5) (-1,10000000)\n"
              "  mesh.AddVertex (12345678,-0,0.1)\n");
}

TEST(JournalStory, FaultsAndResultsReadAsTheirNames)
{
    struct Case {
        Fault fault;
        std::string text;
    };
    const Case cases[] = {
        {Fault{E_FAIL, false, false}, "fails with E_FAIL (0x80004005)"},
        {Fault{S_OK, true, false}, "answers S_OK and writes nothing"},
        {Fault{S_OK, false, true}, "answers S_OK and hands back null"},
        {Fault{E_OUTOFMEMORY, false, false}, "fails with 0x8007000E"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeFault(c.fault), c.text);
    EXPECT_EQ(ResultName(S_OK), "S_OK");
    EXPECT_EQ(ResultName(S_FALSE), "S_FALSE");
    EXPECT_EQ(ResultName(E_FAIL), "E_FAIL (0x80004005)");
    EXPECT_EQ(ResultName(E_POINTER), "E_POINTER (0x80004003)");
    EXPECT_EQ(ResultName(static_cast<HRESULT>(0x80020005)), "0x80020005");
}
