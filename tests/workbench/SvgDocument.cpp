#include "SvgDocument.h"

#include <windows.h>
#include <msxml2.h>

#include <cstdlib>
#include <stdexcept>

#include "Owning.h"

namespace {
std::string Narrow(BSTR text)
{
    std::string result;
    for (UINT i = 0; text && i < SysStringLen(text); ++i)
        result += static_cast<char>(text[i]);
    return result;
}

SvgElement ElementOf(IXMLDOMNode* node)
{
    SvgElement element;
    OwnedBstr name, text;
    node->get_nodeName(name.Put());
    node->get_text(text.Put());
    element.tag = Narrow(name.Get());
    element.text = Narrow(text.Get());
    OwningRef<IXMLDOMNamedNodeMap> map;
    if (SUCCEEDED(node->get_attributes(map.Put())) && map) {
        long count = 0;
        map->get_length(&count);
        for (long a = 0; a < count; ++a) {
            OwningRef<IXMLDOMNode> attribute;
            if (SUCCEEDED(map->get_item(a, attribute.Put())) && attribute) {
                OwnedBstr key, value;
                attribute->get_nodeName(key.Put());
                attribute->get_text(value.Put());
                element.attributes[Narrow(key.Get())] = Narrow(value.Get());
            }
        }
    }
    return element;
}

void Walk(IXMLDOMNode* node, SvgDocument* document, SvgPanel* panel)
{
    OwningRef<IXMLDOMNodeList> children;
    if (FAILED(node->get_childNodes(children.Put())) || !children)
        return;
    long count = 0;
    children->get_length(&count);
    for (long i = 0; i < count; ++i) {
        OwningRef<IXMLDOMNode> child;
        DOMNodeType type = NODE_INVALID;
        if (FAILED(children->get_item(i, child.Put())) || !child)
            continue;
        child->get_nodeType(&type);
        if (type == NODE_ELEMENT) {
            SvgElement element = ElementOf(child.Get());
            if (element.Class() == "panel") {
                document->panels.push_back({element, {}});
                Walk(child.Get(), document, &document->panels.back());
            } else {
                if (panel)
                    panel->elements.push_back(element);
                if (element.Class() == "caption-line")
                    document->captionLines.push_back(element.text);
                Walk(child.Get(), document, panel);
            }
        }
    }
}
}  // namespace

double SvgElement::Number(const std::string& name) const
{
    auto found = attributes.find(name);
    if (found == attributes.end())
        throw std::runtime_error("<" + tag + "> has no " + name);
    return std::strtod(found->second.c_str(), nullptr);
}

std::string SvgDocument::Caption() const
{
    std::string text;
    for (const std::string& line : captionLines) {
        size_t start = line.find_first_not_of(' ');
        text += (text.empty() ? "" : " ") + (start == std::string::npos ? "" : line.substr(start));
    }
    return text;
}

bool LoadSvg(const std::string& text, SvgDocument* document, std::string* error)
{
    CLSID documentClass{};
    OwningRef<IXMLDOMDocument> xml;
    if (FAILED(CLSIDFromProgID(L"Msxml2.DOMDocument.3.0", &documentClass)) ||
        FAILED(CoCreateInstance(documentClass, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                                reinterpret_cast<void**>(xml.Put())))) {
        *error = "no XML parser";
        return false;
    }
    // Skip the XML declaration: loadXML takes the text as already decoded.
    std::string body = text;
    if (body.rfind("<?xml", 0) == 0)
        body = body.substr(body.find("?>") + 2);
    std::wstring wide(body.begin(), body.end());
    OwnedBstr source = OwnedBstr::Copy(wide.c_str());
    VARIANT_BOOL loaded = VARIANT_FALSE;
    xml->put_resolveExternals(VARIANT_FALSE);
    xml->loadXML(source.Get(), &loaded);
    if (loaded != VARIANT_TRUE) {
        OwningRef<IXMLDOMParseError> parseError;
        OwnedBstr reason;
        if (SUCCEEDED(xml->get_parseError(parseError.Put())) && parseError)
            parseError->get_reason(reason.Put());
        *error = "not well-formed: " + Narrow(reason.Get());
        return false;
    }
    OwningRef<IXMLDOMElement> root;
    if (SUCCEEDED(xml->get_documentElement(root.Put())) && root)
        Walk(root.Get(), document, nullptr);
    return true;
}
