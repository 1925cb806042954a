/*
 * Runs workbench.exe from the test program's folder as a child process, captures its output, and
 * provides folders for test cases. RunWorkbench sends the child's stdout and stderr to files in
 * the scratch directory, waits for the child, then reads both files back. Lines and HasLine search
 * that text. ScratchDirectory creates one directory per process on its first call and keeps it in
 * a function-local static, whose destructor clears it when the program exits. CaseFolder creates a
 * subfolder there, or beside the program, and empties it when constructed.
 */
#include "WorkbenchRun.h"

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

std::wstring TestProgramDirectory()
{
    wchar_t path[MAX_PATH * 4];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    std::wstring own(path, length);
    // If the path has no separator, npos + 1 wraps to 0 and the result is an empty string.
    return own.substr(0, own.find_last_of(L"\\/") + 1);
}

namespace {

std::wstring Quoted(const std::wstring& argument) { return L"\"" + argument + L"\""; }

// An inheritable file the child writes one of its streams to.
HANDLE OutputFile(const std::wstring& path)
{
    // The TRUE makes the handle inheritable. CreateProcessW is called with handle inheritance on,
    // so the child can write to these files.
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

std::string ReadText(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Removes the scratch directory and its files when the test program ends.
struct Scratch {
    std::wstring directory;
    ~Scratch()
    {
        if (directory.empty())
            return;
        WIN32_FIND_DATAW found;
        // Only files are deleted here. RemoveDirectoryW below succeeds only if every CaseFolder in
        // the scratch directory has already removed itself.
        HANDLE search = FindFirstFileW((directory + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do
                DeleteFileW((directory + L"\\" + found.cFileName).c_str());
            while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(directory.c_str());
    }
};
}  // namespace

std::wstring ScratchDirectory()
{
    static Scratch scratch;
    std::wstring& directory = scratch.directory;
    if (directory.empty()) {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // The process id keeps test programs that run at the same time from sharing a directory.
        directory = std::wstring(temp) + L"tarsiven-workbench-tests-" + std::to_wstring(GetCurrentProcessId());
        CreateDirectoryW(directory.c_str(), nullptr);
    }
    return directory;
}

CaseFolder::CaseFolder(const std::wstring& name, Place place)
    : m_path((place == kScratch ? ScratchDirectory() + L"\\" : TestProgramDirectory()) + name), m_place(place)
{
    CreateDirectoryW(m_path.c_str(), nullptr);
    // Clears anything left from an earlier run, such as a kept folder.
    Empty();
}

CaseFolder::~CaseFolder()
{
    if (m_place == kKeptForTheValidator)
        return;
    Empty();
    RemoveDirectoryW(m_path.c_str());
}

void CaseFolder::Empty() const
{
    for (const std::wstring& name : Names()) {
        const std::wstring path = m_path + L"\\" + name;
        // Clears a read-only attribute that would block deletion. A name that is not a file is
        // tried as a directory, which is removed only if it is empty.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(path.c_str()))
            RemoveDirectoryW(path.c_str());
    }
}

std::vector<std::wstring> CaseFolder::Names() const
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((m_path + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do
        if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..")
            names.push_back(found.cFileName);
    while (FindNextFileW(search, &found));
    FindClose(search);
    // Sorting makes the order independent of how the file system lists entries, so tests can
    // compare the vectors directly.
    std::sort(names.begin(), names.end());
    return names;
}

void WriteText(const std::wstring& path, const std::string& text)
{
    std::ofstream file(path.c_str(), std::ios::binary);
    file << text;
}

WorkbenchRun RunWorkbench(const std::vector<std::wstring>& arguments)
{
    // Every run reuses these two files. CREATE_ALWAYS truncates them, so each run reads only its
    // own output.
    const std::wstring outPath = ScratchDirectory() + L"\\stdout.txt", errPath = ScratchDirectory() + L"\\stderr.txt";
    HANDLE out = OutputFile(outPath), err = OutputFile(errPath);

    std::wstring command = Quoted(TestProgramDirectory() + L"workbench.exe");
    for (const std::wstring& argument : arguments)
        command += L" " + Quoted(argument);

    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    WorkbenchRun run;
    // Keeps this value if CreateProcessW fails, so a failed launch never looks like exit code 0.
    run.exitCode = 0xDEAD;
    // The command line is passed as a writable buffer because CreateProcessW may modify it.
    if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        // Waits at most two minutes. If the child is still running, GetExitCodeProcess reports
        // STILL_ACTIVE (259).
        WaitForSingleObject(process.hProcess, 120000);
        GetExitCodeProcess(process.hProcess, &run.exitCode);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    run.out = ReadText(outPath);
    run.err = ReadText(errPath);
    return run;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    // getline removes the '\n' but keeps any '\r'. A final line without a line end is still
    // included, and empty text gives no lines.
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

bool HasLine(const std::string& text, const std::string& line)
{
    for (const std::string& candidate : Lines(text))
        if (candidate == line)
            return true;
    return false;
}
