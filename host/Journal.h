#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Matrix4.h"
#include "Vector3.h"

// Every call the substitute host receives, in order, one line each:
// "<object>.<Method>" followed by its arguments. Floats are written as their
// exact 32-bit patterns (8 hex digits), matrices as 16 such words in brackets,
// texts in double quotes.
class Journal {
public:
    void Record(const std::string& line) { m_lines.push_back(line); }
    const std::vector<std::string>& Lines() const { return m_lines; }
    void Clear() { m_lines.clear(); }

    // Lines that start with the given prefix, in order.
    std::vector<std::string> Matching(const std::string& prefix) const;

    // Whether AddRef and Release are written too (they are by default).
    bool recordReferenceCounting = true;

private:
    std::vector<std::string> m_lines;
};

// Exact renderings used in journal lines.
std::string FloatBits(float value);
std::string VectorBits(const Vector3& v);
std::string MatrixBits(const Matrix4& m);
std::string Quoted(const wchar_t* text);
std::string Narrow(const wchar_t* text);
