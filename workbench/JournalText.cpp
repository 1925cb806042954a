/*
 * Turns the host's call journal into report text. ReadableJournalLine rewrites hex float patterns
 * as decimals, using ExactDecimal. ResultName names an HRESULT. JournalStory interleaves the
 * journal's lines with the tool events that enclose them, and marks injected faults.
 */
#include "JournalText.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Text.h"

namespace {
// True for exactly eight uppercase hex digits (0-9, A-F) followed by ',', ')', ' ', ']' or the
// line's end.
bool IsFloatWord(const std::string& line, size_t start)
{
    if (start + 8 > line.size())
        return false;
    for (size_t i = start; i < start + 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(line[i])) || std::islower(static_cast<unsigned char>(line[i])))
            return false;
    char after = start + 8 < line.size() ? line[start + 8] : '\0';
    return after == ',' || after == ')' || after == ' ' || after == ']';
}
}  // namespace

std::string ReadableJournalLine(const std::string& line)
{
    std::string result;
    int depth = 0;  // inside parentheses or brackets, where the floats are
    for (size_t i = 0; i < line.size();) {
        char c = line[i];
        // line[i - 1] is read only at depth > 0, which needs an earlier '(' or '[', so i is at
        // least 1.
        bool wordStart = depth > 0 && (line[i - 1] == '(' || line[i - 1] == '[' || line[i - 1] == ',' ||
                                       line[i - 1] == ' ');
        if (c == '"') {  // texts are copied untouched
            size_t end = line.find('"', i + 1);
            // An unclosed quote copies the rest of the line.
            end = end == std::string::npos ? line.size() : end + 1;
            result += line.substr(i, end - i);
            i = end;
        } else if (wordStart && IsFloatWord(line, i)) {
            // The digits are the float's bit pattern, so they are copied into the float with
            // memcpy rather than converted as a number.
            std::uint32_t bits = static_cast<std::uint32_t>(std::strtoul(line.substr(i, 8).c_str(), nullptr, 16));
            float value = 0.0f;
            std::memcpy(&value, &bits, sizeof(value));
            result += ExactDecimal(value);
            i += 8;
        } else {
            // Brackets inside quotes never reach here, and a closer at depth 0 leaves depth at 0.
            if (c == '(' || c == '[')
                ++depth;
            else if ((c == ')' || c == ']') && depth > 0)
                --depth;
            result += c;
            ++i;
        }
    }
    return result;
}

std::string ResultName(HRESULT hr)
{
    // Success codes print bare; the named failures add their hex code in parentheses, and any
    // other code prints as hex alone.
    switch (hr) {
    case S_OK: return "S_OK";
    case S_FALSE: return "S_FALSE";
    default: break;
    }
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(hr));
    switch (hr) {
    case E_FAIL: return std::string("E_FAIL (") + code + ")";
    case E_POINTER: return std::string("E_POINTER (") + code + ")";
    case E_INVALIDARG: return std::string("E_INVALIDARG (") + code + ")";
    case E_NOTIMPL: return std::string("E_NOTIMPL (") + code + ")";
    case E_OUTOFMEMORY: return std::string("E_OUTOFMEMORY (") + code + ")";
    default: return code;
    }
}

std::string JournalStory(const Journal& journal)
{
    const std::vector<std::string>& lines = journal.Lines();
    std::string text;
    auto addCall = [&](size_t line, const char* indent) {
        text += indent + ReadableJournalLine(lines[line]);
        const std::string fault = journal.FaultAt(line);
        if (!fault.empty())
            text += "   <- injected fault: " + fault;
        text += "\n";
    };
    size_t line = 0;
    for (const Journal::Event& event : journal.Events()) {
        // Lines before an event's first line belong to no event and get the outer indent; the
        // event's own lines, from firstLine up to endLine, follow under it, indented further.
        for (; line < event.firstLine && line < lines.size(); ++line)
            addCall(line, "  ");
        text += "  " + event.call + " -> " + event.result + "\n";
        for (line = event.firstLine; line < event.endLine && line < lines.size(); ++line)
            addCall(line, "    ");
    }
    // Calls after the last event, or all of them when there is no event.
    for (; line < lines.size(); ++line)
        addCall(line, "  ");
    return text;
}
