/*
 * Builds journal lines from typed pieces. Text calls in a row merge into one piece of words, and
 * each float is a piece of its own. Render can therefore write floats in any format, while Record
 * stores each line with FloatBits. Fault notes and events refer to line positions, so they only
 * match the lines recorded since the last Clear.
 */
#include "Journal.h"

#include <cstdio>
#include <cstring>

JournalCall& JournalCall::Text(std::string words)
{
    // Merging keeps words and floats alternating: Text("a").Text("b").Float(1) makes two pieces,
    // "ab" and the float.
    if (!m_pieces.empty() && !m_pieces.back().isFloat)
        m_pieces.back().words += words;
    else
        m_pieces.push_back({std::move(words), 0.0f, false});
    return *this;
}

JournalCall& JournalCall::Float(float value)
{
    m_pieces.push_back({std::string(), value, true});
    return *this;
}

JournalCall& JournalCall::Vector(const Vector3& v)
{
    // For (1,2,3) this makes seven pieces: "(", 1, ",", 2, ",", 3, ")".
    return Text("(").Float(v.x).Text(",").Float(v.y).Text(",").Float(v.z).Text(")");
}

JournalCall& JournalCall::Matrix(const Matrix4& m)
{
    Text("[");
    for (int i = 0; i < 16; ++i) {
        if (i)
            Text(" ");
        Float(m.m[i]);
    }
    return Text("]");
}

std::string JournalCall::Render(FloatFormat format) const
{
    std::string text;
    for (const Piece& piece : m_pieces)
        text += piece.isFloat ? format(piece.value) : piece.words;
    return text;
}

void Journal::Record(const JournalCall& call)
{
    m_calls.push_back(call);
    // Both vectors grow together, so index i of Lines and of Calls is the same call.
    m_lines.push_back(call.Render(FloatBits));
}

std::vector<std::string> Journal::Matching(const std::string& prefix) const
{
    std::vector<std::string> result;
    for (const std::string& line : m_lines)
        if (line.compare(0, prefix.size(), prefix) == 0)
            result.push_back(line);
    return result;
}

void Journal::NoteFault(const std::string& description)
{
    // With no lines yet the note is dropped, and a second note on the same line replaces the
    // first.
    if (!m_lines.empty())
        m_faultNotes[m_lines.size() - 1] = description;
}

std::string Journal::FaultAt(size_t line) const
{
    auto it = m_faultNotes.find(line);
    return it == m_faultNotes.end() ? std::string() : it->second;
}

void Journal::EndEvent(size_t firstLine, const std::string& call, const std::string& result)
{
    // An event during which the tool made no host calls has firstLine equal to endLine.
    m_events.push_back({call, result, firstLine, m_lines.size()});
}

std::string FloatBits(float value)
{
    std::uint32_t bits = 0;
    // memcpy copies the float's IEEE-754 bit pattern into an integer: 1.0f becomes 3F800000.
    std::memcpy(&bits, &value, sizeof(bits));
    char text[9];
    // Eight hex digits plus the terminator fill the 9-byte buffer exactly.
    std::snprintf(text, sizeof(text), "%08X", static_cast<unsigned>(bits));
    return text;
}

std::string VectorBits(const Vector3& v) { return JournalCall().Vector(v).Render(FloatBits); }

std::string MatrixBits(const Matrix4& m) { return JournalCall().Matrix(m).Render(FloatBits); }

std::string Narrow(const wchar_t* text)
{
    if (!text)
        return "(null)";
    std::string result;
    for (; *text; ++text)
        result += (*text >= 0x20 && *text < 0x7F) ? static_cast<char>(*text) : '?';
    return result;
}

std::string Quoted(const wchar_t* text)
{
    return text ? "\"" + Narrow(text) + "\"" : "(null)";
}
