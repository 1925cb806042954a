#pragma once

#include <ocidl.h>

// The property-browser interface through which an object files its
// properties under named categories. The platform defines it, but the
// mingw-w64 headers do not declare it, so it is declared here as the platform
// lays it out.

typedef int PROPCAT;

// {4D07FC10-F931-11CE-B001-00AA006884E5}
inline constexpr IID IID_ICategorizeProperties = {0x4D07FC10, 0xF931, 0x11CE, {0xB0, 0x01, 0x00, 0xAA, 0x00, 0x68, 0x84, 0xE5}};

struct ICategorizeProperties : public IUnknown {
    virtual HRESULT STDMETHODCALLTYPE MapPropertyToCategory(DISPID dispid, PROPCAT* category) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCategoryName(PROPCAT category, LCID locale, BSTR* name) = 0;
};
