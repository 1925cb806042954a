// Loading the shared type information: once per module load, under the
// module lock only while loading, and again after the module is unloaded
// and loaded anew.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "DispatchInfo.h"
#include "Guids.h"
#include "ImportHook.h"
#include "LoadedModule.h"
#include "PluginModule.h"

namespace {

// The module's calls of LoadTypeLib, counted and slowed down so that
// concurrent callers overlap.
volatile LONG g_loads = 0;
DWORD g_loadDelay = 0;
HRESULT(WINAPI* g_realLoadTypeLib)(LPCOLESTR, ITypeLib**) = nullptr;

HRESULT WINAPI CountingLoadTypeLib(LPCOLESTR path, ITypeLib** library)
{
    InterlockedIncrement(&g_loads);
    Sleep(g_loadDelay);
    return g_realLoadTypeLib(path, library);
}

bool ModuleIsLoaded()
{
    return GetModuleHandleW(LoadedModule::Path().c_str()) != nullptr;
}

// A freshly loaded module whose LoadTypeLib calls are counted.
class FreshModule : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(ModuleIsLoaded()) << "another test left the module loaded";
        module = std::make_unique<LoadedModule>();
        ASSERT_NE(module->handle, nullptr);
        g_loads = 0;
        g_loadDelay = 0;
        loadHook = std::make_unique<ImportHook>(module->handle, "OLEAUT32.dll", "LoadTypeLib",
                                                reinterpret_cast<void*>(CountingLoadTypeLib));
        ASSERT_TRUE(loadHook->Installed());
        g_realLoadTypeLib = reinterpret_cast<decltype(g_realLoadTypeLib)>(loadHook->Original());
    }
    void TearDown() override
    {
        loadHook.reset();
        module.reset();
        EXPECT_FALSE(ModuleIsLoaded());
    }

    // The DISPIDs of the three member names, through a new tool.
    std::vector<DISPID> Dispids(IDispatch* dispatch)
    {
        std::vector<DISPID> out;
        for (const wchar_t* name : {L"NumSides", L"Corvalish", L"GetDataType"}) {
            LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
            DISPID dispid = 77;
            EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x0409, &dispid), S_OK);
            out.push_back(dispid);
        }
        return out;
    }

    std::unique_ptr<LoadedModule> module;
    std::unique_ptr<ImportHook> loadHook;
};

const std::vector<DISPID> kDispids = {1, 2, 5000};

struct ThreadWork {
    HANDLE start;
    IDispatch* dispatch;
    std::vector<DISPID> dispids;
    ITypeInfo* typeInfo;
};

DWORD WINAPI AskForNames(void* argument)
{
    auto* work = static_cast<ThreadWork*>(argument);
    WaitForSingleObject(work->start, INFINITE);
    for (const wchar_t* name : {L"NumSides", L"Corvalish", L"GetDataType"}) {
        LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
        DISPID dispid = 77;
        work->dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x0409, &dispid);
        work->dispids.push_back(dispid);
    }
    work->dispatch->GetTypeInfo(0, 0x0409, &work->typeInfo);
    return 0;
}

// The 32-bit test runner here is 32-bit Wine under qemu user emulation,
// which crashes when two threads of a process run at once; there the threads
// run one after another, which still checks the results and the single load.
bool ThreadsCannotRunConcurrently()
{
    const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return wine && sizeof(void*) == 4;
}

TEST_F(FreshModule, ConcurrentFirstCallsLoadOnce)
{
    constexpr int kThreads = 8;
    const bool oneAtATime = ThreadsCannotRunConcurrently();
    if (oneAtATime)
        std::printf("note: 32-bit Wine under emulation: the threads run one after another\n");
    g_loadDelay = 100;
    HANDLE start = CreateEventW(nullptr, TRUE, oneAtATime, nullptr);
    ThreadWork work[kThreads];
    HANDLE threads[kThreads];
    std::vector<IVisualPlugin*> tools;
    for (int i = 0; i < kThreads; ++i) {
        tools.push_back(module->CreateTool());
        ASSERT_NE(tools.back(), nullptr);
        work[i] = {start, nullptr, {}, nullptr};
        ASSERT_EQ(tools.back()->QueryInterface(guids::kIDispatch, reinterpret_cast<void**>(&work[i].dispatch)), S_OK);
        threads[i] = CreateThread(nullptr, 0, AskForNames, &work[i], 0, nullptr);
        ASSERT_NE(threads[i], nullptr);
        if (oneAtATime)
            WaitForSingleObject(threads[i], INFINITE);
    }
    SetEvent(start);
    WaitForMultipleObjects(kThreads, threads, TRUE, INFINITE);

    EXPECT_EQ(g_loads, 1);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_EQ(work[i].dispids, kDispids) << "thread " << i;
        EXPECT_NE(work[i].typeInfo, nullptr);
        EXPECT_EQ(work[i].typeInfo, work[0].typeInfo) << "thread " << i;
        if (work[i].typeInfo)
            work[i].typeInfo->Release();
        work[i].dispatch->Release();
        CloseHandle(threads[i]);
        EXPECT_EQ(tools[i]->Release(), 0u);
    }
    CloseHandle(start);
}

TEST_F(FreshModule, TheLockIsTakenOnlyWhileLoading)
{
    IVisualPlugin* tool = module->CreateTool();
    ASSERT_NE(tool, nullptr);
    OwningRef<IDispatch> dispatch;
    ASSERT_EQ(tool->QueryInterface(guids::kIDispatch, reinterpret_cast<void**>(dispatch.Put())), S_OK);

    LockCounter locks(module->handle);
    ASSERT_TRUE(locks.Installed());

    // The first call loads under the lock, then registers the cleanup
    // (which takes the lock of the callback list).
    ASSERT_EQ(Dispids(dispatch.Get()), kDispids);
    EXPECT_EQ(locks.Count(), 2);
    locks.Reset();

    EXPECT_EQ(Dispids(dispatch.Get()), kDispids);
    OwningRef<ITypeInfo> typeInfo;
    EXPECT_EQ(dispatch->GetTypeInfo(0, 0x0409, typeInfo.Put()), S_OK);
    OwnedVariant result;
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    EXPECT_EQ(dispatch->Invoke(1, IID_NULL, 0x0409, DISPATCH_PROPERTYGET, &none, result.Put(), nullptr, nullptr),
              S_OK);
    EXPECT_EQ(locks.Count(), 0);
    EXPECT_EQ(g_loads, 1);

    typeInfo.Reset();
    dispatch.Reset();
    EXPECT_EQ(tool->Release(), 0u);
}

// The module's exit callback runs at unload and gives back the module's
// reference to the type information.
TEST_F(FreshModule, UnloadReleasesTheModulesTypeInformation)
{
    IVisualPlugin* tool = module->CreateTool();
    ASSERT_NE(tool, nullptr);
    OwningRef<ITypeInfo> typeInfo;
    {
        OwningRef<IDispatch> dispatch;
        ASSERT_EQ(tool->QueryInterface(guids::kIDispatch, reinterpret_cast<void**>(dispatch.Put())), S_OK);
        ASSERT_EQ(dispatch->GetTypeInfo(0, 0x0409, typeInfo.Put()), S_OK);
    }
    EXPECT_EQ(tool->Release(), 0u);
    // AddRef answers the count it made; the Release gives it back.
    const ULONG whileLoaded = typeInfo->AddRef();
    typeInfo->Release();

    loadHook.reset();
    module.reset();
    ASSERT_FALSE(ModuleIsLoaded());
    const ULONG afterUnload = typeInfo->AddRef();
    typeInfo->Release();
    EXPECT_EQ(afterUnload, whileLoaded - 1);
    SetUp();
}

TEST_F(FreshModule, UnloadAndLoadAgainLoadsTheTypeInformationAgain)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        IVisualPlugin* tool = module->CreateTool();
        ASSERT_NE(tool, nullptr);
        OwningRef<IDispatch> dispatch;
        ASSERT_EQ(tool->QueryInterface(guids::kIDispatch, reinterpret_cast<void**>(dispatch.Put())), S_OK);
        EXPECT_EQ(Dispids(dispatch.Get()), kDispids);
        EXPECT_EQ(g_loads, 1);
        dispatch.Reset();
        EXPECT_EQ(tool->Release(), 0u);
        EXPECT_EQ(module->canUnloadNow(), S_OK);

        // Unload (the exit callbacks free the type information) and load anew.
        loadHook.reset();
        module.reset();
        ASSERT_FALSE(ModuleIsLoaded());
        SetUp();
    }
}

// The loader linked into the test, driven with a module state of the test's
// own: a failed load registers no cleanup and is retried; a successful one
// registers exactly one.

TEST(DispatchInfoLoading, OneCleanupPerLoadAndFailuresAreRetried)
{
    ClassEntry table[1] = {{nullptr, nullptr, nullptr, nullptr, nullptr}};
    PluginModule state;
    // The test program carries no type library.
    state.Initialize(GetModuleHandleW(nullptr), table);
    DispatchInfo info;

    const HRESULT failure = info.EnsureLoaded(state);
    EXPECT_TRUE(FAILED(failure));
    for (int i = 0; i < 3; ++i) {
        ITypeInfo* typeInfo = static_cast<ITypeInfo*>(kUntouched);
        EXPECT_EQ(info.GetTypeInfo(state, &typeInfo), failure);
        EXPECT_EQ(typeInfo, nullptr);
        LPOLESTR names[1] = {const_cast<LPOLESTR>(L"NumSides")};
        DISPID dispid = 77;
        EXPECT_EQ(info.GetIDsOfNames(state, names, 1, &dispid), failure);
        EXPECT_EQ(dispid, 77);
        EXPECT_EQ(info.Invoke(state, nullptr, 1, DISPATCH_PROPERTYGET, nullptr, nullptr, nullptr, nullptr), failure);
    }
    EXPECT_FALSE(info.IsLoaded());
    EXPECT_EQ(state.ExitCallbackCount(), 0);

    // Now from the module's file: the state starts a new life with the
    // module's instance handle.
    state.Exit();
    LoadedModule module;
    state.Initialize(module.handle, table);
    EXPECT_EQ(info.EnsureLoaded(state), S_OK);
    EXPECT_EQ(info.EnsureLoaded(state), S_OK);
    ASSERT_TRUE(info.IsLoaded());
    EXPECT_EQ(state.ExitCallbackCount(), 1);

    struct Entry {
        std::wstring name;
        std::int32_t length;
        DISPID dispid;
    };
    const std::vector<Entry> expected = {
        {L"NumSides", 8, 1}, {L"NumSides", 8, 1}, {L"Corvalish", 9, 2}, {L"Corvalish", 9, 2},
        {L"GetDataType", 11, 5000}};
    ASSERT_EQ(info.CachedNameCount(), 5);
    for (int i = 0; i < 5; ++i) {
        const NameCacheEntry& entry = info.CachedName(i);
        EXPECT_EQ(std::wstring(entry.m_name.Get(), entry.m_name.Length()), expected[i].name);
        EXPECT_EQ(entry.m_length, expected[i].length);
        EXPECT_EQ(entry.m_dispid, expected[i].dispid);
    }

    // The module exit runs the cleanup, which leaves nothing loaded.
    state.Exit();
    EXPECT_FALSE(info.IsLoaded());
    EXPECT_EQ(info.CachedNameCount(), 0);
    // Harmless a second time.
    DispatchInfo::Cleanup(&info);
    EXPECT_FALSE(info.IsLoaded());
}

}  // namespace
