#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

// What the document reader shares: its refusal, and guarded reads of the
// JSON that refuse the document, saying where, when a value is not what it
// must be. Places are JSON pointers without their leading slash
// ("nodes/7/children/2").

using Json = nlohmann::json;

// Thrown inside the reader only; ReadDocumentBytes turns it into its reason.
struct DocumentRefusal {
    std::string reason;
};
// Refuses with "<where>: <what>" (just <what> when `where` is empty).
[[noreturn]] void Refuse(const std::string& where, const std::string& what);

std::string At(const std::string& where, const std::string& key);
std::string At(const std::string& where, std::size_t index);

// A member of an object, or null when it has none.
const Json* Member(const Json& object, const char* key);

void RequireObject(const Json& value, const std::string& where);
// An array of at most `maxItems` items (refused naming the limit).
void RequireArray(const Json& value, const std::string& where, std::size_t maxItems, const char* items);

// An index into a list of `count` things called `kind` ("node"): a whole
// number from 0 that names one of them.
std::size_t IndexAt(const Json& value, std::size_t count, const std::string& where, const char* kind);
// A whole number from 0 to `max`.
std::uint64_t WholeAt(const Json& value, std::uint64_t max, const std::string& where);
// From 2^128 - 2^103 on, a double rounds to a float infinity.
constexpr double kFloatOverflow = 0x1.ffffffp127;

// A number that a 32-bit float holds (JSON has no NaN or infinity; a number
// too large for a double never gets past the parser).
float FloatAt(const Json& value, const std::string& where);
const std::string& StringAt(const Json& value, const std::string& where);
