/*
 * Text helpers the workbench prints with: conversion between UTF-16 and UTF-8 through the
 * platform's code-page calls, escaping to printable ASCII, counted nouns, HRESULT wording, fixed
 * and shortest decimals, and strict whole-number parsing. PrintableText builds on Wide and
 * ErrorText on Utf8, so both inherit those functions' handling of empty input. None of the
 * functions keep state between calls.
 */
#include "Text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

std::string Utf8(const wchar_t* text)
{
    if (!text || !*text)
        return std::string();
    // With length -1 the returned size counts the terminating null, so "ab" gives 3; the string is
    // sized to take it and then cut back to 2.
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], size, nullptr, nullptr);
    result.resize(static_cast<size_t>(size - 1));
    return result;
}

std::string Utf8(const std::wstring& text) { return Utf8(text.c_str()); }

std::wstring Wide(const std::string& text)
{
    if (text.empty())
        return std::wstring();
    // With an explicit length no terminator is converted, so the size is exactly the result's
    // length.
    int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size);
    return result;
}

std::string Counted(size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string PrintableText(const std::string& utf8)
{
    constexpr wchar_t kFirstPrintable = 0x20, kLastPrintable = 0x7E;
    std::string text;
    // Works on UTF-16 code units, so a character outside the Basic Multilingual Plane becomes two
    // escapes, one per surrogate.
    for (wchar_t unit : Wide(utf8)) {
        if (unit >= kFirstPrintable && unit <= kLastPrintable) {
            text += static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(unit));
            text += escaped;
        }
    }
    return text;
}

namespace {
const char* AutomationCodeName(HRESULT hr)
{
    switch (hr) {
    case DISP_E_UNKNOWNINTERFACE: return "DISP_E_UNKNOWNINTERFACE";
    case DISP_E_MEMBERNOTFOUND: return "DISP_E_MEMBERNOTFOUND";
    case DISP_E_PARAMNOTFOUND: return "DISP_E_PARAMNOTFOUND";
    case DISP_E_TYPEMISMATCH: return "DISP_E_TYPEMISMATCH";
    case DISP_E_UNKNOWNNAME: return "DISP_E_UNKNOWNNAME";
    case DISP_E_NONAMEDARGS: return "DISP_E_NONAMEDARGS";
    case DISP_E_BADVARTYPE: return "DISP_E_BADVARTYPE";
    case DISP_E_EXCEPTION: return "DISP_E_EXCEPTION";
    case DISP_E_OVERFLOW: return "DISP_E_OVERFLOW";
    case DISP_E_BADINDEX: return "DISP_E_BADINDEX";
    case DISP_E_BADPARAMCOUNT: return "DISP_E_BADPARAMCOUNT";
    case DISP_E_PARAMNOTOPTIONAL: return "DISP_E_PARAMNOTOPTIONAL";
    default: return nullptr;
    }
}
}  // namespace

std::string ErrorText(HRESULT hr)
{
    wchar_t* message = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate the message and store its address
    // through the buffer argument, hence the cast; LocalFree releases it below.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<wchar_t*>(&message), 0,
                                  nullptr);
    std::string text;
    if (length && message) {
        text = Utf8(message);
        // System messages end in a line break, which would otherwise split the one-line form
        // "message (code)".
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
    }
    if (message)
        LocalFree(message);
    char code[32];
    std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(hr));
    if (!text.empty())
        return text + " (" + code + ")";
    // Some platforms (Wine among them) have no message for the automation
    // codes; their symbolic names still say what went wrong.
    if (const char* name = AutomationCodeName(hr))
        return std::string(name) + " (" + code + ")";
    return std::string("error ") + code;
}

std::string Decimal(float value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "%.3f", static_cast<double>(value));
    std::string result = text;
    // Rounding a tiny negative value must not show a sign.
    if (result == "-0.000")
        result = "0.000";
    return result;
}

WholeNumber ParseWholeNumber(const std::wstring& text, long long low, long long high, long long& value)
{
    // Rejecting every other character first keeps out what wcstoll would accept around a number,
    // such as leading spaces.
    if (text.empty() || text.find_first_not_of(L"+-0123456789") != std::wstring::npos)
        return WholeNumber::NotWhole;
    wchar_t* end = nullptr;
    errno = 0;
    const long long parsed = std::wcstoll(text.c_str(), &end, 10);
    // Catches text made only of signs, such as "-" or "+-5", where no digits are read, and signs
    // after digits, such as "5-".
    if (end == text.c_str() || *end != L'\0')
        return WholeNumber::NotWhole;
    // ERANGE from a value beyond long long counts as out of range, like any value outside [low,
    // high]: "300" with [0, 255] gives OutOfRange.
    if (errno != 0 || parsed < low || parsed > high)
        return WholeNumber::OutOfRange;
    value = parsed;
    return WholeNumber::Parsed;
}

namespace {
// The fewest significant digits that read back as `value`; an exponent only
// for the very small and the very large (90, not 9e+01).
template <typename Real>
std::string Shortest(Real value, int maxDigits, Real (*read)(const char*, char**))
{
    const double magnitude = std::fabs(static_cast<double>(value));
    // Zero, and magnitudes from 1e-4 up to but not including 1e9, must come out without an
    // exponent.
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < 1e9);
    char text[40];
    // Tries one digit, then two, and so on. For 90.0f, one digit gives "9e+01", which reads back
    // but has an exponent, so two digits give "90". If no count breaks the loop, the text printed
    // with maxDigits is kept.
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(text, sizeof(text), "%.*g", digits, static_cast<double>(value));
        if (read(text, nullptr) == value && (!plain || !std::strchr(text, 'e')))
            break;
    }
    return text;
}
}  // namespace

// Nine significant digits always suffice for a float to read back, and seventeen for a double.
std::string ExactDecimal(float value) { return Shortest<float>(value, 9, std::strtof); }

std::string ExactDecimal(double value) { return Shortest<double>(value, 17, std::strtod); }
