#pragma once

// The property-panel interface through which an object files its properties
// under named categories. The platform headers do not declare it.

#include <windows.h>
#include <oaidl.h>

// A category number; positive numbers are the object's own categories.
typedef int PROPCAT;

// {4D07FC10-F931-11CE-B001-00AA006884E5}
inline constexpr IID IID_ICategorizeProperties = {0x4D07FC10, 0xF931, 0x11CE, {0xB0, 0x01, 0x00, 0xAA, 0x00, 0x68, 0x84, 0xE5}};

struct ICategorizeProperties : public IUnknown {
    /* 3 */ virtual HRESULT STDMETHODCALLTYPE MapPropertyToCategory(DISPID dispid, PROPCAT* ppropcat) = 0;
    /* 4 */ virtual HRESULT STDMETHODCALLTYPE GetCategoryName(PROPCAT propcat, LCID lcid, BSTR* pbstrName) = 0;
};
