#pragma once

#include <objbase.h>

#include <map>
#include <string>
#include <vector>

// An SVG picture as the platform's XML parser (MSXML) reads it: its panels
// (the <g class="panel"> elements) with the elements inside each, and the
// lines of the caption. The caller has COM initialised.
struct SvgElement {
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::string text;
    double Number(const std::string& name) const;  // throws when missing
    bool Has(const std::string& name) const { return attributes.count(name) != 0; }
    std::string Class() const { return Has("class") ? attributes.at("class") : ""; }
};

struct SvgPanel {
    SvgElement group;
    std::vector<SvgElement> elements;  // every element inside, in document order
};

struct SvgDocument {
    std::vector<SvgPanel> panels;
    std::vector<std::string> captionLines;
    // The caption as one text: its lines joined, continuation indents dropped.
    std::string Caption() const;
};

// COM initialised for the parser while it lives.
class ComScope {
public:
    ComScope() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    ~ComScope() { CoUninitialize(); }
    ComScope(const ComScope&) = delete;
    ComScope& operator=(const ComScope&) = delete;
};

// False, with the parser's reason, when the text is not well-formed XML.
bool LoadSvg(const std::string& text, SvgDocument* document, std::string* error);
