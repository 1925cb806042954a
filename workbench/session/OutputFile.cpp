#include "OutputFile.h"

#include <windows.h>

#include <algorithm>

#include "Failure.h"
#include "FilePaths.h"
#include "Text.h"

namespace {
constexpr DWORD kLargestWrite = 1u << 20;
constexpr const wchar_t* kTemporaryPrefix = L"wb~";

[[noreturn]] void Refuse(FileKind kind, const std::wstring& path, DWORD error)
{
    throw WorkbenchError{kExitFailure, std::string("cannot write the ") + FileKindName(kind) + " file '" + Utf8(path) +
                                           "': " + ErrorText(HRESULT_FROM_WIN32(error))};
}

// Writes every byte and flushes them to disk; the last error, or
// ERROR_SUCCESS.
DWORD WriteAndFlush(HANDLE file, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kLargestWrite));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
            const DWORD error = GetLastError();
            return error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error;  // nothing written, and no reason given
        }
        done += written;
    }
    return FlushFileBuffers(file) ? ERROR_SUCCESS : GetLastError();
}

// A new temporary file in the target's folder holding the bytes, or the
// system's reason why there is none (and no file left).
DWORD WriteTemporary(const std::wstring& target, const std::string& bytes, std::wstring& temporary)
{
    const std::wstring folder = FolderOf(target);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_PATH_NOT_FOUND;  // GetTempFileNameW would only say "invalid directory name"
    wchar_t name[MAX_PATH + 1] = L"";
    if (!GetTempFileNameW(folder.c_str(), kTemporaryPrefix, 0, name))
        return GetLastError();
    temporary = name;
    HANDLE file = CreateFileW(name, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = file == INVALID_HANDLE_VALUE ? GetLastError() : WriteAndFlush(file, bytes);
    if (file != INVALID_HANDLE_VALUE && !CloseHandle(file) && error == ERROR_SUCCESS)
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(name);
        temporary.clear();
    }
    return error;
}

// Whether a target can be replaced now: it does not exist, or it is a
// writable file that no other program holds open against deletion.
DWORD Replaceable(const std::wstring& target)
{
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
    }
    if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
        return ERROR_ACCESS_DENIED;
    HANDLE file = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(file);
    return ERROR_SUCCESS;
}

// Deletes the temporary files not yet moved into place.
void DeleteAll(const std::vector<std::wstring>& temporaries, size_t from)
{
    for (size_t i = from; i < temporaries.size(); ++i)
        if (!temporaries[i].empty())
            DeleteFileW(temporaries[i].c_str());
}
}  // namespace

void OutputFiles::Add(std::wstring path, std::string bytes, FileKind kind)
{
    m_files.push_back({std::move(path), std::move(bytes), kind});
}

void OutputFiles::WriteAll() const
{
    // Every file is prepared, and every target checked, before any is replaced.
    std::vector<std::wstring> temporaries(m_files.size());
    for (size_t i = 0; i < m_files.size(); ++i) {
        DWORD error = WriteTemporary(m_files[i].path, m_files[i].bytes, temporaries[i]);
        if (error == ERROR_SUCCESS)
            error = Replaceable(m_files[i].path);
        if (error != ERROR_SUCCESS) {
            DeleteAll(temporaries, 0);
            Refuse(m_files[i].kind, m_files[i].path, error);
        }
    }
    for (size_t i = 0; i < m_files.size(); ++i) {
        if (!MoveFileExW(temporaries[i].c_str(), m_files[i].path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            DeleteAll(temporaries, i);
            Refuse(m_files[i].kind, m_files[i].path, error);
        }
    }
}

void WriteOutputFile(const std::wstring& path, const std::string& bytes, FileKind kind)
{
    OutputFiles files;
    files.Add(path, bytes, kind);
    files.WriteAll();
}
