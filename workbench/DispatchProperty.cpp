#include "DispatchProperty.h"

HRESULT ReadProperty(IDispatch& dispatch, DISPID dispid, OwnedVariant& value)
{
    DISPPARAMS noArguments{nullptr, nullptr, 0, 0};
    OwnedExcepInfo exception;
    return dispatch.Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &noArguments, value.Put(),
                           exception.Put(), nullptr);
}

HRESULT WriteProperty(IDispatch& dispatch, DISPID dispid, VARIANT value)
{
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS arguments{&value, &named, 1, 1};
    OwnedExcepInfo exception;
    UINT badArgument = 0;
    return dispatch.Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &arguments, nullptr,
                           exception.Put(), &badArgument);
}

std::wstring DisplayText(const VARIANT& value)
{
    if (value.vt == VT_BOOL)
        return value.boolVal ? L"True" : L"False";
    OwnedVariant shown;
    std::wstring text;
    if (SUCCEEDED(VariantChangeType(shown.Put(), const_cast<VARIANT*>(&value), 0, VT_BSTR)) && shown->bstrVal)
        text.assign(shown->bstrVal, SysStringLen(shown->bstrVal));
    return text;
}
