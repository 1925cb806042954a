/*
 * Converts between bytes and standard base64 text, which uses the + and / digits and = padding.
 * EncodeBase64 writes four digits for each group of up to three bytes. DecodeBase64 reverses this
 * from a given start and stops at the first character that Base64DigitValue does not accept as a
 * digit.
 */
#include "Base64.h"

#include <cstdint>

namespace {
const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Each digit carries 6 bits; the mask picks out one digit's worth from a group.
constexpr int kBitsPerDigit = 6, kDigitMask = 63;
}  // namespace

int Base64DigitValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    return c == '+' ? 62 : c == '/' ? 63 : -1;
}

std::string EncodeBase64(const std::string& bytes)
{
    std::string text;
    // Four characters per started group of three bytes, so 4 bytes take 8 characters.
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Up to three bytes fill a 24-bit group, first byte highest; bytes past the end stay zero.
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size())
            group |= static_cast<unsigned char>(bytes[i + 2]);
        text += kDigits[(group >> 18) & kDigitMask];
        text += kDigits[(group >> 12) & kDigitMask];
        // A short final group is padded with =: the single byte 0x4D gives TQ==.
        text += i + 1 < bytes.size() ? kDigits[(group >> kBitsPerDigit) & kDigitMask] : '=';
        text += i + 2 < bytes.size() ? kDigits[group & kDigitMask] : '=';
    }
    return text;
}

std::string DecodeBase64(const std::string& text, std::size_t from)
{
    std::string bytes;
    // from is the index of the first base64 digit; the reserve is only a size hint.
    bytes.reserve((text.size() - from) / 4 * 3);
    std::uint32_t group = 0;
    int bits = 0;
    for (std::size_t at = from; at < text.size(); ++at) {
        const int digit = Base64DigitValue(static_cast<unsigned char>(text[at]));
        if (digit < 0)
            break;  // the padding
        // Older bits shift past the top of the 32-bit group, which never holds more than 13 bits
        // still waiting to be emitted.
        group = (group << kBitsPerDigit) | static_cast<std::uint32_t>(digit);
        bits += kBitsPerDigit;
        // Once 8 bits are waiting, the top 8 of them form the next byte; leftover bits short of a
        // byte, such as the zero bits before padding, are dropped.
        if (bits >= 8) {
            bits -= 8;
            bytes += static_cast<char>((group >> bits) & 0xFF);
        }
    }
    return bytes;
}
