/*
 * Reads and writes a tool's automation properties from text. SetProperty resolves a property name
 * to a DISPID and asks PutTypeOf for the type of the put's value parameter. It then hands the text
 * to WriteTypedProperty, which converts it with TypedValue and invokes the put through a
 * JournaledDispatch, so the write is recorded in the journal. ReadProperty and DisplayText serve
 * the read side that the property panel uses. Failures become WorkbenchError with
 * kExitPropertyError, and the message says what the property would have taken.
 */
#include "ToolProperties.h"

#include <cstdint>
#include <limits>

#include "Failure.h"
#include "JournaledDispatch.h"
#include "PropertyPanel.h"
#include "Text.h"

namespace {
bool IsTrueOrFalse(const std::wstring& text, VARIANT_BOOL& value)
{
    // Case-insensitive: "true" and "FALSE" are accepted too.
    if (lstrcmpiW(text.c_str(), L"True") == 0)
        value = VARIANT_TRUE;
    else if (lstrcmpiW(text.c_str(), L"False") == 0)
        value = VARIANT_FALSE;
    else
        return false;
    return true;
}

// The value of typed text as the property's type, or the code that refuses
// it. A whole number goes as VT_I8 and the automation's own conversion
// narrows it to the property's type, which the range check has made safe.
HRESULT TypedValue(const PropertyType& type, const std::wstring& text, OwnedVariant& value)
{
    long long low = 0, high = 0;
    VARIANT* out = value.Put();
    if (type.WholeRange(low, high)) {
        long long number = 0;
        const WholeNumber parsed = ParseWholeNumber(text, low, high, number);
        // "300" for VT_UI1 becomes DISP_E_OVERFLOW; "abc" or "1.5" become DISP_E_TYPEMISMATCH.
        if (parsed != WholeNumber::Parsed)
            return parsed == WholeNumber::OutOfRange ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
        out->vt = VT_I8;
        out->llVal = number;
        // Converted in place; the parsed number already lies within the target type's range.
        return VariantChangeType(out, out, 0, type.type);
    }
    if (type.IsBoolean()) {
        VARIANT_BOOL truth = VARIANT_FALSE;
        if (!IsTrueOrFalse(text, truth))
            return DISP_E_TYPEMISMATCH;
        out->vt = VT_BOOL;
        out->boolVal = truth;
        return S_OK;
    }
    // Any other type: the text as typed, for the tool's automation to convert.
    out->vt = VT_BSTR;
    // Detach hands the string to the variant, which owns it from then on.
    out->bstrVal = OwnedBstr::Copy(text.c_str()).Detach();
    return S_OK;
}
}  // namespace

bool PropertyType::WholeRange(long long& low, long long& high) const
{
    switch (type) {
    case VT_I1: low = -128, high = 127; return true;
    case VT_UI1: low = 0, high = 255; return true;
    case VT_I2: low = -32768, high = 32767; return true;
    case VT_UI2: low = 0, high = 65535; return true;
    // VT_INT and VT_UINT get the 32-bit ranges of VT_I4 and VT_UI4.
    case VT_I4:
    case VT_INT:
        low = std::numeric_limits<std::int32_t>::min(), high = std::numeric_limits<std::int32_t>::max();
        return true;
    case VT_UI4:
    case VT_UINT: low = 0, high = std::numeric_limits<std::uint32_t>::max(); return true;
    default: return false;
    }
}

std::string PropertyType::Expected() const
{
    long long low = 0, high = 0;
    if (WholeRange(low, high))
        return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    // An empty result means there is no expected form to name; WriteTypedProperty then quotes the
    // refused text instead.
    return IsBoolean() ? "True or False" : std::string();
}

PropertyType PutTypeOf(IDispatch& dispatch, DISPID dispid)
{
    PropertyType result;
    OwningRef<ITypeInfo> typeInfo;
    if (FAILED(dispatch.GetTypeInfo(0, LOCALE_USER_DEFAULT, typeInfo.Put())) || !typeInfo)
        return result;
    OwnedTypeAttr attributes;
    if (FAILED(typeInfo->GetTypeAttr(attributes.Put(typeInfo.Get()))))
        return result;
    // The loop stops at the first put found for the DISPID.
    for (UINT i = 0; i < attributes->cFuncs && result.type == VT_EMPTY; ++i) {
        OwnedFuncDesc function;
        if (FAILED(typeInfo->GetFuncDesc(i, function.Put(typeInfo.Get()))))
            continue;
        // The value of a property put is its last parameter; any earlier ones are indices.
        if (function->memid == dispid && function->invkind == INVOKE_PROPERTYPUT && function->cParams >= 1)
            result.type = function->lprgelemdescParam[function->cParams - 1].tdesc.vt;
    }
    return result;
}

HRESULT WriteTypedProperty(IDispatch& dispatch, DISPID dispid, const std::string& name, const PropertyType& type,
                           const std::wstring& text, std::string& problem)
{
    OwnedVariant value;
    HRESULT hr = TypedValue(type, text, value);
    if (FAILED(hr)) {
        const std::string expected = type.Expected();
        // E.g. "Radius" of type VT_I4 given "x" gives "Radius takes a whole number from
        // -2147483648 to 2147483647: " followed by the wording of the type mismatch.
        problem = name + (expected.empty() ? " cannot take '" + Utf8(text) + "'" : " takes " + expected) + ": " +
                  ErrorText(hr);
        return hr;
    }
    // Automation requires the value of a property put to be passed as the named argument
    // DISPID_PROPERTYPUT.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS arguments{value.Modify(), &named, 1, 1};
    OwnedExcepInfo exception;
    UINT badArgument = 0;
    hr = dispatch.Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &arguments, nullptr,
                         exception.Put(), &badArgument);
    if (FAILED(hr)) {
        // The tool's own description, when it fills the exception info, comes first, with the
        // code's wording after it.
        const std::string description = Utf8(exception.Complete().bstrDescription);
        problem = description.empty() ? ErrorText(hr) : description + " (" + ErrorText(hr) + ")";
    }
    return hr;
}

HRESULT ReadProperty(IDispatch& dispatch, DISPID dispid, OwnedVariant& value)
{
    // A property get takes no arguments; the value comes back through the value parameter.
    DISPPARAMS noArguments{nullptr, nullptr, 0, 0};
    OwnedExcepInfo exception;
    return dispatch.Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &noArguments, value.Put(),
                           exception.Put(), nullptr);
}

std::string DisplayText(const VARIANT& value)
{
    if (value.vt == VT_BOOL) {
        std::string text = value.boolVal ? "True" : "False";
        // Any nonzero boolVal reads as True, but only VARIANT_TRUE is the standard form, so a
        // stored 1 shows as "True (stored as 1)".
        if (value.boolVal != VARIANT_TRUE && value.boolVal != VARIANT_FALSE)
            text += " (stored as " + std::to_string(value.boolVal) + ")";
        return text;
    }
    OwnedVariant shown;
    // Every other type goes through the automation's own conversion to a string.
    const HRESULT hr = VariantChangeType(shown.Put(), const_cast<VARIANT*>(&value), VARIANT_ALPHABOOL, VT_BSTR);
    return SUCCEEDED(hr) ? Utf8(shown->bstrVal) : "(cannot be shown: " + ErrorText(hr) + ")";
}

void SetProperty(IUnknown& tool, const PropertySetting& setting, Journal& journal)
{
    const std::string name = Utf8(setting.name);
    const std::string shown = "--set " + name + "=" + Utf8(setting.value);
    OwningRef<IDispatch> dispatch;
    HRESULT hr = tool.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Put()));
    if (FAILED(hr) || !dispatch)
        throw WorkbenchError{kExitPropertyError,
                             shown + ": the tool has no automation interface (IDispatch): " + ErrorText(hr)};

    DISPID dispid = DISPID_UNKNOWN;
    LPOLESTR names = const_cast<LPOLESTR>(setting.name.c_str());
    hr = dispatch->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &dispid);
    // An unknown name is answered with the tool's readable properties, comma-separated, so the
    // command line can be corrected.
    if (hr == DISP_E_UNKNOWNNAME) {
        // Name the ones it has, as its type information lists them.
        std::string known;
        OwningRef<ITypeInfo> typeInfo;
        if (SUCCEEDED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, typeInfo.Put())) && typeInfo)
            for (const PanelProperty& property : ListProperties(*typeInfo.Get()))
                known += (known.empty() ? "" : ", ") + property.name;
        throw WorkbenchError{kExitPropertyError, "unknown property '" + name +
                                                     "': the tool has no property of that name, " + ErrorText(hr) +
                                                     (known.empty() ? "" : "; its properties: " + known)};
    }
    if (FAILED(hr))
        throw WorkbenchError{kExitPropertyError, shown + ": the name cannot be looked up: " + ErrorText(hr)};

    // Only the write goes through the journaling wrapper; the type lookup on the next line uses
    // the bare dispatch, so the journal shows just the put.
    JournaledDispatch journaled(*dispatch.Get(), journal, "command line");
    std::string problem;
    hr = WriteTypedProperty(journaled, dispid, name, PutTypeOf(*dispatch.Get(), dispid), setting.value, problem);
    if (FAILED(hr))
        throw WorkbenchError{kExitPropertyError, shown + " rejected: " + problem};
}
