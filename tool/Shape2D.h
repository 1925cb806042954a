#pragma once

#include <windows.h>
#include <ocidl.h>

#include "ICategorizeProperties.h"
#include "IVisualPlugin.h"
#include "SampleTool.h"
#include "SkeletonTool.h"

// The tool object the host holds. One identity (the IShape2D pointer) and one
// plain reference count for all four interfaces; the object serves the thread
// the host calls it on. Each live object counts in the module's live-object
// count.
class Shape2D final : public IShape2D, public IPerPropertyBrowsing, public ICategorizeProperties, public IVisualPlugin {
public:
    // A new object with reference count 0, or null without memory. The
    // creator's QueryInterface gives it its first reference.
    static Shape2D* Create();

    // IUnknown, shared by every interface.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch, driven by the module's type library (Shape2DDispatch.cpp).
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT itinfo, LCID lcid, ITypeInfo** pptinfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                            DISPID* rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                     DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                     UINT* puArgErr) override;

    // IShape2D's own methods (Shape2DProperties.cpp).
    HRESULT STDMETHODCALLTYPE get_NumSides(LONG* pVal) override;
    HRESULT STDMETHODCALLTYPE put_NumSides(LONG newVal) override;
    HRESULT STDMETHODCALLTYPE get_Corvalish(VARIANT_BOOL* pVal) override;
    HRESULT STDMETHODCALLTYPE put_Corvalish(VARIANT_BOOL newVal) override;
    HRESULT STDMETHODCALLTYPE GetDataType(BSTR bstrProp, BSTR* pbstrType) override;

    // IPerPropertyBrowsing (PropertyBrowsing.cpp).
    HRESULT STDMETHODCALLTYPE GetDisplayString(DISPID dispID, BSTR* pBstr) override;
    HRESULT STDMETHODCALLTYPE MapPropertyToPage(DISPID dispID, CLSID* pClsid) override;
    HRESULT STDMETHODCALLTYPE GetPredefinedStrings(DISPID dispID, CALPOLESTR* pCaStringsOut,
                                                   CADWORD* pCaCookiesOut) override;
    HRESULT STDMETHODCALLTYPE GetPredefinedValue(DISPID dispID, DWORD dwCookie, VARIANT* pVarOut) override;

    // ICategorizeProperties (PropertyCategories.cpp).
    HRESULT STDMETHODCALLTYPE MapPropertyToCategory(DISPID dispid, PROPCAT* ppropcat) override;
    HRESULT STDMETHODCALLTYPE GetCategoryName(PROPCAT propcat, LCID lcid, BSTR* pbstrName) override;

    // IVisualPlugin (Shape2D.cpp); the interaction handlers go to m_tool.
    HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override;
    HRESULT STDMETHODCALLTYPE GetVersion(BSTR* version) override;
    HRESULT STDMETHODCALLTYPE Reserved5(std::int32_t unused) override;
    HRESULT STDMETHODCALLTYPE Reserved6(std::int32_t unused) override;
    HRESULT STDMETHODCALLTYPE Reserved7(std::int32_t unused) override;
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* description) override;
    HRESULT STDMETHODCALLTYPE Reserved9(std::int32_t unused) override;
    HRESULT STDMETHODCALLTYPE Attach(IHostDocument* document, IHostViews* views) override;
    HRESULT STDMETHODCALLTYPE Detach() override;
    HRESULT STDMETHODCALLTYPE Reserved12(std::int32_t unused) override;
    HRESULT STDMETHODCALLTYPE OnButtonDown(std::int32_t unused1, std::int16_t view, std::int32_t unused2,
                                           std::int32_t x, std::int32_t y) override;
    HRESULT STDMETHODCALLTYPE OnDrag(std::int32_t unused1, std::int16_t view, std::int32_t unused2, std::int32_t x,
                                     std::int32_t y) override;
    HRESULT STDMETHODCALLTYPE OnButtonUp(std::int32_t unused, std::int16_t view, std::int16_t viewType) override;
    HRESULT STDMETHODCALLTYPE Reserved16(std::int32_t unused1, std::int32_t unused2, std::int32_t unused3,
                                         std::int32_t unused4) override;
    HRESULT STDMETHODCALLTYPE Reserved17(std::int32_t unused1, std::int32_t unused2, std::int32_t unused3,
                                         std::int32_t unused4, std::int32_t* result) override;
    HRESULT STDMETHODCALLTYPE OnPaint(std::int16_t view, std::int16_t viewType) override;
    HRESULT STDMETHODCALLTYPE GetIcon(HICON* icon) override;

private:
    Shape2D();
    // Only the last Release destroys the object.
    ~Shape2D();
    Shape2D(const Shape2D&) = delete;
    Shape2D& operator=(const Shape2D&) = delete;

    IShape2D* Identity() { return static_cast<IShape2D*>(this); }

    LONG m_refCount = 0;
    HICON m_icon = nullptr;
    // The interactive state: host references, points and both properties.
    SkeletonTool m_tool;
};
