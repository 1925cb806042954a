#include "DispatchInfo.h"

#include <type_traits>

#include "OwnedTypeRecord.h"
#include "OwningRef.h"
#include "PluginModule.h"
#include "SampleTool.h"

// Freed by the module's exit callback (Cleanup), never by a destructor.
static_assert(std::is_trivially_destructible<DispatchInfo>::value, "the module's statics are never destroyed");
__constinit DispatchInfo g_dispatchInfo;

HRESULT DispatchInfo::LoadOnce(PluginModule& module)
{
    HRESULT result = S_OK;
    bool loadedHere = false;
    {
        const ScopedLock lock = module.LockModule();
        if (!m_typeInfo.load(std::memory_order_relaxed)) {
            ITypeInfo* loaded = nullptr;
            result = Load(module.Instance(), &loaded);
            if (loaded) {
                BuildNameCache(loaded);
                // Published only with its cache complete, for the unlocked test.
                m_typeInfo.store(loaded, std::memory_order_release);
                loadedHere = true;
            }
        }
    }

    // The exit clean-up is registered once per successful load, by the call
    // that loaded. Registering at every call that finds the information
    // unloaded, failed loads included, would grow the exit list with every
    // failed call while loading keeps failing.
    if (loadedHere)
        module.RegisterExitCallback(&DispatchInfo::Cleanup, this);
    return result;
}

HRESULT DispatchInfo::Load(HINSTANCE instance, ITypeInfo** loaded)
{
    char pathA[MAX_PATH];
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(instance, pathA, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return HRESULT_FROM_WIN32(length == 0 ? GetLastError() : ERROR_INSUFFICIENT_BUFFER);
    if (MultiByteToWideChar(CP_ACP, 0, pathA, -1, path, MAX_PATH) == 0)
        return HRESULT_FROM_WIN32(GetLastError());

    // The module's own TYPELIB resource 1. The type information keeps what it
    // needs of the library, which is released on return.
    OwningRef<ITypeLib> library;
    HRESULT result = LoadTypeLib(path, library.Put());
    if (FAILED(result))
        return result;
    OwningRef<ITypeInfo> typeInfo;
    result = library->GetTypeInfoOfGuid(__uuidof(IShape2D), typeInfo.Put());
    if (FAILED(result))
        return result;
    ITypeInfo2* typeInfo2 = nullptr;
    if (SUCCEEDED(typeInfo->QueryInterface(__uuidof(ITypeInfo2), reinterpret_cast<void**>(&typeInfo2)))) {
        *loaded = typeInfo2;  // the reference the query added
        return result;
    }
    *loaded = typeInfo.Get();
    typeInfo->AddRef();
    return result;
}

void DispatchInfo::BuildNameCache(ITypeInfo* typeInfo)
{
    OwnedTypeAttr attributes;
    if (FAILED(typeInfo->GetTypeAttr(attributes.Put(typeInfo))))
        return;  // no cache: every lookup goes to the type information
    // Without memory the cache stays empty, with the same effect.
    const int count = attributes->cFuncs;
    if (!m_nameCache.Allocate(count))
        return;
    for (int i = 0; i < count; ++i) {
        OwnedFuncDesc function;
        if (FAILED(typeInfo->GetFuncDesc(i, function.Put(typeInfo))))
            continue;
        NameCacheEntry& entry = m_nameCache[i];
        if (SUCCEEDED(typeInfo->GetDocumentation(function->memid, entry.m_name.Put(), nullptr, nullptr, nullptr)) &&
            entry.m_name) {
            entry.m_length = static_cast<std::int32_t>(entry.m_name.Length());
            entry.m_dispid = function->memid;
            // The lookup takes a cached name to end only at its length; a
            // name with a zero inside is left out (no member has one).
            if (lstrlenW(entry.m_name.Get()) != entry.m_length)
                entry.m_name.Reset();
        }
    }
}

HRESULT DispatchInfo::GetTypeInfo(PluginModule& module, ITypeInfo** typeInfo)
{
    if (!typeInfo)
        return E_POINTER;
    const HRESULT result = EnsureLoaded(module);
    ITypeInfo* loaded = m_typeInfo.load(std::memory_order_acquire);
    if (!loaded) {
        *typeInfo = nullptr;
        return result;
    }
    loaded->AddRef();
    *typeInfo = loaded;
    return S_OK;
}

HRESULT DispatchInfo::Invoke(PluginModule& module, IDispatch* instance, DISPID member, WORD flags,
                             DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* argumentError)
{
    const HRESULT loadResult = EnsureLoaded(module);
    ITypeInfo* typeInfo = m_typeInfo.load(std::memory_order_acquire);
    if (!typeInfo)
        return loadResult;
    return typeInfo->Invoke(instance, member, flags, params, result, exception, argumentError);
}

void DispatchInfo::Cleanup(void* dispatchInfo)
{
    auto* self = static_cast<DispatchInfo*>(dispatchInfo);
    if (ITypeInfo* typeInfo = self->m_typeInfo.exchange(nullptr))
        typeInfo->Release();
    // Frees every cached name and the array.
    self->m_nameCache.Reset();
}
