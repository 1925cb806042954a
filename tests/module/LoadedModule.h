#pragma once

#include <windows.h>

#include <string>

#include "IVisualPlugin.h"
#include "OwningRef.h"

// Tarsiven.DLL loaded from the test program's own directory, as a host loads
// it, with its five exports. Unloaded (one FreeLibrary) on destruction.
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

    HMODULE handle = nullptr;
    CreateVisualPluginsFunction createVisualPlugins = nullptr;
    HRESULT(STDAPICALLTYPE* canUnloadNow)() = nullptr;
    HRESULT(STDAPICALLTYPE* getClassObject)(REFCLSID, REFIID, void**) = nullptr;
    HRESULT(STDAPICALLTYPE* registerServer)() = nullptr;
    HRESULT(STDAPICALLTYPE* unregisterServer)() = nullptr;
};

// A BSTR freed at the end of a scope.
class HeldString {
public:
    HeldString() = default;
    ~HeldString() { SysFreeString(m_s); }
    HeldString(const HeldString&) = delete;
    HeldString& operator=(const HeldString&) = delete;
    BSTR* out() { return &m_s; }
    BSTR get() const { return m_s; }
    std::wstring text() const { return m_s ? std::wstring(m_s, SysStringLen(m_s)) : std::wstring(L"(null)"); }

private:
    BSTR m_s = nullptr;
};
