#pragma once

#include <string>

// Words on stdout, flushed at once: whoever watches the run
// (a person or a test driving the window) reads them as they come.
void PrintText(const std::string& text);
inline void PrintLine(const std::string& line) { PrintText(line + "\n"); }
