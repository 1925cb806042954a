#pragma once

#include <string>

// Base64 as data: URIs carry bytes (RFC 4648, with padding).
std::string EncodeBase64(const std::string& bytes);
// A base64 digit's value (0 to 63), or -1 for any other character.
int Base64DigitValue(unsigned char c);
// Decodes text that is base64 (Base64Bytes in BufferSources.h checks that).
std::string DecodeBase64(const std::string& text, std::size_t from);
