#include "JsonShape.h"

#include <algorithm>
#include <array>

#include "DocumentJson.h"
#include "DocumentLimits.h"
#include "Text.h"

namespace {
constexpr std::size_t kShownKeyBytes = 64;    // a longer key is cut in a message
constexpr std::size_t kEscapeChars = 6;       // "\u00e9": the most text one byte of a key takes
constexpr std::size_t kEscapePairChars = 12;  // "\ud83d\ude00", which a cut may split
constexpr std::size_t kNoKey = SIZE_MAX;

bool StartsNumber(char c) { return c == '-' || (c >= '0' && c <= '9'); }

bool InNumber(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

// An open array or object, and where the scan is inside it: an array's
// current index, an object's current key as it stands in the text (with its
// quotes, still escaped), so that nothing is copied until a refusal.
struct Level {
    bool object = false;
    std::size_t index = 0;
    std::size_t keyStart = kNoKey, keyBytes = 0;
};

// A key as a JSON pointer token: unescaped, '~' and '/' written ~0 and ~1,
// printable, and cut to kShownKeyBytes. Only as much of the text is
// unescaped (by the parser) as a message shows, ended where it parses: the
// cut may split an escape.
std::string PointerToken(const std::string& text, const Level& level)
{
    if (level.keyStart == kNoKey)
        return "?";  // a value without its key: not JSON, which the parser says
    const std::size_t inner = level.keyBytes - 2;  // without the quotes
    const std::size_t taken = std::min(inner, kShownKeyBytes * kEscapeChars);
    std::string name = text.substr(level.keyStart + 1, taken);  // as written, when it does not parse
    for (std::size_t back = 0; back <= std::min(taken, kEscapePairChars); ++back) {
        const Json key = Json::parse("\"" + text.substr(level.keyStart + 1, taken - back) + "\"", nullptr, false);
        if (key.is_string()) {
            name = key.get<std::string>();
            break;
        }
    }
    bool cut = taken < inner;
    if (name.size() > kShownKeyBytes) {
        std::size_t end = kShownKeyBytes;
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80)
            --end;  // not inside a UTF-8 sequence
        name.resize(end);
        cut = true;
    }
    std::string token;
    for (char c : name)
        token += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return PrintableText(token) + (cut ? "..." : "");
}

std::string PointerOf(const std::string& text, const Level* levels, int depth)
{
    std::string pointer;
    for (int i = 0; i < depth; ++i)
        pointer = At(pointer, levels[i].object ? PointerToken(text, levels[i]) : std::to_string(levels[i].index));
    return pointer;
}
}  // namespace

void CheckJsonShape(const std::string& text)
{
    std::array<Level, kMaxJsonDepth> levels;
    int depth = 0;
    std::size_t values = 1;
    bool inString = false, escaped = false, expectKey = false;
    std::size_t stringStart = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
                if (expectKey && depth > 0) {
                    levels[depth - 1].keyStart = stringStart;
                    levels[depth - 1].keyBytes = at + 1 - stringStart;
                    expectKey = false;
                }
            }
            continue;
        }
        if (c == '"') {
            inString = true;
            stringStart = at;
        } else if (c == '[' || c == '{') {
            ++values;
            if (depth == kMaxJsonDepth)
                Refuse("", "JSON nested deeper than the limit of " + std::to_string(kMaxJsonDepth) +
                               " levels at byte " + std::to_string(at));
            levels[depth++] = Level{c == '{'};
            expectKey = c == '{';
        } else if (c == ']' || c == '}') {
            depth -= depth > 0 ? 1 : 0;
            expectKey = false;
        } else if (c == ',') {
            ++values;
            if (depth > 0) {
                Level& level = levels[depth - 1];
                ++level.index;
                level.keyStart = kNoKey;
                expectKey = level.object;
            }
        } else if (StartsNumber(c)) {
            // The parser converts a number in time that grows with the
            // square of its length: a long one is refused before.
            std::size_t end = at;
            while (end < text.size() && InNumber(text[end]))
                ++end;
            if (end - at > kMaxJsonNumberChars)
                Refuse(PointerOf(text, levels.data(), depth),
                       "a number of " + std::to_string(end - at) + " characters, longer than the limit of " +
                           std::to_string(kMaxJsonNumberChars));
            at = end - 1;
        }
        if (values > kMaxJsonValues)
            Refuse("", "JSON holds more than the limit of " + std::to_string(kMaxJsonValues) + " values (at byte " +
                           std::to_string(at) + ")");
    }
}
