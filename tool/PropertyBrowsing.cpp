/*
 * Lookups over sentinel-ended tables for property browsing: the page class of a property, and the
 * display strings and values of its predefined-value list. Each lookup that needs a list borrows
 * it from the table entry's provider through BorrowedList, which gives it back when the call
 * returns. A cookie is a position in the list that ListPredefinedStrings hands out, and
 * PredefinedValueAt reads the same position from the list it borrows.
 */
#include "PropertyBrowsing.h"

#include "OwnedVariant.h"

namespace {

const PredefinedValueEntry* FindValues(const PredefinedValueEntry* table, DISPID dispid)
{
    for (const PredefinedValueEntry* entry = table; entry->provider; ++entry) {
        if (entry->dispid == dispid)
            return entry;
    }
    return nullptr;
}

// Holds a provider's list for the length of one call and gives it back.
class BorrowedList {
public:
    explicit BorrowedList(const PredefinedValueProvider& provider)
        : m_provider(provider), m_list(provider.acquire(provider.context))
    {
    }
    // The list goes back only when acquire returned one; a null list is never given back.
    ~BorrowedList()
    {
        if (m_list)
            m_provider.giveBack(m_provider.context, m_list);
    }
    BorrowedList(const BorrowedList&) = delete;
    BorrowedList& operator=(const BorrowedList&) = delete;

    const PredefinedValue* Get() const { return m_list; }
    ULONG Count() const
    {
        ULONG n = 0;
        // A null list counts as 0 entries, so every caller treats it as an empty list.
        while (m_list && m_list[n].displayString)
            ++n;
        return n;
    }

private:
    const PredefinedValueProvider& m_provider;
    const PredefinedValue* m_list;
};

bool IsNumberType(VARTYPE type)
{
    return type == VT_I2 || type == VT_I4 || type == VT_UI2 || type == VT_UI4;
}

bool IsInterfaceType(VARTYPE type)
{
    return type == VT_DISPATCH || type == VT_UNKNOWN;
}

// Numbers compare as 32-bit unsigned values. For example, a current VT_I2 of 7 becomes VT_UI4 7
// and equals an entry whose value is 7.
bool Equals(const PredefinedValue& entry, const VARIANT& current)
{
    if (IsNumberType(entry.type)) {
        OwnedVariant number;
        const HRESULT converted = VariantChangeType(number.Put(), const_cast<VARIANT*>(&current), 0, VT_UI4);
        // A value that cannot be a number equals no number.
        return SUCCEEDED(converted) && V_UI4(&number.Get()) == static_cast<ULONG>(entry.value);
    }
    if (IsInterfaceType(entry.type)) {
        // The raw pointers are compared with no QueryInterface, so the value must be the same
        // interface pointer that the entry holds.
        return IsInterfaceType(V_VT(&current)) &&
               reinterpret_cast<ULONG_PTR>(V_UNKNOWN(&current)) == entry.value;
    }
    return false;
}

void FreeStrings(CALPOLESTR* strings, ULONG count)
{
    for (ULONG k = 0; k < count; ++k)
        CoTaskMemFree(strings->pElems[k]);
    // The arrays are left as {0, null}, the form the caller gets on any failure.
    CoTaskMemFree(strings->pElems);
    strings->pElems = nullptr;
    strings->cElems = 0;
}

}  // namespace

HRESULT FindPropertyPage(const PropertyPageEntry* table, DISPID dispid, CLSID* pageClsid)
{
    for (const PropertyPageEntry* entry = table; entry->pageClsid; ++entry) {
        if (!entry->description || entry->dataSize != 0)
            continue;
        if (entry->dispid == dispid) {
            *pageClsid = *entry->pageClsid;
            return S_OK;
        }
    }
    *pageClsid = CLSID_NULL;
    return E_INVALIDARG;
}

HRESULT ListPredefinedStrings(const PredefinedValueEntry* table, DISPID dispid, CALPOLESTR* strings,
                              CADWORD* cookies)
{
    // The outputs are cleared first so that every early return leaves them defined.
    strings->cElems = 0;
    strings->pElems = nullptr;
    cookies->cElems = 0;
    cookies->pElems = nullptr;
    const PredefinedValueEntry* entry = FindValues(table, dispid);
    if (!entry)
        return E_INVALIDARG;
    BorrowedList list(*entry->provider);
    const ULONG count = list.Count();
    if (count == 0)
        return S_OK;

    auto* stringArray = static_cast<LPOLESTR*>(CoTaskMemAlloc(count * sizeof(LPOLESTR)));
    auto* cookieArray = static_cast<DWORD*>(CoTaskMemAlloc(count * sizeof(DWORD)));
    // Either allocation failing frees both; CoTaskMemFree ignores null.
    if (!stringArray || !cookieArray) {
        CoTaskMemFree(stringArray);
        CoTaskMemFree(cookieArray);
        return E_OUTOFMEMORY;
    }
    // This is set before the loop so that FreeStrings can free the strings copied so far together
    // with the array.
    strings->pElems = stringArray;
    for (ULONG k = 0; k < count; ++k) {
        const wchar_t* text = list.Get()[k].displayString;
        const SIZE_T bytes = (lstrlenW(text) + 1) * sizeof(wchar_t);
        stringArray[k] = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!stringArray[k]) {
            // Nothing half-built reaches the caller.
            FreeStrings(strings, k);
            CoTaskMemFree(cookieArray);
            return E_OUTOFMEMORY;
        }
        CopyMemory(stringArray[k], text, bytes);
        // The position is the cookie that PredefinedValueAt takes.
        cookieArray[k] = k;
    }
    // The counts are written only once every string is copied.
    strings->cElems = count;
    cookies->cElems = count;
    cookies->pElems = cookieArray;
    return S_OK;
}

HRESULT PredefinedValueAt(const PredefinedValueEntry* table, DISPID dispid, DWORD cookie, VARIANT* value)
{
    const PredefinedValueEntry* entry = FindValues(table, dispid);
    if (!entry)
        return E_INVALIDARG;
    BorrowedList list(*entry->provider);
    // With a 3-entry list, cookies 0 to 2 are valid and 3 is refused.
    if (cookie >= list.Count())
        return E_INVALIDARG;
    const PredefinedValue& chosen = list.Get()[cookie];
    if (IsNumberType(chosen.type)) {
        // The number is written as VT_UI4 and then converted in place to the entry's type; a VT_I2
        // entry of 5 ends as VT_I2 5.
        V_VT(value) = VT_UI4;
        V_UI4(value) = static_cast<ULONG>(chosen.value);
        return VariantChangeType(value, value, 0, chosen.type);
    }
    V_VT(value) = chosen.type;
    if (IsInterfaceType(chosen.type)) {
        V_UNKNOWN(value) = reinterpret_cast<IUnknown*>(chosen.value);
        // The reference is the caller's, and clearing the VARIANT releases it.
        if (V_UNKNOWN(value))
            V_UNKNOWN(value)->AddRef();
    }
    return S_OK;
}

HRESULT DisplayStringFor(const PredefinedValueEntry* table, DISPID dispid, const VARIANT& current, BSTR* display)
{
    const PredefinedValueEntry* entry = FindValues(table, dispid);
    if (!entry)
        return E_INVALIDARG;
    BorrowedList list(*entry->provider);
    const ULONG count = list.Count();
    // The first equal entry wins when several values match.
    for (ULONG k = 0; k < count; ++k) {
        if (Equals(list.Get()[k], current)) {
            *display = SysAllocString(list.Get()[k].displayString);
            return S_OK;
        }
    }
    return E_INVALIDARG;
}
