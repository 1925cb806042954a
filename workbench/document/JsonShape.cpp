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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool InNumber(char c) { return IsDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int HexValue(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

[[noreturn]] void NotJson(const std::string& what, std::size_t at)
{
    Refuse("", "not JSON: " + what + " at byte " + std::to_string(at));
}

// A string from its opening quote at `at`: escapes as JSON has them (a
// high surrogate followed by a low one), no control characters, and UTF-8
// as RFC 3629 has it (no overlong forms, no surrogates, nothing beyond
// U+10FFFF). Returns the byte after its closing quote.
std::size_t ScanString(const std::string& text, std::size_t at)
{
    const std::size_t size = text.size();
    const auto byte = [&](std::size_t i) { return i < size ? static_cast<unsigned char>(text[i]) : 0x100u; };
    const auto hex4 = [&](std::size_t i) {
        int value = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int digit = i + k < size ? HexValue(text[i + k]) : -1;
            if (digit < 0)
                NotJson("a \\u escape without four hex digits", i + k);
            value = value * 16 + digit;
        }
        return value;
    };
    // Bytes that stand for themselves in a string: printable ASCII but the
    // quote and the backslash. Runs of them are passed over in a tight loop.
    static const std::array<bool, 256> kPlain = [] {
        std::array<bool, 256> plain{};
        for (int b = 0x20; b < 0x80; ++b)
            plain[b] = b != '"' && b != '\\';
        return plain;
    }();
    std::size_t i = at + 1;
    for (;;) {
        while (i < size && kPlain[static_cast<unsigned char>(text[i])])
            ++i;
        const unsigned c = byte(i);
        if (c == 0x100u)
            NotJson("a string that is not closed, from byte " + std::to_string(at) + ",", size);
        if (c == '"')
            return i + 1;
        if (c < 0x20)
            NotJson("a control character in a string", i);
        if (c == '\\') {
            const unsigned e = byte(i + 1);
            if (e == 'u') {
                const int unit = hex4(i + 2);
                i += 6;
                if (unit >= 0xDC00 && unit <= 0xDFFF)
                    NotJson("a low surrogate escape without a high one before it", i - 6);
                if (unit >= 0xD800 && unit <= 0xDBFF) {
                    if (byte(i) != '\\' || byte(i + 1) != 'u')
                        NotJson("a high surrogate escape without a low one after it", i - 6);
                    const int low = hex4(i + 2);
                    if (low < 0xDC00 || low > 0xDFFF)
                        NotJson("a high surrogate escape without a low one after it", i - 6);
                    i += 6;
                }
                continue;
            }
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                NotJson("an escape that JSON does not have", i);
            i += 2;
            continue;
        }
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The lead byte gives the sequence's length and its second byte's range.
        unsigned low = 0x80, high = 0xBF;
        std::size_t length = 0;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
        else
            NotJson("a byte that is not UTF-8", i);
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned next = byte(i + k);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                NotJson("a byte that is not UTF-8", i + k);
        }
        i += length;
    }
}

// A number from `at` as JSON writes it: -? (0 | [1-9][0-9]*) (. [0-9]+)?
// ([eE] [+-]? [0-9]+)?. `end` is where its characters end.
void CheckNumber(const std::string& text, std::size_t at, std::size_t end)
{
    std::size_t i = at;
    const auto digits = [&]() {
        const std::size_t first = i;
        while (i < end && IsDigit(text[i]))
            ++i;
        if (i == first)
            NotJson("a syntax error", i);
    };
    if (text[i] == '-')
        ++i;
    if (i < end && text[i] == '0')
        ++i;
    else
        digits();
    if (i < end && text[i] == '.') {
        ++i;
        digits();
    }
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-'))
            ++i;
        digits();
    }
    if (i != end)
        NotJson("a syntax error", i);
}

// The literal `word` at `at`, or refusal at its first wrong byte.
std::size_t CheckLiteral(const std::string& text, std::size_t at, const char* word)
{
    std::size_t i = at;
    for (const char* c = word; *c; ++c, ++i)
        if (i >= text.size() || text[i] != *c)
            NotJson("a syntax error", i);
    return i;
}

// What may come next.
enum class Expect { Value, ValueOrClose, Key, KeyOrClose, Colon, CommaOrClose, End };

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
    Expect expect = Expect::Value;
    const auto countValue = [&](std::size_t at) {
        if (++values > kMaxJsonValues)
            Refuse("", "JSON holds more than the limit of " + std::to_string(kMaxJsonValues) + " values (at byte " +
                           std::to_string(at) + ")");
    };
    // After a value: the end of the text at the top, else a comma or the close.
    const auto afterValue = [&]() { expect = depth == 0 ? Expect::End : Expect::CommaOrClose; };
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // a UTF-8 byte order mark, as the parser skips it
    for (;;) {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        if (at == text.size()) {
            if (expect != Expect::End)
                NotJson("a syntax error", at);
            return;
        }
        const char c = text[at];
        Level* level = depth > 0 ? &levels[depth - 1] : nullptr;
        switch (expect) {
        case Expect::End:
            NotJson("a syntax error", at);
        case Expect::Colon:
            if (c != ':')
                NotJson("a syntax error", at);
            expect = Expect::Value;
            ++at;
            continue;
        case Expect::CommaOrClose:
            if (c == ',') {
                countValue(at);
                ++level->index;
                level->keyStart = kNoKey;
                expect = level->object ? Expect::Key : Expect::Value;
                ++at;
                continue;
            }
            if (c != (level->object ? '}' : ']'))
                NotJson("a syntax error", at);
            --depth;
            ++at;
            afterValue();
            continue;
        case Expect::Key:
        case Expect::KeyOrClose:
            if (c == '}' && expect == Expect::KeyOrClose) {
                --depth;
                ++at;
                afterValue();
                continue;
            }
            if (c != '"')
                NotJson("a syntax error", at);
            {
                const std::size_t end = ScanString(text, at);
                level->keyStart = at;
                level->keyBytes = end - at;
                at = end;
            }
            expect = Expect::Colon;
            continue;
        case Expect::Value:
        case Expect::ValueOrClose:
            break;
        }
        if (c == ']' && expect == Expect::ValueOrClose) {
            --depth;
            ++at;
            afterValue();
        } else if (c == '[' || c == '{') {
            countValue(at);
            if (depth == kMaxJsonDepth)
                Refuse("", "JSON nested deeper than the limit of " + std::to_string(kMaxJsonDepth) +
                               " levels at byte " + std::to_string(at));
            levels[depth++] = Level{c == '{'};
            expect = c == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
            ++at;
        } else if (c == '"') {
            at = ScanString(text, at);
            afterValue();
        } else if (c == '-' || IsDigit(c)) {
            // The parser converts a number in time that grows with the
            // square of its length: a long one is refused before.
            std::size_t end = at;
            while (end < text.size() && InNumber(text[end]))
                ++end;
            if (end - at > kMaxJsonNumberChars)
                Refuse(PointerOf(text, levels.data(), depth),
                       "a number of " + std::to_string(end - at) + " characters, longer than the limit of " +
                           std::to_string(kMaxJsonNumberChars));
            CheckNumber(text, at, end);
            at = end;
            afterValue();
        } else if (c == 't' || c == 'f' || c == 'n') {
            at = CheckLiteral(text, at, c == 't' ? "true" : c == 'f' ? "false" : "null");
            afterValue();
        } else {
            NotJson("a syntax error", at);
        }
    }
}
