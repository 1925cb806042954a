// IPerPropertyBrowsing of the tool object. The tool has no property pages and
// no predefined values, so the panel edits the plain values; both tables hold
// only their end entries.

#include "OwnedVariant.h"
#include "PropertyBrowsing.h"
#include "Shape2D.h"

namespace {

const PropertyPageEntry kPropertyPages[] = {
    {nullptr, 0, nullptr, 0},
};

const PredefinedValueEntry kPredefinedValues[] = {
    {0, nullptr},
};

// The user's default locale.
constexpr LCID kUserDefaultLocale = 0x0400;

}  // namespace

HRESULT Shape2D::GetDisplayString(DISPID dispID, BSTR* pBstr)
{
    if (!pBstr)
        return E_POINTER;
    *pBstr = nullptr;
    // The current value, read through the object's own IDispatch.
    OwnedVariant current;
    DISPPARAMS noArguments = {nullptr, nullptr, 0, 0};
    const HRESULT result = Invoke(dispID, IID_NULL, kUserDefaultLocale, DISPATCH_PROPERTYGET, &noArguments,
                                  current.Put(), nullptr, nullptr);
    if (FAILED(result))
        return E_FAIL;
    return DisplayStringFor(kPredefinedValues, dispID, current.Get(), pBstr);
}

HRESULT Shape2D::MapPropertyToPage(DISPID dispID, CLSID* pClsid)
{
    if (!pClsid)
        return E_POINTER;
    return FindPropertyPage(kPropertyPages, dispID, pClsid);
}

HRESULT Shape2D::GetPredefinedStrings(DISPID dispID, CALPOLESTR* pCaStringsOut, CADWORD* pCaCookiesOut)
{
    if (!pCaStringsOut || !pCaCookiesOut)
        return E_POINTER;
    return ListPredefinedStrings(kPredefinedValues, dispID, pCaStringsOut, pCaCookiesOut);
}

HRESULT Shape2D::GetPredefinedValue(DISPID dispID, DWORD dwCookie, VARIANT* pVarOut)
{
    if (!pVarOut)
        return E_POINTER;
    // Whatever the caller's VARIANT held is freed, leaving VT_EMPTY.
    VariantClear(pVarOut);
    ZeroMemory(pVarOut, sizeof(VARIANT));
    return PredefinedValueAt(kPredefinedValues, dispID, dwCookie, pVarOut);
}
