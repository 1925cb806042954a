#pragma once

#include <windows.h>

#include <string>

#include "IVisualPlugin.h"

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

// Releases a COM reference at the end of a scope.
template <typename T>
class Held {
public:
    Held() = default;
    explicit Held(T* p) : m_p(p) {}
    ~Held()
    {
        if (m_p)
            m_p->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    T* operator->() const { return m_p; }
    T* get() const { return m_p; }
    T** out() { return &m_p; }
    void** outVoid() { return reinterpret_cast<void**>(&m_p); }
    void reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }
    T* release()
    {
        T* p = m_p;
        m_p = nullptr;
        return p;
    }

private:
    T* m_p = nullptr;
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
