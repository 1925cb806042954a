#include "JsonValue.h"

#include <cstdlib>
#include <stdexcept>

namespace {
class Parser {
public:
    explicit Parser(const std::string& text) : m_text(text) {}

    JsonValue Document()
    {
        JsonValue value = Value();
        Blanks();
        if (m_at != m_text.size())
            Fail("text after the value");
        return value;
    }

private:
    [[noreturn]] void Fail(const std::string& what)
    {
        throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(m_at));
    }

    void Blanks()
    {
        while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' ||
                                         m_text[m_at] == '\t'))
            ++m_at;
    }

    bool Take(char c)
    {
        Blanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }

    void Expect(char c)
    {
        if (!Take(c))
            Fail(std::string("expected '") + c + "'");
    }

    bool Word(const char* word)
    {
        const std::string w(word);
        if (m_text.compare(m_at, w.size(), w) != 0)
            return false;
        m_at += w.size();
        return true;
    }

    std::string String()
    {
        Expect('"');
        std::string result;
        while (m_at < m_text.size() && m_text[m_at] != '"') {
            char c = m_text[m_at++];
            if (static_cast<unsigned char>(c) < 0x20)
                Fail("control character in a string");
            if (c != '\\') {
                result += c;
                continue;
            }
            if (m_at >= m_text.size())
                Fail("unfinished escape");
            char e = m_text[m_at++];
            switch (e) {
            case '"': case '\\': case '/': result += e; break;
            case 'n': result += '\n'; break;
            case 't': result += '\t'; break;
            case 'r': result += '\r'; break;
            case 'b': result += '\b'; break;
            case 'f': result += '\f'; break;
            case 'u': {
                if (m_at + 4 > m_text.size())
                    Fail("short \\u escape");
                unsigned code = static_cast<unsigned>(std::strtoul(m_text.substr(m_at, 4).c_str(), nullptr, 16));
                m_at += 4;
                if (code >= 0x100)
                    Fail("\\u escape beyond Latin-1");
                result += static_cast<char>(code);
                break;
            }
            default: Fail("unknown escape");
            }
        }
        if (m_at >= m_text.size())
            Fail("unfinished string");
        ++m_at;
        return result;
    }

    JsonValue Value()
    {
        Blanks();
        if (m_at >= m_text.size())
            Fail("missing value");
        JsonValue value;
        const char c = m_text[m_at];
        if (c == '{') {
            value.kind = JsonValue::kObject;
            ++m_at;
            if (Take('}'))
                return value;
            do {
                Blanks();
                std::string key = String();
                Expect(':');
                value.members.emplace_back(key, Value());
            } while (Take(','));
            Expect('}');
        } else if (c == '[') {
            value.kind = JsonValue::kArray;
            ++m_at;
            if (Take(']'))
                return value;
            do
                value.items.push_back(Value());
            while (Take(','));
            Expect(']');
        } else if (c == '"') {
            value.kind = JsonValue::kString;
            value.text = String();
        } else if (Word("true") || Word("false")) {
            value.kind = JsonValue::kBool;
            value.boolean = m_text[m_at - 1] == 'e' && m_text[m_at - 2] == 'u';
        } else if (Word("null")) {
            value.kind = JsonValue::kNull;
        } else {
            // -? int frac? exp?
            const size_t start = m_at;
            auto digits = [&] {
                size_t from = m_at;
                while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
                    ++m_at;
                return m_at > from;
            };
            if (m_text[m_at] == '-')
                ++m_at;
            if (!digits())
                Fail("not a value");
            if (m_at < m_text.size() && m_text[m_at] == '.') {
                ++m_at;
                if (!digits())
                    Fail("no digits after the point");
            }
            if (m_at < m_text.size() && (m_text[m_at] == 'e' || m_text[m_at] == 'E')) {
                ++m_at;
                if (m_at < m_text.size() && (m_text[m_at] == '+' || m_text[m_at] == '-'))
                    ++m_at;
                if (!digits())
                    Fail("no digits in the exponent");
            }
            value.kind = JsonValue::kNumber;
            value.text = m_text.substr(start, m_at - start);
        }
        return value;
    }

    const std::string& m_text;
    size_t m_at = 0;
};
}  // namespace

double JsonValue::Number() const
{
    if (kind != kNumber)
        throw std::runtime_error("JSON: not a number");
    return std::strtod(text.c_str(), nullptr);
}

float JsonValue::Float() const
{
    if (kind != kNumber)
        throw std::runtime_error("JSON: not a number");
    return std::strtof(text.c_str(), nullptr);
}

const JsonValue* JsonValue::Find(const std::string& key) const
{
    for (const auto& member : members)
        if (member.first == key)
            return &member.second;
    return nullptr;
}

const JsonValue& JsonValue::operator[](const std::string& key) const
{
    const JsonValue* found = Find(key);
    if (!found)
        throw std::runtime_error("JSON: no member '" + key + "'");
    return *found;
}

const JsonValue& JsonValue::operator[](size_t index) const
{
    if (kind != kArray || index >= items.size())
        throw std::runtime_error("JSON: no item " + std::to_string(index));
    return items[index];
}

JsonValue ParseJson(const std::string& text) { return Parser(text).Document(); }
