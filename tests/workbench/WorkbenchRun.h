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

// A folder of its own for one case, in the scratch directory, emptied and
// removed at the end; or, kept for the glTF validator, beside the workbench
// (emptied at the start, left with its files at the end).
class CaseFolder {
public:
    enum Place { kScratch, kKeptForTheValidator };
    explicit CaseFolder(const std::wstring& name, Place place = kScratch);
    ~CaseFolder();
    CaseFolder(const CaseFolder&) = delete;
    CaseFolder& operator=(const CaseFolder&) = delete;
    std::wstring operator/(const wchar_t* name) const { return m_path + L"\\" + name; }

    // The names of what the folder holds, sorted.
    std::vector<std::wstring> Names() const;

private:
    void Empty() const;
    std::wstring m_path;
    Place m_place;
};
void WriteText(const std::wstring& path, const std::string& text);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
bool HasLine(const std::string& text, const std::string& line);
