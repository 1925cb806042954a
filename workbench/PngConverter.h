#pragma once

#include <string>

// Turns the SVG picture into a PNG with rsvg-convert (Debian's librsvg2-bin),
// found on the program search path or, under Wine, as the Unix program
// /usr/bin/rsvg-convert. Returns why there is no PNG, or nothing when it was
// written. A missing converter is not an error.
std::string ConvertToPng(const std::wstring& svgPath, const std::wstring& pngPath);
