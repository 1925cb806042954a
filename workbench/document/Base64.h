#pragma once

#include <string>

// Base64 as data: URIs carry bytes (RFC 4648, with padding).
std::string EncodeBase64(const std::string& bytes);
// Decodes text that is base64 (Base64Bytes in BufferSources.h checks that).
std::string DecodeBase64(const std::string& text, std::size_t from);
