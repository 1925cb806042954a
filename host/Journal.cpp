#include "Journal.h"

#include <cstdio>
#include <cstring>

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
    m_events.push_back({call, result, firstLine, m_lines.size()});
}

std::string FloatBits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    char text[9];
    std::snprintf(text, sizeof(text), "%08X", static_cast<unsigned>(bits));
    return text;
}

std::string VectorBits(const Vector3& v)
{
    return "(" + FloatBits(v.x) + "," + FloatBits(v.y) + "," + FloatBits(v.z) + ")";
}

std::string MatrixBits(const Matrix4& m)
{
    std::string text = "[";
    for (int i = 0; i < 16; ++i) {
        if (i)
            text += ' ';
        text += FloatBits(m.m[i]);
    }
    return text + "]";
}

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
