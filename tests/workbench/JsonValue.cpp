/*
 * Parses JSON text into JsonValue trees through nlohmann's event-driven parser, then reads
 * numbers, members and items back out of them. ParseJson feeds a Builder: each scalar event
 * becomes a finished value handed to Add, while a start event pushes an empty array or object onto
 * a stack that the matching end event pops and hands to Add in turn. Keys wait on their own stack
 * until their value completes. The accessors throw std::runtime_error for a wrong kind, a missing
 * key or an index out of range.
 */
#include "JsonValue.h"

#include <cstdlib>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {
using Json = nlohmann::json;

// Builds JsonValue trees from nlohmann's parser events, keeping each
// number's text as written and each object's members in file order.
class Builder : public nlohmann::json_sax<Json> {
public:
    // Set by the Add made while no container is open, which for valid JSON is the whole document.
    JsonValue root;

    bool null() override { return Add(JsonValue{}); }
    bool boolean(bool value) override
    {
        JsonValue v;
        v.kind = JsonValue::kBool;
        v.boolean = value;
        return Add(std::move(v));
    }
    // A whole number's text is its digits (JSON allows no others), and a
    // float keeps the text as written. The parser reports a whole number
    // without a sign as unsigned, so a signed 0 was written "-0".
    bool number_integer(number_integer_t value) override { return Number(value == 0 ? "-0" : std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return Number(std::to_string(value)); }
    bool number_float(number_float_t, const string_t& text) override { return Number(text); }
    bool string(string_t& text) override
    {
        JsonValue v;
        v.kind = JsonValue::kString;
        v.text = text;
        return Add(std::move(v));
    }
    // Returning false makes sax_parse stop.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(JsonValue::kObject); }
    bool key(string_t& name) override
    {
        m_keys.push_back(name);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(JsonValue::kArray); }
    bool end_array() override { return Close(); }
    // Throwing here makes ParseJson report bad text by exception, not by sax_parse's false return.
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override
    {
        throw std::runtime_error("JSON: not valid at offset " + std::to_string(position));
    }

private:
    bool Number(const std::string& text)
    {
        JsonValue v;
        v.kind = JsonValue::kNumber;
        v.text = text;
        return Add(std::move(v));
    }

    bool Open(JsonValue::Kind kind)
    {
        JsonValue v;
        v.kind = kind;
        m_open.push_back(std::move(v));
        return true;
    }
    bool Close()
    {
        // The finished container leaves the stack before Add, so Add attaches it to its parent, or
        // to root when it was outermost.
        JsonValue done = std::move(m_open.back());
        m_open.pop_back();
        return Add(std::move(done));
    }
    bool Add(JsonValue value)
    {
        if (m_open.empty()) {
            root = std::move(value);
        } else if (m_open.back().kind == JsonValue::kObject) {
            // key() pushes a name just before its value's events, so the last key is this value's;
            // in {"a":{"b":1}} both "a" and "b" are stacked until 1 takes "b" and the inner object
            // then takes "a".
            m_open.back().members.emplace_back(m_keys.back(), std::move(value));
            m_keys.pop_back();
        } else {
            m_open.back().items.push_back(std::move(value));
        }
        return true;
    }

    std::vector<JsonValue> m_open;  // the arrays and objects being read, innermost last
    // Names whose values are still being read, innermost last.
    std::vector<std::string> m_keys;
};
}  // namespace

double JsonValue::Number() const
{
    if (kind != kNumber)
        throw std::runtime_error("JSON: not a number");
    // A kept "-0" reads back as negative zero.
    return std::strtod(text.c_str(), nullptr);
}

float JsonValue::Float() const
{
    if (kind != kNumber)
        throw std::runtime_error("JSON: not a number");
    // Converting the text straight to float avoids rounding twice, once to double and again to
    // float.
    return std::strtof(text.c_str(), nullptr);
}

const JsonValue* JsonValue::Find(const std::string& key) const
{
    // A linear scan in file order, so with duplicate keys the first one wins; a non-object has no
    // members and gets nullptr.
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

JsonValue ParseJson(const std::string& text)
{
    Builder builder;
    Json::sax_parse(text, &builder);
    return std::move(builder.root);
}
