#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "DocumentJson.h"

// Builds a JSON value from the parser's events (nlohmann's public SAX
// interface), and keeps where and why the text stops being JSON, so that
// the text is parsed once whether it is JSON or not.
class JsonBuilder : public nlohmann::json_sax<Json> {
public:
    explicit JsonBuilder(Json& root) : m_root(root) {}

    bool null() override { return Add(nullptr); }
    bool boolean(bool value) override { return Add(value); }
    bool number_integer(number_integer_t value) override { return Add(value); }
    bool number_unsigned(number_unsigned_t value) override { return Add(value); }
    bool number_float(number_float_t value, const string_t&) override { return Add(value); }
    bool string(string_t& value) override { return Add(std::move(value)); }
    bool binary(binary_t& value) override { return Add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) override;
    bool key(string_t& name) override;
    bool end_object() override;
    bool start_array(std::size_t) override;
    bool end_array() override;
    bool parse_error(std::size_t position, const std::string&, const Json::exception& error) override;

    std::size_t errorByte = 0;  // where the text stops being JSON
    int errorId = 0;            // nlohmann's id of the error, 0 for none

private:
    // Puts a value where the text has it: the root, the next item of the
    // open array, or the open object's member under the last key. Returns
    // where it was put.
    Json* Place(Json value);
    bool Add(Json value)
    {
        Place(std::move(value));
        return true;
    }

    Json& m_root;
    std::vector<Json*> m_open;  // the arrays and objects being filled, innermost last
    Json* m_member = nullptr;   // the open object's slot for its next value
};
