// The tool's events make no platform call at all: no allocation, no lock,
// nothing through the loaded module's import table, for a whole gesture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImportCallCounter.h"
#include "LoadedModule.h"
#include "SubstituteHost.h"

namespace {

std::vector<std::string> Called(const ImportCallCounter& counter)
{
    std::vector<std::string> names;
    for (const ImportCallCounter::Count& c : counter.Calls())
        names.push_back(c.name + " " + std::to_string(c.calls));
    return names;
}

TEST(EventImports, AGestureCallsNothingThroughTheImportTable)
{
    LoadedModule module;
    SubstituteHost host;
    IVisualPlugin* tool = module.CreateTool();
    ASSERT_NE(tool, nullptr);
    ASSERT_EQ(tool->Attach(&host.document, &host.views), S_OK);
    host.views.snapEnabled = 1;
    {
        ImportCallCounter counter(module.handle);
        ASSERT_GT(counter.Hooked(), 0u);
        for (int round = 0; round < 2; ++round) {  // the second with the ring already computed
            tool->OnButtonDown(0, 0, 0, 420, 260);
            tool->OnPaint(0, 0);
            tool->OnDrag(0, 0, 0, 510, 45);
            tool->OnPaint(0, 6);
            tool->OnButtonUp(0, 0, 0);
            tool->OnPaint(0, 2);
        }
        EXPECT_EQ(Called(counter), std::vector<std::string>{});
        EXPECT_EQ(host.document.skeleton.Bones().size(), 42u);

        // The counter sees the module's calls: a name for the host is a new
        // BSTR.
        OwnedBstr name;
        tool->GetName(name.Put());
        EXPECT_EQ(Called(counter), std::vector<std::string>{"OLEAUT32.dll!SysAllocString 1"});
    }
    tool->Detach();
    EXPECT_EQ(tool->Release(), 0u);
}

}  // namespace
