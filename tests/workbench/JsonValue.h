#pragma once

#include <string>
#include <utility>
#include <vector>

// JSON as the tests read it, through nlohmann's parser (Debian's
// nlohmann-json3-dev), apart from the workbench's writers. Numbers keep
// their text, so that a float can be read back exactly, and objects keep
// their members in file order.
struct JsonValue {
    enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };
    Kind kind = kNull;
    bool boolean = false;
    std::string text;  // a string's value, or a number as written
    std::vector<JsonValue> items;
    std::vector<std::pair<std::string, JsonValue>> members;

    double Number() const;
    float Float() const;  // the float nearest the written decimal
    const JsonValue* Find(const std::string& key) const;
    // Throws std::runtime_error when the member is missing.
    const JsonValue& operator[](const std::string& key) const;
    const JsonValue& operator[](size_t index) const;
    size_t size() const { return kind == kArray ? items.size() : members.size(); }
};

// Throws std::runtime_error, naming the offset, when the text is not JSON.
// Strings are UTF-8.
JsonValue ParseJson(const std::string& text);
