#include "JsonShape.h"

#include "DocumentJson.h"
#include "DocumentLimits.h"

void CheckJsonShape(const std::string& text)
{
    int depth = 0;
    std::size_t values = 1;
    bool inString = false, escaped = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++values;
            if (++depth > kMaxJsonDepth)
                Refuse("", "JSON nested deeper than the limit of " + std::to_string(kMaxJsonDepth) +
                               " levels at byte " + std::to_string(at));
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',') {
            ++values;
        }
        if (values > kMaxJsonValues)
            Refuse("", "JSON holds more than the limit of " + std::to_string(kMaxJsonValues) + " values (at byte " +
                           std::to_string(at) + ")");
    }
}
