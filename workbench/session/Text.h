#pragma once

#include <windows.h>

#include <string>

// Text conversions between the platform's UTF-16 and the UTF-8 the
// workbench prints, and the platform's own wording of an HRESULT.

std::string Utf8(const wchar_t* text);
std::string Utf8(const std::wstring& text);
std::wstring Wide(const std::string& text);

// A name as the host keeps it, printable ASCII: every other character of the
// UTF-8 text (control characters, and anything beyond ASCII) becomes \uXXXX,
// its UTF-16 code unit in hex, as in a JSON string ("a\u0007b", "H\u00fcfte").
// So a name from a file never reaches the report, the picture or the journal
// raw. Bytes that are not UTF-8 become \ufffd.
std::string PrintableText(const std::string& utf8);

// A count and its noun, the noun singular for one: "1 skeleton", "2
// skeletons", "0 skeletons".
std::string Counted(size_t count, const char* one, const char* many);

// "Type mismatch. (0x80020005)": the system's message for the code when it
// has one, always followed by the code itself.
std::string ErrorText(HRESULT hr);

// A float with three decimals, never "-0.000".
std::string Decimal(float value);

// A float as the shortest decimal that reads back as the same float, in the
// plain notation of C, JSON and BVH ("0.5", "-4.37113883e-08"). Finite values
// only.
std::string ExactDecimal(float value);

// A double with 17 significant digits at most, shortest that reads back.
std::string ExactDecimal(double value);

// A whole number as typed: decimal digits with an optional sign and nothing
// around them, within [low, high]. On Parsed, value holds it; otherwise value
// is left as it was.
enum class WholeNumber { Parsed, NotWhole, OutOfRange };
WholeNumber ParseWholeNumber(const std::wstring& text, long long low, long long high, long long& value);
