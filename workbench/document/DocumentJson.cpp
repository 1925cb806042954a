/*
 * Implements the reader's guarded reads. Each one checks a JSON value's type or range and, on
 * failure, throws DocumentRefusal through Refuse with the place prefixed. Places are built with
 * At, which joins pieces with "/": At(At("nodes", 7), "children") gives "nodes/7/children".
 */
#include "DocumentJson.h"

#include <cmath>

#include "Text.h"

void Refuse(const std::string& where, const std::string& what)
{
    throw DocumentRefusal{where.empty() ? what : where + ": " + what};
}

// With an empty place the key stands alone: At("", "nodes") is "nodes".
std::string At(const std::string& where, const std::string& key) { return where.empty() ? key : where + "/" + key; }

std::string At(const std::string& where, std::size_t index) { return At(where, std::to_string(index)); }

const Json* Member(const Json& object, const char* key)
{
    // nlohmann's find returns end() for a value that is not an object, so Member on an array or
    // number gives null rather than throwing.
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

void RequireObject(const Json& value, const std::string& where)
{
    if (!value.is_object())
        Refuse(where, "not an object");
}

void RequireArray(const Json& value, const std::string& where, std::size_t maxItems, const char* items)
{
    if (!value.is_array())
        Refuse(where, "not an array");
    if (value.size() > maxItems)
        Refuse(where, std::to_string(value.size()) + " " + items + ", more than the limit of " +
                          std::to_string(maxItems));
}

std::uint64_t WholeAt(const Json& value, std::uint64_t max, const std::string& where)
{
    // is_number_unsigned refuses negative numbers and anything nlohmann parsed as a float, so 2.0
    // is refused even though it is whole.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > max)
        Refuse(where, "not a whole number from 0 to " + std::to_string(max));
    return value.get<std::uint64_t>();
}

std::size_t IndexAt(const Json& value, std::size_t count, const std::string& where, const char* kind)
{
    if (!value.is_number_unsigned())
        Refuse(where, std::string("not a ") + kind + " index (a whole number from 0)");
    const std::uint64_t index = value.get<std::uint64_t>();
    // The index must be strictly below count: with count 0 every index is refused, and an index
    // equal to count is refused too.
    if (index >= count)
        Refuse(where, std::string(kind) + " " + std::to_string(index) + " does not exist");
    return static_cast<std::size_t>(index);
}

float FloatAt(const Json& value, const std::string& where)
{
    if (!value.is_number())
        Refuse(where, "not a number");
    const double number = value.get<double>();
    if (!std::isfinite(number))
        Refuse(where, "not a finite number");
    // Without this check the cast below would give infinity. For example, 3.5e38 is refused, while
    // 3.4e38 passes and becomes the nearest float.
    if (std::fabs(number) >= kFloatOverflow)
        Refuse(where, ExactDecimal(number) + " is beyond the range of a 32-bit float");
    return static_cast<float>(number);
}

const std::string& StringAt(const Json& value, const std::string& where)
{
    if (!value.is_string())
        Refuse(where, "not a string");
    return value.get_ref<const std::string&>();
}
