/*
 * Renders the journal as text. ReadableJournalCall writes floats as exact decimals, ResultName
 * names an HRESULT, and JournalStory walks events and calls together with one line cursor. Each
 * event's calls from firstLine up to endLine go indented under it; calls before an event and after
 * the last one keep the outer indent.
 */
#include "JournalText.h"

#include <cstdio>

#include "Text.h"

namespace {
std::string ReadableFloat(float value) { return ExactDecimal(value); }
}  // namespace

std::string ReadableJournalCall(const JournalCall& call) { return call.Render(ReadableFloat); }

std::string ResultName(HRESULT hr)
{
    switch (hr) {
    // These two are named alone, with no code after them.
    case S_OK: return "S_OK";
    case S_FALSE: return "S_FALSE";
    default: break;
    }
    char code[16];
    // Eight zero-padded hex digits: E_FAIL gives "0x80004005".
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
    const std::vector<JournalCall>& lines = journal.Calls();
    std::string text;
    auto addCall = [&](size_t line, const char* indent) {
        text += indent + ReadableJournalCall(lines[line]);
        const std::string fault = journal.FaultAt(line);
        if (!fault.empty())
            text += "   <- injected fault: " + fault;
        text += "\n";
    };
    size_t line = 0;
    for (const Journal::Event& event : journal.Events()) {
        // Calls between the previous event's end and this event's first line print at the outer
        // indent; for an event spanning 2 to 4, calls 0 and 1 come first.
        for (; line < event.firstLine && line < lines.size(); ++line)
            addCall(line, "  ");
        text += "  " + event.call + " -> " + event.result + "\n";
        // Leaves the cursor at endLine so the next event resumes there; the size check guards an
        // end past the last call.
        for (line = event.firstLine; line < event.endLine && line < lines.size(); ++line)
            addCall(line, "    ");
    }
    for (; line < lines.size(); ++line)
        addCall(line, "  ");
    return text;
}
