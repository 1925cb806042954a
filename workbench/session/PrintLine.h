#pragma once

#include <string>

// Words on stdout, flushed at once: whoever watches the run
// (a person or a test driving the window) reads them as they come.
void PrintText(const std::string& text);
inline void PrintLine(const std::string& line) { PrintText(line + "\n"); }

// A problem on stderr as one line, "workbench: <message>", after everything
// stdout holds so far: a failure, a refused file, or a remark the run goes on
// after.
void PrintProblem(const std::string& message);
