#pragma once

#include <string>

// A journal line made readable: the host journals floats as their exact
// 32-bit patterns (8 hex digits inside parentheses or brackets); here each
// becomes the shortest decimal that reads back as the same float, so nothing
// is lost. Every other part of the line is kept as it is.
std::string ReadableJournalLine(const std::string& line);
