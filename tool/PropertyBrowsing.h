#pragma once

// The tables behind IPerPropertyBrowsing and the lookups over them. A tool
// offers property pages and predefined values by adding table entries; the
// lookups stay as they are.

#include <windows.h>
#include <ocidl.h>

#include <cstdint>

// A property page for one property. A table ends with an entry whose page
// class identifier is null. Only entries with a description and a data size
// of 0 are offered.
struct PropertyPageEntry {
    const wchar_t* description;
    DISPID dispid;
    const CLSID* pageClsid;
    std::uint32_t dataSize;
};

// One predefined value. A list ends with an entry whose display string is
// null. For VT_I2, VT_I4, VT_UI2 and VT_UI4 the value is a 32-bit number;
// for VT_DISPATCH and VT_UNKNOWN it is the interface pointer.
struct PredefinedValue {
    const wchar_t* displayString;
    ULONG_PTR value;
    VARTYPE type;
};

// Hands out a property's list of predefined values on request (null when
// there is none) and takes it back when the caller is done with it.
struct PredefinedValueProvider {
    const PredefinedValue* (*acquire)(void* context);
    void (*giveBack)(void* context, const PredefinedValue* list);
    void* context;
};

// A table ends with an all-zero entry.
struct PredefinedValueEntry {
    DISPID dispid;
    const PredefinedValueProvider* provider;
};

// The class identifier of the property's page and S_OK; CLSID_NULL and
// E_INVALIDARG when it has none.
HRESULT FindPropertyPage(const PropertyPageEntry* table, DISPID dispid, CLSID* pageClsid);

// The display strings of the property's predefined values, each with its
// position as its cookie; every block is allocated with CoTaskMemAlloc for
// the caller. Both arrays are {0, null} unless S_OK is returned with entries.
HRESULT ListPredefinedStrings(const PredefinedValueEntry* table, DISPID dispid, CALPOLESTR* strings,
                              CADWORD* cookies);

// The predefined value at position cookie, in a VARIANT the caller has
// cleared. E_INVALIDARG when the property has no list or the cookie lies
// beyond its end.
HRESULT PredefinedValueAt(const PredefinedValueEntry* table, DISPID dispid, DWORD cookie, VARIANT* value);

// A new BSTR of the display string of the first predefined value equal to
// current; E_INVALIDARG when none is equal.
HRESULT DisplayStringFor(const PredefinedValueEntry* table, DISPID dispid, const VARIANT& current, BSTR* display);
