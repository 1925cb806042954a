// The name lookup of DispatchInfo: runs at every GetIDsOfNames, so the module
// compiles it for speed (module/CMakeLists.txt); loading and clean-up, which
// run once, are compiled for size (DispatchInfo.cpp).

#include "DispatchInfo.h"

bool DispatchInfo::FindCachedName(const wchar_t* name, DISPID* dispid) const
{
    if (!name)
        return false;  // the type information answers (and refuses) it
    // From the last entry: the exact, case-sensitive name of a member. Most
    // entries differ in their first code unit, which is tested first. A
    // cached name holds no zero before its length (BuildNameCache), so the
    // comparison stops at the end of a shorter name, and the name must end
    // right after the entry's code units.
    for (int i = m_nameCache.Count() - 1; i >= 0; --i) {
        const NameCacheEntry& entry = m_nameCache[i];
        const wchar_t* cached = entry.m_name.Get();
        if (!cached || cached[0] != name[0])
            continue;
        const std::int32_t length = entry.m_length;
        std::int32_t k = 1;
        while (k < length && name[k] == cached[k])
            ++k;
        if (k >= length && name[length] == 0) {
            *dispid = entry.m_dispid;
            return true;
        }
    }
    return false;
}

HRESULT DispatchInfo::GetIDsOfNames(PluginModule& module, LPOLESTR* names, UINT count, DISPID* dispids)
{
    const HRESULT result = EnsureLoaded(module);
    if (!IsLoaded())
        return result;
    if (count > 0 && (!names || !dispids))
        return E_POINTER;
    // The usual request: every name cached. From the first one that is not,
    // the type information takes part.
    UINT i = 0;
    while (i < count && FindCachedName(names[i], &dispids[i]))
        ++i;
    return i == count ? result : AskTypeInfoFrom(i, names, count, dispids);
}

HRESULT DispatchInfo::AskTypeInfoFrom(UINT first, LPOLESTR* names, UINT count, DISPID* dispids) const
{
    ITypeInfo* typeInfo = m_typeInfo.load(std::memory_order_acquire);
    HRESULT result = S_OK;
    for (UINT i = first; i < count; ++i) {
        if (i > first && FindCachedName(names[i], &dispids[i]))
            continue;
        // The platform matches without regard to case and takes the names
        // after the first as parameter names; it answers the whole request.
        result = typeInfo->GetIDsOfNames(names, count, dispids);
        if (FAILED(result))
            return result;
    }
    return result;
}
