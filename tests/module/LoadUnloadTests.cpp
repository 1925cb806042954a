// Loading and unloading the module leaves nothing behind in the process: no
// handle and no TLS slot, measured against a do-nothing module built the same
// way, both when nothing in the module is called and when a tool is created
// and its type information loaded.

#include <gtest/gtest.h>

#include <string>

#include "Guids.h"
#include "LoadedModule.h"
#include "OwnedLibrary.h"

namespace {

constexpr int kCycles = 64;

std::wstring BesideTheTest(const wchar_t* name)
{
    const std::wstring module = LoadedModule::Path();
    return module.substr(0, module.find_last_of(L"\\/") + 1) + name;
}

// The TLS slot the process would hand out next: creeps up when a cycle
// leaves a slot allocated.
DWORD NextTlsSlot()
{
    const DWORD slot = TlsAlloc();
    TlsFree(slot);
    return slot;
}

// The handle the process would hand out next: both Windows and Wine hand out
// the lowest free entry of the handle table, so this creeps up when a cycle
// leaves a handle open. (Wine's GetProcessHandleCount always reports 0, so the
// count alone would prove nothing here.)
long NextHandle()
{
    HANDLE probe = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CloseHandle(probe);
    return static_cast<long>(reinterpret_cast<LONG_PTR>(probe));
}

DWORD HandleCount()
{
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return count;
}

struct Growth {
    long handles;
    long nextHandle;
    long tlsSlots;
};

// What kCycles loads and unloads of a module add to the process, each cycle
// running work on the loaded module.
template <typename Work>
Growth AfterCycles(const std::wstring& path, Work work)
{
    // One cycle first, so that what the platform sets up once per process
    // (its own caches and libraries) is not counted.
    {
        OwnedLibrary library = OwnedLibrary::Load(path.c_str());
        EXPECT_TRUE(library) << "cannot load, error " << GetLastError();
        if (library)
            work(library.Get());
    }
    const DWORD handles = HandleCount();
    const long handle = NextHandle();
    const DWORD slot = NextTlsSlot();
    for (int i = 0; i < kCycles; ++i) {
        OwnedLibrary library = OwnedLibrary::Load(path.c_str());
        if (!library)
            break;
        work(library.Get());
    }
    return {static_cast<long>(HandleCount()) - static_cast<long>(handles), NextHandle() - handle,
            static_cast<long>(NextTlsSlot()) - static_cast<long>(slot)};
}

void Nothing(HMODULE) {}

// A host's first use of a plug-in: the tool, its name lookup through the
// type information, and the last release.
void UseATool(HMODULE module)
{
    auto create = reinterpret_cast<CreateVisualPluginsFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, "CreateVisualPlugins")));
    ASSERT_NE(create, nullptr);
    IVisualPlugin* tool = nullptr;
    std::int32_t count = 0;
    ASSERT_EQ(create(&tool, &count), 0);
    OwningRef<IDispatch> dispatch;
    ASSERT_EQ(tool->QueryInterface(guids::kIDispatch, reinterpret_cast<void**>(dispatch.Put())), S_OK);
    LPOLESTR names[1] = {const_cast<LPOLESTR>(L"NumSides")};
    DISPID dispid = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x0409, &dispid), S_OK);
    EXPECT_EQ(dispid, 1);
    dispatch.Reset();
    EXPECT_EQ(tool->Release(), 0u);
}

class LoadAndUnload : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(GetModuleHandleW(LoadedModule::Path().c_str()), nullptr) << "another test left the module loaded";
        yardstick = AfterCycles(BesideTheTest(L"DoNothingModule.DLL"), Nothing);
        EXPECT_EQ(yardstick.tlsSlots, 0);
        EXPECT_EQ(yardstick.nextHandle, 0);
    }

    Growth yardstick{};
};

TEST_F(LoadAndUnload, LeavesNoHandleOrTlsSlotWhenNothingIsCalled)
{
    const Growth growth = AfterCycles(LoadedModule::Path(), Nothing);
    EXPECT_EQ(growth.tlsSlots, yardstick.tlsSlots);
    EXPECT_EQ(growth.nextHandle, yardstick.nextHandle);
    EXPECT_LE(growth.handles, yardstick.handles);
}

TEST_F(LoadAndUnload, LeavesNoHandleOrTlsSlotAfterAToolAndItsTypeInformation)
{
    const Growth growth = AfterCycles(LoadedModule::Path(), UseATool);
    EXPECT_EQ(growth.tlsSlots, yardstick.tlsSlots);
    EXPECT_EQ(growth.nextHandle, yardstick.nextHandle);
    EXPECT_LE(growth.handles, yardstick.handles);
}

}  // namespace
