#pragma once

#include <windows.h>
#include <oaidl.h>

#include <atomic>
#include <cstdint>

#include "OwnedBstr.h"
#include "ProcessHeap.h"

class PluginModule;

// One function name of IShape2D, as the type information gives it.
struct NameCacheEntry {
    OwnedBstr m_name;            // null when the name could not be read
    std::int32_t m_length = 0;   // in UTF-16 code units
    DISPID m_dispid = DISPID_UNKNOWN;
};

// The type information of IShape2D, shared by every tool object of the module:
// loaded from the module's own file on first need, under the module lock, and
// kept until the module's exit callbacks run. Once loaded, every call is
// lock-free; the name cache is never changed after loading.
class DispatchInfo {
public:
    // Loads the type information unless it is loaded already. S_OK when it
    // was loaded before, or by another thread while this one waited;
    // otherwise the result of the platform call that loaded it or failed.
    // Once loaded, a single unlocked test.
    HRESULT EnsureLoaded(PluginModule& module) { return IsLoaded() ? S_OK : LoadOnce(module); }

    // The loaded type information with a reference added, or null and the
    // load's error.
    HRESULT GetTypeInfo(PluginModule& module, ITypeInfo** typeInfo);

    // Exact names from the cache, everything else from the type information
    // (NameLookup.cpp).
    HRESULT GetIDsOfNames(PluginModule& module, LPOLESTR* names, UINT count, DISPID* dispids);

    HRESULT Invoke(PluginModule& module, IDispatch* instance, DISPID member, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError);

    // The module exit callback (argument: the DispatchInfo). Takes no lock;
    // harmless to run more than once.
    static void Cleanup(void* dispatchInfo);

    // For observers: whether the type information is loaded, and the name
    // cache built from it (one entry per function of IShape2D).
    bool IsLoaded() const { return m_typeInfo.load(std::memory_order_acquire) != nullptr; }
    int CachedNameCount() const { return m_nameCache.Count(); }
    const NameCacheEntry& CachedName(int index) const { return m_nameCache[index]; }

private:
    // EnsureLoaded when nothing is loaded yet: loads under the module lock.
    HRESULT LoadOnce(PluginModule& module);
    HRESULT Load(HINSTANCE instance, ITypeInfo** loaded);
    void BuildNameCache(ITypeInfo* typeInfo);
    // The DISPID of the cache entry that holds exactly this name.
    bool FindCachedName(const wchar_t* name, DISPID* dispid) const;
    // GetIDsOfNames from the first name that is not cached on: the whole
    // request to the type information, then the later names as before.
    HRESULT AskTypeInfoFrom(UINT first, LPOLESTR* names, UINT count, DISPID* dispids) const;

    // The type information (ITypeInfo2 when it offers it); null until loaded.
    std::atomic<ITypeInfo*> m_typeInfo{nullptr};
    HeapArray<NameCacheEntry> m_nameCache;
};

// The module's one DispatchInfo.
extern DispatchInfo g_dispatchInfo;
