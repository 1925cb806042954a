#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Matrix4.h"
#include "Vector3.h"

// Every call the substitute host receives, in order, one line each:
// "<object>.<Method>" followed by its arguments. Floats are written as their
// exact 32-bit patterns (8 hex digits), matrices as 16 such words in brackets,
// texts in double quotes.
//
// Beside the lines the journal keeps two things for telling the story of a
// run: the injected faults, each noted at the line of the call that got it,
// and the caller's events (a tool method the host called), each covering the
// host calls the tool made while it ran.
class Journal {
public:
    void Record(const std::string& line) { m_lines.push_back(line); }
    const std::vector<std::string>& Lines() const { return m_lines; }
    void Clear()
    {
        m_lines.clear();
        m_faultNotes.clear();
        m_events.clear();
    }

    // Lines that start with the given prefix, in order.
    std::vector<std::string> Matching(const std::string& prefix) const;

    // Whether AddRef and Release are written too (they are by default).
    bool recordReferenceCounting = true;

    // Notes that the call on the last line got an injected fault.
    void NoteFault(const std::string& description);
    // The fault noted at a line, or empty.
    std::string FaultAt(size_t line) const;

    // A tool event: what the host called, and the host calls it made
    // (lines [firstLine, endLine)).
    struct Event {
        std::string call;    // "OnButtonDown(view 0, pixel 275,46)"
        std::string result;  // "S_OK", or the code
        size_t firstLine = 0;
        size_t endLine = 0;
    };
    // Marks the start of an event; the lines recorded until EndEvent belong to it.
    size_t BeginEvent() const { return m_lines.size(); }
    void EndEvent(size_t firstLine, const std::string& call, const std::string& result);
    const std::vector<Event>& Events() const { return m_events; }

private:
    std::vector<std::string> m_lines;
    std::map<size_t, std::string> m_faultNotes;
    std::vector<Event> m_events;
};

// Exact renderings used in journal lines.
std::string FloatBits(float value);
std::string VectorBits(const Vector3& v);
std::string MatrixBits(const Matrix4& m);
std::string Quoted(const wchar_t* text);
std::string Narrow(const wchar_t* text);
