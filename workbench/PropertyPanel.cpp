/*
 * Builds a text picture of a tool's property panel and applies --set values through the tool's
 * IDispatch. ReadPropertyPanel lists the readable, unhidden property gets from type information
 * index 0. For each one it reads the value, asks ICategorizeProperties for a category and
 * IPerPropertyBrowsing for a display string, a page and predefined values, and groups the
 * properties by category number; PanelText prints that result. SetProperty looks up the name,
 * checks the text against the put's parameter type and invokes the put with the text as a BSTR,
 * inside a journal event. Listing problems land in the panel's problem text, while setting
 * failures throw WorkbenchError with kExitPropertyError.
 */
#include "PropertyPanel.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>

#include <ocidl.h>

#include "ICategorizeProperties.h"
#include "Failure.h"
#include "JournalText.h"
#include "Owning.h"
#include "Text.h"

namespace {
// The platform's standard categories, which a host names itself.
std::string StandardCategoryName(int number)
{
    // Numbers -1 to -11 are the platform's standard PROPCAT values; any other number the tool
    // leaves unnamed, such as 5, shows as "Category 5".
    switch (number) {
    case -1: return "Nil";
    case -2: return "Misc";
    case -3: return "Font";
    case -4: return "Position";
    case -5: return "Appearance";
    case -6: return "Behavior";
    case -7: return "Data";
    case -8: return "List";
    case -9: return "Text";
    case -10: return "Scale";
    case -11: return "DDE";
    default: return "Category " + std::to_string(number);
    }
}
// This is where a property goes when there is no ICategorizeProperties; the standard table names
// -2 Misc.
constexpr int kMiscCategory = -2;

std::string ValueText(VARIANT& value)
{
    // Booleans are printed here rather than converted, so a stored value other than VARIANT_TRUE
    // (-1) or VARIANT_FALSE (0) stays visible; a boolVal of 1 prints "True (stored as 1)".
    if (value.vt == VT_BOOL) {
        std::string text = value.boolVal ? "True" : "False";
        if (value.boolVal != VARIANT_TRUE && value.boolVal != VARIANT_FALSE)
            text += " (stored as " + std::to_string(value.boolVal) + ")";
        return text;
    }
    OwnedVariant shown;
    // Every other type is converted to its text form, and a failed conversion shows its reason in
    // place of the value rather than stopping the panel.
    HRESULT hr = VariantChangeType(shown.Put(), &value, VARIANT_ALPHABOOL, VT_BSTR);
    return SUCCEEDED(hr) ? Utf8(shown->bstrVal) : "(cannot be shown: " + ErrorText(hr) + ")";
}

std::string ReadValue(IDispatch& dispatch, DISPID dispid)
{
    // This is a property get with no arguments. A failed read becomes text in the value's place,
    // so one unreadable property still leaves the rest of the panel.
    DISPPARAMS noArguments{nullptr, nullptr, 0, 0};
    OwnedVariant value;
    OwnedExcepInfo exception;
    HRESULT hr = dispatch.Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &noArguments,
                                 value.Put(), exception.Put(), nullptr);
    return SUCCEEDED(hr) ? ValueText(*value.Modify()) : "(cannot be read: " + ErrorText(hr) + ")";
}

std::string Browsing(IPerPropertyBrowsing* browsing, DISPID dispid)
{
    // Each of the three parts is described even when the tool answers nothing, so every property
    // line says what browsing gave.
    if (!browsing)
        return "the tool has no IPerPropertyBrowsing";
    std::string text;

    OwnedBstr display;
    HRESULT hr = browsing->GetDisplayString(dispid, display.Put());
    // Only S_OK counts as a display string. E_INVALIDARG is read as the tool having none for this
    // DISPID, and other failures print their reason.
    if (hr == S_OK)
        text = "display string \"" + Utf8(display.Get()) + "\"";
    else if (hr == E_INVALIDARG)
        text = "no display string";
    else
        text = "display string: " + ErrorText(hr);

    CLSID page = CLSID_NULL;
    hr = browsing->MapPropertyToPage(dispid, &page);
    // A page of CLSID_NULL counts as no page, even when the call returns S_OK.
    if (hr == S_OK && !IsEqualCLSID(page, CLSID_NULL)) {
        // 40 wide characters hold a braced GUID string, which is 38 characters plus the
        // terminator.
        wchar_t pageText[40] = L"";
        StringFromGUID2(page, pageText, 40);
        text += ", property page " + Utf8(pageText);
    } else {
        text += ", no property page";
    }

    // Both counted arrays start as zero and null, so the frees below, which run on every path,
    // pass null to CoTaskMemFree when the call filled nothing.
    CALPOLESTR strings{0, nullptr};
    CADWORD cookies{0, nullptr};
    hr = browsing->GetPredefinedStrings(dispid, &strings, &cookies);
    if (hr == S_OK && strings.cElems > 0) {
        text += ", predefined values:";
        for (ULONG i = 0; i < strings.cElems; ++i)
            text += std::string(i ? ", " : " ") + "\"" + Utf8(strings.pElems[i]) + "\"";
    } else {
        text += ", no predefined values";
    }
    // The caller frees each returned string and both arrays whatever the result. The loop also
    // stops on a null array that has a count.
    for (ULONG i = 0; i < strings.cElems && strings.pElems; ++i)
        CoTaskMemFree(strings.pElems[i]);
    CoTaskMemFree(strings.pElems);
    CoTaskMemFree(cookies.pElems);
    return text;
}

// The readable properties that the type information lists, in its order.
std::vector<PanelProperty> ListProperties(ITypeInfo& typeInfo)
{
    std::vector<PanelProperty> properties;
    OwnedTypeAttr attributes;
    if (FAILED(typeInfo.GetTypeAttr(attributes.Put(&typeInfo))))
        return properties;
    // The functions are walked in index order, and one whose FUNCDESC cannot be fetched is skipped
    // rather than ending the list.
    for (UINT i = 0; i < attributes->cFuncs; ++i) {
        OwnedFuncDesc function;
        if (FAILED(typeInfo.GetFuncDesc(i, function.Put(&typeInfo))))
            continue;
        // Only property gets count, so a write-only property never appears, and hidden or
        // restricted members are left out.
        bool shown = function->invkind == INVOKE_PROPERTYGET &&
                     !(function->wFuncFlags & (FUNCFLAG_FHIDDEN | FUNCFLAG_FRESTRICTED));
        if (shown) {
            OwnedBstr name, help;
            // The name and help come from the member's documentation; empty help is left off the
            // printed line.
            typeInfo.GetDocumentation(function->memid, name.Put(), help.Put(), nullptr, nullptr);
            PanelProperty property;
            property.dispid = function->memid;
            property.name = Utf8(name.Get());
            property.help = Utf8(help.Get());
            properties.push_back(property);
        }
    }
    return properties;
}


// The type a property put takes, from the tool's type information
// (VT_EMPTY when it does not say).
VARTYPE PutType(IDispatch& dispatch, DISPID dispid)
{
    // This reads the type information afresh, apart from the panel, and the loop stops at the
    // first matching put.
    OwningRef<ITypeInfo> typeInfo;
    if (FAILED(dispatch.GetTypeInfo(0, LOCALE_USER_DEFAULT, typeInfo.Put())) || !typeInfo)
        return VT_EMPTY;
    VARTYPE type = VT_EMPTY;
    OwnedTypeAttr attributes;
    if (FAILED(typeInfo->GetTypeAttr(attributes.Put(typeInfo.Get()))))
        return VT_EMPTY;
    for (UINT i = 0; i < attributes->cFuncs && type == VT_EMPTY; ++i) {
        OwnedFuncDesc function;
        if (FAILED(typeInfo->GetFuncDesc(i, function.Put(typeInfo.Get()))))
            continue;
        // The new value is the last parameter of a property put, so its type is taken from
        // lprgelemdescParam[cParams - 1]. A putref or a put with no parameters leaves VT_EMPTY,
        // and no check is made.
        if (function->memid == dispid && function->invkind == INVOKE_PROPERTYPUT && function->cParams >= 1)
            type = function->lprgelemdescParam[function->cParams - 1].tdesc.vt;
    }
    return type;
}

// This is an inclusive range; long long holds both the int32 minimum and the uint32 maximum.
struct WholeRange {
    long long low, high;
};
bool IntegerRange(VARTYPE type, WholeRange* range)
{
    // Only these integer automation types have ranges. VT_I8, VT_UI8 and all other types return
    // false and get no whole-number check.
    switch (type) {
    case VT_I1: *range = {-128, 127}; return true;
    case VT_UI1: *range = {0, 255}; return true;
    case VT_I2: *range = {-32768, 32767}; return true;
    case VT_UI2: *range = {0, 65535}; return true;
    case VT_I4:
    case VT_INT: *range = {std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}; return true;
    case VT_UI4:
    case VT_UINT: *range = {0, std::numeric_limits<std::uint32_t>::max()}; return true;
    default: return false;
    }
}

bool IsTrueOrFalse(const std::wstring& text)
{
    // lstrcmpiW ignores case, so "true" and "FALSE" pass while "1" or "yes" do not.
    return lstrcmpiW(text.c_str(), L"True") == 0 || lstrcmpiW(text.c_str(), L"False") == 0;
}

// Refuses, before the tool sees it, a value that does not suit the
// property's type: the automation conversion would otherwise round "3.7" to
// 4 or fail with no word on what is expected.
void CheckValue(const PropertySetting& setting, VARTYPE type, const std::string& shown)
{
    const std::string name = Utf8(setting.name);
    WholeRange range{};
    if (IntegerRange(type, &range)) {
        long long value = 0;
        // A result of OutOfRange is reported as DISP_E_OVERFLOW and any other failure as
        // DISP_E_TYPEMISMATCH. Both messages name the range, for example 0 to 255 for VT_UI1.
        const WholeNumber parsed = ParseWholeNumber(setting.value, range.low, range.high, value);
        if (parsed != WholeNumber::Parsed)
            throw WorkbenchError{kExitPropertyError,
                                 shown + " rejected: " + name + " takes a whole number from " +
                                     std::to_string(range.low) + " to " + std::to_string(range.high) + ": " +
                                     ErrorText(parsed == WholeNumber::OutOfRange ? DISP_E_OVERFLOW
                                                                                : DISP_E_TYPEMISMATCH)};
    } else if (type == VT_BOOL) {
        // Other types, including strings and VT_EMPTY, pass unchecked and are left to the tool's
        // own conversion.
        if (!IsTrueOrFalse(setting.value))
            throw WorkbenchError{kExitPropertyError, shown + " rejected: " + name + " takes True or False: " +
                                                         ErrorText(DISP_E_TYPEMISMATCH)};
    }
}
}  // namespace

PropertyPanel ReadPropertyPanel(IVisualPlugin& tool)
{
    PropertyPanel panel;
    OwningRef<IDispatch> dispatch;
    // The tool is queried afresh on each call, and nothing is kept between panel reads and
    // settings.
    HRESULT hr = tool.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Put()));
    if (FAILED(hr) || !dispatch) {
        panel.problem = "the tool has no automation interface (IDispatch): " + ErrorText(hr);
        return panel;
    }
    OwningRef<ITypeInfo> typeInfo;
    hr = dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, typeInfo.Put());
    if (FAILED(hr) || !typeInfo) {
        panel.problem = "the tool's properties cannot be listed (GetTypeInfo): " + ErrorText(hr);
        return panel;
    }

    // Both interfaces are optional and the query results are not checked. A null reference means
    // the defaults: Misc for every category and a "has no IPerPropertyBrowsing" line for browsing.
    OwningRef<ICategorizeProperties> categorize;
    tool.QueryInterface(IID_ICategorizeProperties, reinterpret_cast<void**>(categorize.Put()));
    OwningRef<IPerPropertyBrowsing> browsing;
    tool.QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(browsing.Put()));

    // The map is keyed by category number, so categories print in ascending order (-11 up to -1
    // before any positive ones). Properties keep their type-information order within each
    // category.
    std::map<int, PanelCategory> byNumber;
    for (PanelProperty& property : ListProperties(*typeInfo.Get())) {
        // A property the tool does not file goes under Misc, as in a host's panel.
        PROPCAT category = kMiscCategory;
        if (categorize)
            categorize->MapPropertyToCategory(property.dispid, &category);
        property.category = category;
        property.value = ReadValue(*dispatch.Get(), property.dispid);
        property.browsing = Browsing(browsing.Get(), property.dispid);

        // operator[] creates an empty group at a category's first property, and that is when its
        // number and name are filled in, so the name is asked for once per category.
        PanelCategory& group = byNumber[category];
        if (group.properties.empty()) {
            group.number = category;
            OwnedBstr name;
            if (categorize)
                categorize->GetCategoryName(category, LOCALE_USER_DEFAULT, name.Put());
            // A name from the tool wins; without one, the standard table or "Category N" is used.
            group.name = name ? Utf8(name.Get()) : StandardCategoryName(category);
        }
        group.properties.push_back(property);
    }
    for (auto& entry : byNumber)
        panel.categories.push_back(entry.second);
    // This is reached both for a type with no functions and for one whose functions are all
    // hidden, restricted or not gets.
    if (panel.categories.empty())
        panel.problem = "the tool's type information lists no properties";
    return panel;
}

std::string PanelText(const PropertyPanel& panel)
{
    // The heading is always printed; a problem replaces the whole body with one line in brackets.
    std::string text = "Property panel\n";
    if (!panel.problem.empty())
        return text + "  (" + panel.problem + ")\n";
    for (const PanelCategory& category : panel.categories) {
        text += "  " + category.name + "\n";
        for (const PanelProperty& property : category.properties) {
            // Each property takes three lines under its category, for example "    Width = 10",
            // then "      DISPID 3, category -2, "help"", then the browsing line.
            text += "    " + property.name + " = " + property.value + "\n";
            text += "      DISPID " + std::to_string(property.dispid) + ", category " +
                    std::to_string(property.category);
            if (!property.help.empty())
                text += ", \"" + property.help + "\"";
            text += "\n      " + property.browsing + "\n";
        }
    }
    return text;
}

void SetProperty(IVisualPlugin& tool, const PropertySetting& setting, Journal& journal)
{
    // Every message from here on repeats the option as typed, for example "--set Width=10", except
    // the unknown-name message.
    const std::string shown = "--set " + Utf8(setting.name) + "=" + Utf8(setting.value);
    OwningRef<IDispatch> dispatch;
    HRESULT hr = tool.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Put()));
    if (FAILED(hr) || !dispatch)
        throw WorkbenchError{kExitPropertyError,
                             shown + ": the tool has no automation interface (IDispatch): " + ErrorText(hr)};

    DISPID dispid = DISPID_UNKNOWN;
    // GetIDsOfNames takes a non-const array of names, so the pointer goes in as an array of one.
    LPOLESTR name = const_cast<LPOLESTR>(setting.name.c_str());
    hr = dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &dispid);
    // An unknown name gets a message listing the readable properties, so a misspelt name shows the
    // choices. Any other lookup failure reports only its HRESULT.
    if (hr == DISP_E_UNKNOWNNAME) {
        // Name the ones it has, as its type information lists them.
        std::string known;
        OwningRef<ITypeInfo> typeInfo;
        if (SUCCEEDED(dispatch->GetTypeInfo(0, LOCALE_USER_DEFAULT, typeInfo.Put())) && typeInfo)
            for (const PanelProperty& property : ListProperties(*typeInfo.Get()))
                known += (known.empty() ? "" : ", ") + property.name;
        throw WorkbenchError{kExitPropertyError, "unknown property '" + Utf8(setting.name) +
                                                     "': the tool has no property of that name, " + ErrorText(hr) +
                                                     (known.empty() ? "" : "; its properties: " + known)};
    }
    if (FAILED(hr))
        throw WorkbenchError{kExitPropertyError, shown + ": the name cannot be looked up: " + ErrorText(hr)};

    // The check comes before the journal event, so a refused value leaves no put in the journal.
    CheckValue(setting, PutType(*dispatch.Get(), dispid), shown);

    // The value goes as the text typed; the tool's automation converts it to
    // the property's type, as it would for a host's panel.
    OwnedVariant argument;
    VARIANT* text = argument.Put();
    text->vt = VT_BSTR;
    // The BSTR copy is detached from its owner and handed to the argument variant.
    text->bstrVal = OwnedBstr::Copy(setting.value.c_str()).Detach();
    // A property put must name its one argument DISPID_PROPERTYPUT, which is what one named
    // argument out of one says.
    DISPID putName = DISPID_PROPERTYPUT;
    DISPPARAMS parameters{argument.Modify(), &putName, 1, 1};
    OwnedExcepInfo exception;
    UINT badArgument = 0;
    // BeginEvent and EndEvent bracket the Invoke, and the event is closed with the HRESULT's name
    // whether the put succeeded or failed.
    size_t first = journal.BeginEvent();
    hr = dispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &parameters, nullptr,
                          exception.Put(), &badArgument);
    journal.EndEvent(first, "put " + Utf8(setting.name) + " = \"" + Utf8(setting.value) + "\"", ResultName(hr));
    // When the tool gives an exception description, it leads the message and the HRESULT text
    // follows in brackets; otherwise the HRESULT text stands alone.
    std::string description = Utf8(exception.Complete().bstrDescription);
    if (FAILED(hr))
        throw WorkbenchError{kExitPropertyError, shown + " rejected: " +
                                                     (description.empty() ? ErrorText(hr)
                                                                          : description + " (" + ErrorText(hr) + ")")};
}
