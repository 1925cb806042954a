#pragma once

#include <windows.h>

#include <string>

#include "Journal.h"

// A journal line made readable: the host journals floats as their exact
// 32-bit patterns (8 hex digits inside parentheses or brackets); here each
// becomes the shortest decimal that reads back as the same float, so nothing
// is lost. Every other part of the line is kept as it is.
std::string ReadableJournalLine(const std::string& line);

// A tool method's result as the journal shows it: "S_OK", "S_FALSE",
// "E_FAIL (0x80004005)", or the code.
std::string ResultName(HRESULT hr);

// The journal as a story, one line each, indented by two spaces: every tool
// event with its arguments and result, the host calls it made indented
// under it, and calls outside any event on their own. A call that got an
// injected fault says so after its arguments.
std::string JournalStory(const Journal& journal);
