/*
 * Parses SVG text with the platform's MSXML DOM parser and copies what the tests read into plain
 * strings, so no COM object outlives the load. LoadSvg creates the parser, drops any XML
 * declaration and loads the text, then Walk descends from the root element. Each element of class
 * "panel" starts a new SvgPanel, and every other element below that panel is appended to it in
 * document order. Elements of class "caption-line" add their text to the caption wherever they
 * sit, and Caption later joins those lines.
 */
#include "SvgDocument.h"

#include <windows.h>
#include <msxml2.h>

#include <cstdlib>
#include <stdexcept>

namespace {
// Keeps the low byte of each UTF-16 unit, so only ASCII comes through unchanged; a null BSTR gives
// an empty string because the loop guard tests it first.
std::string Narrow(BSTR text)
{
    std::string result;
    for (UINT i = 0; text && i < SysStringLen(text); ++i)
        result += static_cast<char>(text[i]);
    return result;
}

// The node's text from get_text includes the text of all its descendants, so a group's text holds
// its children's text too.
SvgElement ElementOf(IXMLDOMNode* node)
{
    SvgElement element;
    BSTR name = nullptr, text = nullptr;
    node->get_nodeName(&name);
    node->get_text(&text);
    element.tag = Narrow(name);
    element.text = Narrow(text);
    SysFreeString(name);
    SysFreeString(text);
    IXMLDOMNamedNodeMap* map = nullptr;
    if (SUCCEEDED(node->get_attributes(&map)) && map) {
        long count = 0;
        map->get_length(&count);
        for (long a = 0; a < count; ++a) {
            IXMLDOMNode* attribute = nullptr;
            if (SUCCEEDED(map->get_item(a, &attribute)) && attribute) {
                BSTR key = nullptr, value = nullptr;
                attribute->get_nodeName(&key);
                attribute->get_text(&value);
                element.attributes[Narrow(key)] = Narrow(value);
                SysFreeString(key);
                SysFreeString(value);
                attribute->Release();
            }
        }
        map->Release();
    }
    return element;
}

// Panel is where non-panel elements go; it is null above the first panel, and elements there are
// dropped.
void Walk(IXMLDOMNode* node, SvgDocument* document, SvgPanel* panel)
{
    IXMLDOMNodeList* children = nullptr;
    if (FAILED(node->get_childNodes(&children)) || !children)
        return;
    long count = 0;
    children->get_length(&count);
    for (long i = 0; i < count; ++i) {
        IXMLDOMNode* child = nullptr;
        DOMNodeType type = NODE_INVALID;
        if (FAILED(children->get_item(i, &child)) || !child)
            continue;
        child->get_nodeType(&type);
        // Only element nodes are kept; text and comment nodes matter only through their parents'
        // text.
        if (type == NODE_ELEMENT) {
            SvgElement element = ElementOf(child);
            // A panel's own group is stored as the panel, not as an element of any enclosing
            // panel.
            if (element.Class() == "panel") {
                document->panels.push_back({element, {}});
                Walk(child, document, &document->panels.back());
            } else {
                if (panel)
                    panel->elements.push_back(element);
                // Caption lines are collected whether or not they sit inside a panel.
                if (element.Class() == "caption-line")
                    document->captionLines.push_back(element.text);
                Walk(child, document, panel);
            }
        }
        child->Release();
    }
    children->Release();
}
}  // namespace

// The attribute is parsed as a leading number: "12px" gives 12, and text with no number gives 0.
double SvgElement::Number(const std::string& name) const
{
    auto found = attributes.find(name);
    if (found == attributes.end())
        throw std::runtime_error("<" + tag + "> has no " + name);
    return std::strtod(found->second.c_str(), nullptr);
}

// Leading spaces are cut from each line and the lines are joined with single spaces, so "A cat"
// and "   sat" give "A cat sat".
std::string SvgDocument::Caption() const
{
    std::string text;
    for (const std::string& line : captionLines) {
        size_t start = line.find_first_not_of(' ');
        text += (text.empty() ? "" : " ") + (start == std::string::npos ? "" : line.substr(start));
    }
    return text;
}

// The document is appended to rather than cleared, and error is written only on failure.
bool LoadSvg(const std::string& text, SvgDocument* document, std::string* error)
{
    CLSID documentClass{};
    IXMLDOMDocument* xml = nullptr;
    if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &documentClass)) ||
        FAILED(CoCreateInstance(documentClass, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(&xml)))) {
        *error = "no XML parser";
        return false;
    }
    // Skip the XML declaration: loadXML takes the text as already decoded.
    std::string body = text;
    // The declaration is dropped only when the text starts with it.
    if (body.rfind("<?xml", 0) == 0)
        body = body.substr(body.find("?>") + 2);
    // Each byte becomes one wide character, mirroring Narrow.
    std::wstring wide(body.begin(), body.end());
    BSTR source = SysAllocString(wide.c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // External DTDs and entities are not fetched while loading.
    xml->put_resolveExternals(VARIANT_FALSE);
    xml->loadXML(source, &loaded);
    SysFreeString(source);
    if (loaded != VARIANT_TRUE) {
        IXMLDOMParseError* parseError = nullptr;
        BSTR reason = nullptr;
        if (SUCCEEDED(xml->get_parseError(&parseError)) && parseError) {
            parseError->get_reason(&reason);
            parseError->Release();
        }
        *error = "not well-formed: " + Narrow(reason);
        SysFreeString(reason);
        xml->Release();
        return false;
    }
    IXMLDOMElement* root = nullptr;
    // After a successful load the root element is walked with no current panel.
    if (SUCCEEDED(xml->get_documentElement(&root)) && root) {
        Walk(root, document, nullptr);
        root->Release();
    }
    xml->Release();
    return true;
}
