#pragma once

#include <windows.h>

#include <string>

#include "IVisualPlugin.h"
#include "Owning.h"

// Tarsiven.DLL loaded from the test program's own directory, as a host loads
// it, with its five exports. Unloaded (its one reference freed) on destruction.
class LoadedModule {
public:
    LoadedModule();
    ~LoadedModule();
    LoadedModule(const LoadedModule&) = delete;
    LoadedModule& operator=(const LoadedModule&) = delete;

    // The full path of the module file beside the test program.
    static std::wstring Path();

    // A new tool through CreateVisualPlugins (the host's reference), or null.
    IVisualPlugin* CreateTool() const;

    OwnedLibrary library;
    HMODULE handle = nullptr;  // the library's handle, while it is loaded
    CreateVisualPluginsFunction createVisualPlugins = nullptr;
    HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
    HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT(STDAPICALLTYPE* registerServer)() = nullptr;
    HRESULT(STDAPICALLTYPE* unregisterServer)() = nullptr;
};

// The text of a BSTR, "(null)" for none.
inline std::wstring TextOf(const OwnedBstr& s)
{
    return s ? std::wstring(s.Get(), s.Length()) : std::wstring(L"(null)");
}
