#include "DispatchInfo.h"

#include <new>

#include "PluginModule.h"
#include "SampleTool.h"

DispatchInfo g_dispatchInfo;

HRESULT DispatchInfo::EnsureLoaded(PluginModule& module)
{
    if (m_typeInfo.load(std::memory_order_acquire))
        return S_OK;

    HRESULT result = S_OK;
    bool loadedHere = false;
    EnterCriticalSection(&module.m_moduleLock);
    if (!m_typeInfo.load(std::memory_order_relaxed)) {
        ITypeInfo* loaded = nullptr;
        result = Load(module.m_instance, &loaded);
        if (loaded) {
            BuildNameCache(loaded);
            // Published only with its cache complete, for the unlocked test.
            m_typeInfo.store(loaded, std::memory_order_release);
            loadedHere = true;
        }
    }
    LeaveCriticalSection(&module.m_moduleLock);

    // One cleanup per load: failed attempts register nothing, so the list
    // cannot grow while loading keeps failing.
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

    // The module's own TYPELIB resource 1.
    ITypeLib* library = nullptr;
    HRESULT result = LoadTypeLib(path, &library);
    if (FAILED(result))
        return result;
    ITypeInfo* typeInfo = nullptr;
    result = library->GetTypeInfoOfGuid(__uuidof(IShape2D), &typeInfo);
    if (SUCCEEDED(result)) {
        ITypeInfo2* typeInfo2 = nullptr;
        if (SUCCEEDED(typeInfo->QueryInterface(IID_ITypeInfo2, reinterpret_cast<void**>(&typeInfo2)))) {
            typeInfo->Release();
            typeInfo = typeInfo2;
        }
        *loaded = typeInfo;
    }
    // The type information keeps what it needs of the library.
    library->Release();
    return result;
}

void DispatchInfo::BuildNameCache(ITypeInfo* typeInfo)
{
    TYPEATTR* attributes = nullptr;
    if (FAILED(typeInfo->GetTypeAttr(&attributes)))
        return;  // no cache: every lookup goes to the type information
    const std::int32_t count = attributes->cFuncs;
    // Without memory the cache stays empty, with the same effect.
    NameCacheEntry* cache = count > 0 ? new (std::nothrow) NameCacheEntry[count]() : nullptr;
    if (cache) {
        for (std::int32_t i = 0; i < count; ++i) {
            FUNCDESC* function = nullptr;
            if (FAILED(typeInfo->GetFuncDesc(i, &function)))
                continue;
            BSTR name = nullptr;
            if (SUCCEEDED(typeInfo->GetDocumentation(function->memid, &name, nullptr, nullptr, nullptr)) && name) {
                cache[i].m_name = name;
                cache[i].m_length = static_cast<std::int32_t>(SysStringLen(name));
                cache[i].m_dispid = function->memid;
            }
            typeInfo->ReleaseFuncDesc(function);
        }
        m_nameCache = cache;
        m_nameCount = count;
    }
    typeInfo->ReleaseTypeAttr(attributes);
}

DISPID DispatchInfo::FindCachedName(const wchar_t* name, bool* found) const
{
    const std::int32_t length = lstrlenW(name);
    // From the last entry: the exact, case-sensitive name of a member.
    for (std::int32_t i = m_nameCount - 1; i >= 0; --i) {
        const NameCacheEntry& entry = m_nameCache[i];
        if (!entry.m_name || entry.m_length != length)
            continue;
        std::int32_t k = 0;
        while (k < length && entry.m_name[k] == name[k])
            ++k;
        if (k == length) {
            *found = true;
            return entry.m_dispid;
        }
    }
    *found = false;
    return DISPID_UNKNOWN;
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

HRESULT DispatchInfo::GetIDsOfNames(PluginModule& module, LPOLESTR* names, UINT count, DISPID* dispids)
{
    HRESULT result = EnsureLoaded(module);
    ITypeInfo* typeInfo = m_typeInfo.load(std::memory_order_acquire);
    if (!typeInfo)
        return result;
    if (count > 0 && (!names || !dispids))
        return E_POINTER;
    for (UINT i = 0; i < count; ++i) {
        bool found = false;
        const DISPID dispid = FindCachedName(names[i], &found);
        if (found) {
            dispids[i] = dispid;
            continue;
        }
        // The platform matches without regard to case and takes the names
        // after the first as parameter names; it answers the whole request.
        result = typeInfo->GetIDsOfNames(names, count, dispids);
        if (FAILED(result))
            return result;
    }
    return result;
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
    for (std::int32_t i = 0; i < self->m_nameCount; ++i)
        SysFreeString(self->m_nameCache[i].m_name);
    delete[] self->m_nameCache;
    self->m_nameCache = nullptr;
    self->m_nameCount = 0;
}
