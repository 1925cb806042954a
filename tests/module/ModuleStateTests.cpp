// The module state on its own, linked into the test: the exit callbacks and
// the class lookup behind DllGetClassObject.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Guids.h"
#include "PluginModule.h"

namespace {

std::vector<std::string> g_ran;

void Note(void* argument)
{
    g_ran.push_back(static_cast<const char*>(argument));
}

class ModuleState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Whatever the state held before (live objects, a registered
        // callback that never ran), initialisation starts afresh. The
        // stale life is not ended, so its callback stays listed unless
        // Initialize empties the list; its node and locks are left behind.
        static char stale[] = "stale";
        state.Initialize(GetModuleHandleW(nullptr), emptyTable);
        for (int i = 0; i < 5; ++i)
            state.AddLiveObject();
        state.RegisterExitCallback(Note, stale);
        g_ran.clear();
        state.Initialize(GetModuleHandleW(nullptr), emptyTable);
    }

    ClassEntry emptyTable[1] = {{nullptr, nullptr, nullptr, nullptr, nullptr}};
    PluginModule state;
};

TEST_F(ModuleState, StartsWithNoObjectsAndNoCallbacks)
{
    EXPECT_EQ(state.LiveObjectCount(), 0);
    EXPECT_EQ(state.ExitCallbackCount(), 0);
    EXPECT_FALSE(state.HasLiveObjects());
    state.Exit();
    EXPECT_EQ(g_ran, std::vector<std::string>{});
}

TEST_F(ModuleState, ExitRunsTheNewestCallbackFirst)
{
    char a[] = "A";
    char b[] = "B";
    EXPECT_EQ(state.RegisterExitCallback(Note, a), S_OK);
    EXPECT_EQ(state.RegisterExitCallback(Note, b), S_OK);
    EXPECT_EQ(g_ran, std::vector<std::string>{});
    state.Exit();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"B", "A"}));
    // The list was emptied: the next life runs nothing of the last one's.
    state.Initialize(GetModuleHandleW(nullptr), emptyTable);
    EXPECT_EQ(state.ExitCallbackCount(), 0);
    state.Exit();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"B", "A"}));
}

TEST_F(ModuleState, ACallbackRegisteredTwiceRunsTwice)
{
    char a[] = "A";
    char b[] = "B";
    EXPECT_EQ(state.RegisterExitCallback(Note, a), S_OK);
    EXPECT_EQ(state.RegisterExitCallback(Note, b), S_OK);
    EXPECT_EQ(state.RegisterExitCallback(Note, a), S_OK);
    state.Exit();
    EXPECT_EQ(g_ran, (std::vector<std::string>{"A", "B", "A"}));
}

TEST_F(ModuleState, LiveObjectCount)
{
    EXPECT_EQ(state.AddLiveObject(), 1);
    EXPECT_EQ(state.AddLiveObject(), 2);
    EXPECT_TRUE(state.HasLiveObjects());
    EXPECT_EQ(state.RemoveLiveObject(), 1);
    EXPECT_EQ(state.RemoveLiveObject(), 0);
    EXPECT_FALSE(state.HasLiveObjects());
    state.Exit();
}

// A class object for the lookup: counts its references.
class FakeClassObject : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
    {
        if (!IsEqualIID(riid, guids::kIUnknown)) {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        *ppv = this;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 0;
};

FakeClassObject g_classObject;
std::vector<std::string> g_events;

HRESULT CreateFake(void* argument, REFIID riid, void** ppv)
{
    g_events.push_back(std::string("create ") + static_cast<const char*>(argument));
    return g_classObject.QueryInterface(riid, ppv);
}

void NotifyFake(bool initialising)
{
    g_events.push_back(initialising ? "initialise" : "exit");
}

// The class table is empty in the module; the lookup still serves any
// entry a table holds, creating each class object once.
TEST(ClassLookup, ServesTableEntriesAndReleasesThemAtExit)
{
    g_events.clear();
    const CLSID first = {1, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};
    const CLSID second = {2, 0, 0, {0, 0, 0, 0, 0, 0, 0, 2}};
    char argument[] = "arg";
    ClassEntry table[] = {
        {&first, nullptr, nullptr, nullptr, nullptr},  // no creator: skipped
        {&second, CreateFake, argument, nullptr, NotifyFake},
        {nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    PluginModule state;
    state.Initialize(GetModuleHandleW(nullptr), table);
    EXPECT_EQ(g_events, std::vector<std::string>{"initialise"});

    void* object = kUntouched;
    EXPECT_EQ(state.GetClassObject(first, guids::kIUnknown, &object), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    for (int i = 0; i < 2; ++i) {
        object = kUntouched;
        EXPECT_EQ(state.GetClassObject(second, guids::kIUnknown, &object), S_OK);
        EXPECT_EQ(object, &g_classObject);
        static_cast<IUnknown*>(object)->Release();
    }
    object = kUntouched;
    EXPECT_EQ(state.GetClassObject(second, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(state.GetClassObject(second, guids::kIUnknown, nullptr), E_POINTER);
    // Created once; the table keeps its reference until exit.
    EXPECT_EQ(g_classObject.references, 1u);

    state.Exit();
    EXPECT_EQ(g_classObject.references, 0u);
    EXPECT_EQ(table[1].classObject, nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"initialise", "create arg", "exit"}));
}

}  // namespace
