#pragma once

#include <string>
#include <vector>

// One run of workbench.exe (the one beside this test program) with the given
// arguments, its output captured.
struct WorkbenchRun {
    unsigned long exitCode = 0;
    std::string out;
    std::string err;
};
WorkbenchRun RunWorkbench(const std::vector<std::wstring>& arguments);

// The folder of this test program, with the workbench and the modules the
// project builds, ending in a backslash.
std::wstring TestProgramDirectory();

// A scratch directory of this test process, made on first use.
std::wstring ScratchDirectory();
void WriteText(const std::wstring& path, const std::string& text);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
bool HasLine(const std::string& text, const std::string& line);
