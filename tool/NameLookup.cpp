// The name lookup of DispatchInfo: runs at every GetIDsOfNames, so the module
// compiles it for speed (module/CMakeLists.txt); loading and clean-up, which
// run once, are compiled for size (DispatchInfo.cpp).

#include "DispatchInfo.h"

bool DispatchInfo::FindCachedName(const wchar_t* name, DISPID* dispid) const
{
    if (!name)
        return false;  // the type information answers (and refuses) it
    // From the last entry: the exact, case-sensitive name of a member. The
    // name's length is found along the way: an entry matches when its code
    // units are the name's and the name ends right after them.
    for (int i = m_nameCache.Count() - 1; i >= 0; --i) {
        const NameCacheEntry& entry = m_nameCache[i];
        const wchar_t* cached = entry.m_name.Get();
        // Most entries differ in their first code unit: tested before the
        // loop, which roughly halves the time of a lookup.
        if (!cached || cached[0] != name[0])
            continue;
        std::int32_t k = 0;
        while (k < entry.m_length && name[k] != 0 && name[k] == cached[k])
            ++k;
        if (k == entry.m_length && name[k] == 0) {
            *dispid = entry.m_dispid;
            return true;
        }
    }
    return false;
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
        if (FindCachedName(names[i], &dispids[i]))
            continue;
        // The platform matches without regard to case and takes the names
        // after the first as parameter names; it answers the whole request.
        result = typeInfo->GetIDsOfNames(names, count, dispids);
        if (FAILED(result))
            return result;
    }
    return result;
}
