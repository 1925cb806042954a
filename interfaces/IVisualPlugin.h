#pragma once

// The host-defined interface of an interactive tool. The host calls it; the
// tool implements it and never calls it. Every method sits at a fixed vtable
// index (given beside it) and returns an HRESULT.

#include <windows.h>
#include <oleauto.h>

#include <cstdint>

#include "HostInterfaces.h"

// {16283D1A-1C36-48A8-ABAF-ADAA9CC028B0}
inline constexpr IID IID_IVisualPlugin = {0x16283D1A, 0x1C36, 0x48A8, {0xAB, 0xAF, 0xAD, 0xAA, 0x9C, 0xC0, 0x28, 0xB0}};

struct IVisualPlugin : public IUnknown {
    /* 3 */ virtual HRESULT STDMETHODCALLTYPE GetName(BSTR* name) = 0;
    /* 4 */ virtual HRESULT STDMETHODCALLTYPE GetVersion(BSTR* version) = 0;
    /* 5 */ virtual HRESULT STDMETHODCALLTYPE Reserved5(std::int32_t unused) = 0;
    /* 6 */ virtual HRESULT STDMETHODCALLTYPE Reserved6(std::int32_t unused) = 0;
    /* 7 */ virtual HRESULT STDMETHODCALLTYPE Reserved7(std::int32_t unused) = 0;
    /* 8 */ virtual HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) = 0;
    /* 9 */ virtual HRESULT STDMETHODCALLTYPE Reserved9(std::int32_t unused) = 0;
    /* 10 */ virtual HRESULT STDMETHODCALLTYPE Attach(IHostDocument* document, IHostViews* views) = 0;
    /* 11 */ virtual HRESULT STDMETHODCALLTYPE Detach() = 0;
    /* 12 */ virtual HRESULT STDMETHODCALLTYPE Reserved12(std::int32_t unused) = 0;
    /* 13 */ virtual HRESULT STDMETHODCALLTYPE OnButtonDown(std::int32_t unused1, std::int16_t view, std::int32_t unused2,
                                                         std::int32_t x, std::int32_t y) = 0;
    /* 14 */ virtual HRESULT STDMETHODCALLTYPE OnDrag(std::int32_t unused1, std::int16_t view, std::int32_t unused2,
                                                   std::int32_t x, std::int32_t y) = 0;
    /* 15 */ virtual HRESULT STDMETHODCALLTYPE OnButtonUp(std::int32_t unused, std::int16_t view,
                                                       std::int16_t viewType) = 0;
    /* 16 */ virtual HRESULT STDMETHODCALLTYPE Reserved16(std::int32_t unused1, std::int32_t unused2,
                                                       std::int32_t unused3, std::int32_t unused4) = 0;
    /* 17 */ virtual HRESULT STDMETHODCALLTYPE Reserved17(std::int32_t unused1, std::int32_t unused2,
                                                       std::int32_t unused3, std::int32_t unused4,
                                                       std::int32_t* result) = 0;
    /* 18 */ virtual HRESULT STDMETHODCALLTYPE OnPaint(std::int16_t view, std::int16_t viewType) = 0;
    /* 19 */ virtual HRESULT STDMETHODCALLTYPE GetIcon(HICON* icon) = 0;
};

// The module's export that hands out its tools: with a null ppTool it only
// reports how many tools the module offers. 0 is success, 1 failure.
extern "C" typedef std::int32_t (*CreateVisualPluginsFunction)(IVisualPlugin** ppTool, std::int32_t* pCount);
