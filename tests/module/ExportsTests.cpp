// The module's exports, reached as a host reaches them: LoadLibrary and
// GetProcAddress.

#include <gtest/gtest.h>

#include "Guids.h"
#include "LoadedModule.h"
#include "SlotCall.h"

namespace {

// The result every getClassObject call below is expected to give, whatever class and interface it
// is asked for.
constexpr HRESULT kClassNotAvailable = static_cast<HRESULT>(0x80040111);

// A null tool pointer asks only for the count, so the count, preset to -7 to show it was written,
// becomes 1, and canUnloadNow staying S_OK shows no object was created.
TEST(Exports, CountQueryCreatesNothing)
{
    LoadedModule module;
    std::int32_t count = -7;
    EXPECT_EQ(module.createVisualPlugins(nullptr, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(module.canUnloadNow(), S_OK);
    // A null count is not written through.
    EXPECT_EQ(module.createVisualPlugins(nullptr, nullptr), 0);
}

TEST(Exports, CreatedToolHoldsOneReferenceAndKeepsTheModuleLoaded)
{
    LoadedModule module;
    EXPECT_EQ(module.canUnloadNow(), S_OK);
    // Starting from kUntouched lets the next checks prove the export really wrote the tool pointer
    // rather than leaving it as it was.
    IVisualPlugin* tool = static_cast<IVisualPlugin*>(kUntouched);
    std::int32_t count = 0;
    ASSERT_EQ(module.createVisualPlugins(&tool, &count), 0);
    EXPECT_EQ(count, 1);
    ASSERT_NE(tool, kUntouched);
    ASSERT_NE(tool, nullptr);

    // The pointer is the tool's IVisualPlugin, and the host's is its only reference.
    IVisualPlugin* asked = nullptr;
    // QueryInterface adds a reference, so releasing that one returns 1: the host's reference is
    // still the only one left.
    ASSERT_EQ(tool->QueryInterface(guids::kIVisualPlugin, reinterpret_cast<void**>(&asked)), S_OK);
    EXPECT_EQ(asked, tool);
    EXPECT_EQ(asked->Release(), 1u);

    // While a tool lives, the module refuses to unload with S_FALSE; the last Release, returning
    // 0, brings it back to S_OK.
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);
    EXPECT_EQ(tool->Release(), 0u);
    EXPECT_EQ(module.canUnloadNow(), S_OK);
}

TEST(Exports, NullCountStillCreates)
{
    LoadedModule module;
    IVisualPlugin* tool = nullptr;
    ASSERT_EQ(module.createVisualPlugins(&tool, nullptr), 0);
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->Release(), 0u);
}

TEST(Exports, TwoToolsAreIndependentAndBothCount)
{
    LoadedModule module;
    IVisualPlugin* first = module.CreateTool();
    IVisualPlugin* second = module.CreateTool();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);

    // Two identities; releasing one leaves the other alive and counted.
    IUnknown* firstIdentity = nullptr;
    IUnknown* secondIdentity = nullptr;
    // Identities are compared through IUnknown, since COM promises one IUnknown pointer per
    // object; two different pointers mean two objects.
    ASSERT_EQ(first->QueryInterface(guids::kIUnknown, reinterpret_cast<void**>(&firstIdentity)), S_OK);
    ASSERT_EQ(second->QueryInterface(guids::kIUnknown, reinterpret_cast<void**>(&secondIdentity)), S_OK);
    EXPECT_NE(firstIdentity, secondIdentity);
    EXPECT_EQ(firstIdentity->Release(), 1u);
    EXPECT_EQ(secondIdentity->Release(), 1u);

    EXPECT_EQ(first->Release(), 0u);
    // The second tool still holds the module, so releasing only the first leaves S_FALSE.
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);
    EXPECT_EQ(second->Release(), 0u);
    EXPECT_EQ(module.canUnloadNow(), S_OK);
}

// The export uses the C convention: the caller removes the arguments.
TEST(Exports, CreateVisualPluginsLeavesTheArgumentsToTheCaller)
{
    LoadedModule module;
    std::int32_t count = 0;
    // The export is called through raw arguments: 0 for a null tool pointer and the address of the
    // count, so only the count is asked for.
    const SlotCall call = CallFunction(reinterpret_cast<void*>(module.createVisualPlugins),
                                       {0, reinterpret_cast<std::uintptr_t>(&count)});
    EXPECT_EQ(call.result, 0);
    EXPECT_EQ(count, 1);
    // The stack check runs only when kMeasuresStack is set; 0 bytes removed means the callee left
    // the arguments on the stack for the caller.
    if (kMeasuresStack) {
        EXPECT_EQ(call.bytesRemoved, 0);
    }
}

TEST(Exports, NoClassObjectIsServed)
{
    LoadedModule module;
    struct Case {
        const char* what;
        CLSID clsid;
        IID iid;
    };
    const Case cases[] = {
        {"Shape2D, IUnknown", guids::kShape2D, guids::kIUnknown},
        {"Shape2D, IClassFactory", guids::kShape2D, IID_IClassFactory},
        {"null class, IUnknown", CLSID_NULL, guids::kIUnknown},
    };
    for (const Case& c : cases) {
        // The out pointer is preset, so finding null afterwards proves the export clears it on
        // failure too.
        void* object = kUntouched;
        EXPECT_EQ(module.getClassObject(c.clsid, c.iid, &object), kClassNotAvailable) << c.what;
        EXPECT_EQ(object, nullptr) << c.what;
    }
    // With no place to write the object, the export answers E_POINTER instead of the class error.
    EXPECT_EQ(module.getClassObject(guids::kShape2D, guids::kIUnknown, nullptr), E_POINTER);

    // The standard convention: the callee removes its three arguments.
    void* object = kUntouched;
    const SlotCall call = CallFunction(reinterpret_cast<void*>(module.getClassObject),
                                       {reinterpret_cast<std::uintptr_t>(&guids::kShape2D),
                                        reinterpret_cast<std::uintptr_t>(&guids::kIUnknown),
                                        reinterpret_cast<std::uintptr_t>(&object)});
    EXPECT_EQ(call.result, kClassNotAvailable);
    EXPECT_EQ(object, nullptr);
    if (kMeasuresStack) {
        // Three 4-byte pointer arguments: 3 × 4 = 12 bytes removed by the callee.
        EXPECT_EQ(call.bytesRemoved, 12);
    }
}

// Any failure to open the key read-only under HKEY_CLASSES_ROOT counts as absent, not only a
// missing key; an opened key is closed again so the probe leaves no handle open.
bool KeyExists(const wchar_t* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

TEST(Exports, RegistrationWritesNothing)
{
    LoadedModule module;
    const wchar_t* keys[] = {
        L"CLSID\\{1547D1ED-04BE-456D-9F88-00F60FD66CD1}",
        L"TypeLib\\{FA144CBF-D478-46A9-978F-F5248E8C5FC6}",
        L"Interface\\{A2D9362E-AD14-455E-BAD3-01159C1EE0A8}",
    };
    // Both registration exports report S_OK while the class, type library and interface keys stay
    // absent after each.
    EXPECT_EQ(module.registerServer(), S_OK);
    for (const wchar_t* key : keys)
        EXPECT_FALSE(KeyExists(key)) << key;
    EXPECT_EQ(module.unregisterServer(), S_OK);
    for (const wchar_t* key : keys)
        EXPECT_FALSE(KeyExists(key)) << key;
}

}  // namespace
