/*
 * Reads and writes one automation property by DISPID through IDispatch::Invoke, and turns a value
 * into the text a property panel shows; exception details are freed and dropped, so callers see
 * only the HRESULT.
 */
#include "DispatchProperty.h"

HRESULT ReadProperty(IDispatch& dispatch, DISPID dispid, VARIANT* value)
{
    DISPPARAMS noArguments{nullptr, nullptr, 0, 0};
    // Starting empty lets a caller clear value even when Invoke leaves it unwritten.
    VariantInit(value);
    EXCEPINFO exception{};
    HRESULT hr = dispatch.Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &noArguments, value,
                                 &exception, nullptr);
    // A zeroed EXCEPINFO holds nulls, which SysFreeString ignores.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

HRESULT WriteProperty(IDispatch& dispatch, DISPID dispid, VARIANT value)
{
    // IDispatch requires a property put to pass its value as the named argument
    // DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS arguments{&value, &named, 1, 1};
    EXCEPINFO exception{};
    UINT badArgument = 0;
    HRESULT hr = dispatch.Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &arguments, nullptr,
                                 &exception, &badArgument);
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

std::wstring DisplayText(const VARIANT& value)
{
    if (value.vt == VT_BOOL)
        return value.boolVal ? L"True" : L"False";
    VARIANT shown;
    VariantInit(&shown);
    std::wstring text;
    // A failed conversion or a null BSTR leaves the text empty.
    if (SUCCEEDED(VariantChangeType(&shown, const_cast<VARIANT*>(&value), 0, VT_BSTR)) && shown.bstrVal)
        text.assign(shown.bstrVal, SysStringLen(shown.bstrVal));
    VariantClear(&shown);
    return text;
}
