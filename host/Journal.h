#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Matrix4.h"
#include "Vector3.h"

// One call the substitute host received, kept as typed pieces: the words of
// the call ("views.ScreenToWorld view=0 count=1 (") and the floats it
// carried, each as a float. So a pixel stays a whole number and a float stays
// a float, whatever their digits, however the call is shown.
class JournalCall {
public:
    JournalCall() = default;
    explicit JournalCall(std::string words) { Text(std::move(words)); }

    JournalCall& Text(std::string words);
    JournalCall& Float(float value);
    JournalCall& Vector(const Vector3& v);  // "(x,y,z)"
    JournalCall& Matrix(const Matrix4& m);  // "[m0 m1 ... m15]"

    // The call as text, with each float written by `format`.
    using FloatFormat = std::string (*)(float);
    std::string Render(FloatFormat format) const;

private:
    struct Piece {
        std::string words;  // empty for a float
        float value = 0.0f;
        bool isFloat = false;
    };
    std::vector<Piece> m_pieces;
};

// Every call the substitute host receives, in order, one line each:
// "<object>.<Method>" followed by its arguments. In Lines() floats are
// written as their exact 32-bit patterns (8 hex digits), matrices as 16 such
// words in brackets, texts in double quotes; Calls() keeps the same calls
// typed, for showing them otherwise.
//
// Beside the lines the journal keeps two things for telling the story of a
// run: the injected faults, each noted at the line of the call that got it,
// and the caller's events (a tool method the host called), each covering the
// host calls the tool made while it ran.
class Journal {
public:
    void Record(const JournalCall& call);
    void Record(const std::string& line) { Record(JournalCall(line)); }
    const std::vector<std::string>& Lines() const { return m_lines; }
    const std::vector<JournalCall>& Calls() const { return m_calls; }
    void Clear()
    {
        m_lines.clear();
        m_calls.clear();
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
    std::vector<std::string> m_lines;  // m_calls rendered with FloatBits
    std::vector<JournalCall> m_calls;
    std::map<size_t, std::string> m_faultNotes;
    std::vector<Event> m_events;
};

// Exact renderings used in journal lines: a float as its 32-bit pattern.
std::string FloatBits(float value);
std::string VectorBits(const Vector3& v);
std::string MatrixBits(const Matrix4& m);
std::string Quoted(const wchar_t* text);
std::string Narrow(const wchar_t* text);
