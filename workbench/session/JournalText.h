#pragma once

#include <windows.h>

#include <string>

#include "Journal.h"

// A host call made readable: each float it carried becomes the shortest
// decimal that reads back as the same float, so nothing is lost; every other
// part of the call is kept as it is.
std::string ReadableJournalCall(const JournalCall& call);

// A tool method's result as the journal shows it: "S_OK", "S_FALSE",
// "E_FAIL (0x80004005)", or the code.
std::string ResultName(HRESULT hr);

// The journal as a story, one line each, indented by two spaces: every tool
// event with its arguments and result, the host calls it made indented
// under it, and calls outside any event on their own. A call that got an
// injected fault says so after its arguments.
std::string JournalStory(const Journal& journal);
