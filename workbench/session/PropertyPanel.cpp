/*
 * Builds the property panel a host would show for a tool and renders it as text. ReadPropertyPanel
 * asks the tool for IDispatch and its type information and takes the visible property getters from
 * ListProperties. For each one it asks ICategorizeProperties for a category, reads the value
 * through IDispatch, and describes IPerPropertyBrowsing's answers through Browsing. Properties are
 * grouped in a map keyed by category number, so categories come out in ascending number and each
 * keeps its properties in type-information order. PanelText turns the result into an indented
 * report, or into a single line when a problem stopped the read.
 */
#include "PropertyPanel.h"

#include <map>

#include <ocidl.h>

#include "ICategorizeProperties.h"
#include "Failure.h"
#include "Owning.h"
#include "Text.h"
#include "ToolProperties.h"

namespace {
// The platform's standard categories, which a host names itself.
std::string StandardCategoryName(int number)
{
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
    // A number outside the standard list, such as a tool's own category 3, shows as "Category 3".
    default: return "Category " + std::to_string(number);
    }
}
// The category a property starts in before the tool is asked, and keeps when the tool has no
// ICategorizeProperties.
constexpr int kMiscCategory = -2;

std::string ReadValue(IDispatch& dispatch, DISPID dispid)
{
    OwnedVariant value;
    const HRESULT hr = ReadProperty(dispatch, dispid, value);
    // A failed read does not stop the panel: the reason takes the value's place in the report.
    return SUCCEEDED(hr) ? DisplayText(value.Get()) : "(cannot be read: " + ErrorText(hr) + ")";
}

std::string Browsing(IPerPropertyBrowsing* browsing, DISPID dispid)
{
    if (!browsing)
        return "the tool has no IPerPropertyBrowsing";
    std::string text;

    OwnedBstr display;
    HRESULT hr = browsing->GetDisplayString(dispid, display.Put());
    // E_INVALIDARG is reported as the tool having no display string for this property; any other
    // failure is shown with its wording and code.
    if (hr == S_OK)
        text = "display string \"" + Utf8(display.Get()) + "\"";
    else if (hr == E_INVALIDARG)
        text = "no display string";
    else
        text = "display string: " + ErrorText(hr);

    CLSID page = CLSID_NULL;
    hr = browsing->MapPropertyToPage(dispid, &page);
    // A success that names CLSID_NULL counts as no page. 40 characters hold the braced GUID text
    // with its terminator.
    if (hr == S_OK && !IsEqualCLSID(page, CLSID_NULL)) {
        wchar_t pageText[40] = L"";
        StringFromGUID2(page, pageText, 40);
        text += ", property page " + Utf8(pageText);
    } else {
        text += ", no property page";
    }

    // Zeroed first, so the frees below see empty arrays when the call fails and writes nothing.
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
    // The callee allocates the strings and both arrays with the task allocator; each string is
    // freed before the array that holds it.
    for (ULONG i = 0; i < strings.cElems && strings.pElems; ++i)
        CoTaskMemFree(strings.pElems[i]);
    CoTaskMemFree(strings.pElems);
    CoTaskMemFree(cookies.pElems);
    return text;
}

}  // namespace

std::vector<PanelProperty> ListProperties(ITypeInfo& typeInfo)
{
    std::vector<PanelProperty> properties;
    OwnedTypeAttr attributes;
    // Without the type attributes there is no function count, so the list comes back empty.
    if (FAILED(typeInfo.GetTypeAttr(attributes.Put(&typeInfo))))
        return properties;
    for (UINT i = 0; i < attributes->cFuncs; ++i) {
        OwnedFuncDesc function;
        if (FAILED(typeInfo.GetFuncDesc(i, function.Put(&typeInfo))))
            continue;
        // Only property getters count, so a read-write property appears once and a write-only one
        // not at all; hidden and restricted members are left out, as a host's panel leaves them
        // out.
        bool shown = function->invkind == INVOKE_PROPERTYGET &&
                     !(function->wFuncFlags & (FUNCFLAG_FHIDDEN | FUNCFLAG_FRESTRICTED));
        if (shown) {
            OwnedBstr name, help;
            // A failed lookup leaves the name and help empty rather than dropping the property.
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

PropertyPanel ReadPropertyPanel(IVisualPlugin& tool)
{
    PropertyPanel panel;
    OwningRef<IDispatch> dispatch;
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

    // Both interfaces are optional. Without the first, every property stays in Misc; without the
    // second, every browsing line says the interface is missing.
    OwningRef<ICategorizeProperties> categorize;
    tool.QueryInterface(IID_ICategorizeProperties, reinterpret_cast<void**>(categorize.Put()));
    OwningRef<IPerPropertyBrowsing> browsing;
    tool.QueryInterface(IID_IPerPropertyBrowsing, reinterpret_cast<void**>(browsing.Put()));

    std::map<int, PanelCategory> byNumber;
    for (PanelProperty& property : ListProperties(*typeInfo.Get())) {
        // A property the tool does not file goes under Misc, as in a host's panel.
        PROPCAT category = kMiscCategory;
        if (categorize)
            categorize->MapPropertyToCategory(property.dispid, &category);
        property.category = category;
        property.value = ReadValue(*dispatch.Get(), property.dispid);
        property.browsing = Browsing(browsing.Get(), property.dispid);

        // operator[] creates the group on first use, and the empty check names it from the first
        // property filed there, so each category's name is asked for once.
        PanelCategory& group = byNumber[category];
        if (group.properties.empty()) {
            group.number = category;
            OwnedBstr name;
            if (categorize)
                categorize->GetCategoryName(category, LOCALE_USER_DEFAULT, name.Put());
            // A name the tool supplies wins; when it gives none (for example for -2), the standard
            // name is used.
            group.name = name ? Utf8(name.Get()) : StandardCategoryName(category);
        }
        group.properties.push_back(property);
    }
    for (auto& entry : byNumber)
        panel.categories.push_back(entry.second);
    // Also reached when the type information lists only hidden, restricted or write-only members.
    if (panel.categories.empty())
        panel.problem = "the tool's type information lists no properties";
    return panel;
}

std::string PanelText(const PropertyPanel& panel)
{
    std::string text = "Property panel\n";
    // With a problem, the report is the heading plus that one line, e.g. "Property panel\n  (the
    // tool's type information lists no properties)\n".
    if (!panel.problem.empty())
        return text + "  (" + panel.problem + ")\n";
    for (const PanelCategory& category : panel.categories) {
        text += "  " + category.name + "\n";
        for (const PanelProperty& property : category.properties) {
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
