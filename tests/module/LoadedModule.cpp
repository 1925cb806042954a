/*
 * Loads Tarsiven.DLL from the test program's directory and looks up its five exports by name. An
 * export the loader cannot find leaves its function pointer null, and CreateTool returns null
 * then.
 */
#include "LoadedModule.h"

#include <gtest/gtest.h>

namespace {
template <typename F>
void Find(HMODULE module, const char* name, F* function)
{
    *function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

std::wstring LoadedModule::Path()
{
    wchar_t path[MAX_PATH];
    // Module null gives the running test program's path; directory part kept up to its last
    // separator.
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring directory(path, length);
    return directory.substr(0, directory.find_last_of(L"\\/") + 1) + L"Tarsiven.DLL";
}

LoadedModule::LoadedModule()
{
    library = OwnedLibrary::Load(Path().c_str());
    handle = library.Get();
    EXPECT_NE(handle, nullptr) << "cannot load Tarsiven.DLL, error " << GetLastError();
    if (!handle)
        return;
    Find(handle, "CreateVisualPlugins", &createVisualPlugins);
    Find(handle, "DllCanUnloadNow", &canUnloadNow);
    Find(handle, "DllGetClassObject", &getClassObject);
    Find(handle, "DllRegisterServer", &registerServer);
    Find(handle, "DllUnregisterServer", &unregisterServer);
}

// Freeing the library is left to the OwnedLibrary member's own destruction.
LoadedModule::~LoadedModule() = default;

IVisualPlugin* LoadedModule::CreateTool() const
{
    IVisualPlugin* tool = nullptr;
    std::int32_t count = 0;
    // Null when the export is missing or returns anything but 0.
    if (!createVisualPlugins || createVisualPlugins(&tool, &count) != 0)
        return nullptr;
    return tool;
}
