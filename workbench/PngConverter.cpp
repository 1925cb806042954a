#include "PngConverter.h"

#include <windows.h>

#include "Text.h"

namespace {
// Wine's own kernel32 exports these two path converters; Windows does not,
// so on Windows the lookups give null and only the search path is tried.
using UnixToDos = wchar_t* (*)(const char*);
using DosToUnix = char* (*)(const wchar_t*);

template <typename Function>
Function WineFunction(const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), name)));
}

bool Exists(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring Quoted(const std::wstring& text) { return L"\"" + text + L"\""; }

// The converter's command line, or empty when there is none.
std::wstring Command(const std::wstring& svgPath, const std::wstring& pngPath)
{
    wchar_t found[MAX_PATH];
    if (SearchPathW(nullptr, L"rsvg-convert.exe", nullptr, MAX_PATH, found, nullptr))
        return Quoted(found) + L" -o " + Quoted(pngPath) + L" " + Quoted(svgPath);

    auto toDos = WineFunction<UnixToDos>("wine_get_dos_file_name");
    auto toUnix = WineFunction<DosToUnix>("wine_get_unix_file_name");
    if (!toDos || !toUnix)
        return std::wstring();
    wchar_t* program = toDos("/usr/bin/rsvg-convert");
    if (!program)
        return std::wstring();
    std::wstring programPath = program;
    HeapFree(GetProcessHeap(), 0, program);
    if (!Exists(programPath))
        return std::wstring();

    // A Unix program is given Unix paths.
    char* svg = toUnix(svgPath.c_str());
    char* png = toUnix(pngPath.c_str());
    std::wstring command;
    if (svg && png)
        command = Quoted(programPath) + L" -o " + Quoted(Wide(png)) + L" " + Quoted(Wide(svg));
    HeapFree(GetProcessHeap(), 0, svg);
    HeapFree(GetProcessHeap(), 0, png);
    return command;
}

std::wstring FullPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH * 4];
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH * 4, full, nullptr);
    return length && length < MAX_PATH * 4 ? std::wstring(full, length) : path;
}

// The finished picture: a file whose size is above zero and has stopped
// growing. Wine hands back a Unix program's process as finished at once, so
// the file itself is watched rather than the process.
bool WaitForFile(const std::wstring& path)
{
    unsigned long long lastSize = 0;
    int steadyPolls = 0;
    for (int poll = 0; poll < 300 && steadyPolls < 3; ++poll) {
        Sleep(100);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        unsigned long long size = 0;
        if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
            size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        steadyPolls = size > 0 && size == lastSize ? steadyPolls + 1 : 0;
        lastSize = size;
    }
    return steadyPolls >= 3;
}
}  // namespace

std::string ConvertToPng(const std::wstring& svgPath, const std::wstring& pngPath)
{
    const std::wstring svg = FullPath(svgPath), png = FullPath(pngPath);
    std::wstring command = Command(svg, png);
    if (command.empty())
        return "rsvg-convert not found (Debian package librsvg2-bin)";

    DeleteFileW(png.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return "rsvg-convert could not be started: " +
               ErrorText(HRESULT_FROM_WIN32(GetLastError()));
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    if (!WaitForFile(png))
        return "rsvg-convert produced nothing";
    return std::string();
}
