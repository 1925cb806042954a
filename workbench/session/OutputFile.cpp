#include "OutputFile.h"

#include <windows.h>

#include <algorithm>

#include "Failure.h"
#include "FilePaths.h"
#include "Text.h"

namespace {
constexpr DWORD kLargestWrite = 1u << 20;
// Temporary and backup files alike: "wb~" and a number, in the target's folder.
constexpr const wchar_t* kTemporaryPrefix = L"wb~";

std::string Reason(DWORD error) { return ErrorText(HRESULT_FROM_WIN32(error)); }

std::string CannotWrite(FileKind kind, const std::wstring& path, DWORD error)
{
    return std::string("cannot write the ") + FileKindName(kind) + " file '" + Utf8(path) + "': " + Reason(error);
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

// A new, empty file of a name of its own in the target's folder, or the
// system's reason why there is none.
DWORD ReserveName(const std::wstring& target, std::wstring& name)
{
    const std::wstring folder = FolderOf(target);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return ERROR_PATH_NOT_FOUND;  // GetTempFileNameW would only say "invalid directory name"
    wchar_t reserved[MAX_PATH + 1] = L"";
    if (!GetTempFileNameW(folder.c_str(), kTemporaryPrefix, 0, reserved))
        return GetLastError();
    name = reserved;
    return ERROR_SUCCESS;
}

// A new temporary file in the target's folder holding the bytes, or the
// system's reason why there is none (and no file left).
DWORD WriteTemporary(const std::wstring& target, const std::string& bytes, std::wstring& temporary)
{
    DWORD error = ReserveName(target, temporary);
    if (error != ERROR_SUCCESS)
        return error;
    HANDLE file =
        CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    error = file == INVALID_HANDLE_VALUE ? GetLastError() : WriteAndFlush(file, bytes);
    if (file != INVALID_HANDLE_VALUE && !CloseHandle(file) && error == ERROR_SUCCESS)
        error = GetLastError();
    if (error != ERROR_SUCCESS) {
        DeleteFileW(temporary.c_str());
        temporary.clear();
    }
    return error;
}

// Whether a target can be replaced now: it does not exist, or it is a
// writable file that no other program holds open against deletion. `exists`
// tells which.
DWORD Replaceable(const std::wstring& target, bool& exists)
{
    exists = false;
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
    exists = true;
    return ERROR_SUCCESS;
}

// One file on its way into place: its temporary file and, for a target that
// exists, the name reserved for its previous content.
struct Placement {
    std::wstring target;
    std::wstring temporary;
    std::wstring backup;     // empty: the target is new
    bool placed = false;     // the new file is at the target
    bool backupHeld = false;  // the backup holds the target's previous content
};

void DeleteIfNamed(const std::wstring& path)
{
    if (!path.empty())
        DeleteFileW(path.c_str());
}

// Puts the new file in place: over an existing target in one step that
// leaves its previous content at the backup name, or as a new file, which
// never replaces one that appeared since the target was checked.
DWORD PutInPlace(Placement& placement)
{
    const BOOL done = placement.backup.empty()
                          ? MoveFileExW(placement.temporary.c_str(), placement.target.c_str(), MOVEFILE_WRITE_THROUGH)
                          : ReplaceFileW(placement.target.c_str(), placement.temporary.c_str(),
                                         placement.backup.c_str(), 0, nullptr, nullptr);
    if (!done) {
        const DWORD error = GetLastError();
        // The one step can fail after moving the target to its backup.
        placement.backupHeld = error == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2;
        return error;
    }
    placement.placed = true;
    placement.backupHeld = !placement.backup.empty();
    return ERROR_SUCCESS;
}

// Gives the target its previous content back, or deletes it when it was
// new. False when that cannot be done.
bool PutBack(Placement& placement)
{
    if (placement.backupHeld) {
        if (!MoveFileExW(placement.backup.c_str(), placement.target.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return false;
        placement.backupHeld = false;
    } else if (placement.placed && !DeleteFileW(placement.target.c_str())) {
        return false;
    }
    placement.placed = false;
    return true;
}

// Deletes every temporary file not put in place and every backup name that
// holds nothing still needed.
void DeleteLeftovers(const std::vector<Placement>& placements)
{
    for (const Placement& placement : placements) {
        if (!placement.placed)
            DeleteIfNamed(placement.temporary);
        if (!placement.backupHeld)
            DeleteIfNamed(placement.backup);
    }
}

// Undoes what was done up to the file that failed (its own step, and the
// files before it), last first; the end of the failure's message: the files
// put back, and any that could not be, with where their previous content is.
std::string PutBackUpTo(size_t failed, std::vector<Placement>& placements)
{
    std::string putBack, left;
    for (size_t j = failed + 1; j-- > 0;) {
        Placement& placement = placements[j];
        if (!placement.placed && !placement.backupHeld)
            continue;  // nothing done to its target
        const std::string target = "'" + Utf8(placement.target) + "'";
        if (PutBack(placement)) {
            if (j < failed)
                putBack = target + (putBack.empty() ? "" : ", " + putBack);
        } else if (placement.backupHeld) {
            left += "; " + target + " could not be put back: its previous content is in '" +
                    Utf8(placement.backup) + "'";
        } else {
            left += "; " + target + " is new and could not be deleted";
        }
    }
    return (putBack.empty() ? "" : "; the files already written were put back as they were: " + putBack) + left;
}
}  // namespace

void RefuseSharedTargets(const std::vector<OutputTarget>& targets)
{
    const auto named = [](const OutputTarget& target) {
        return std::string(FileKindName(target.kind)) + " file '" + Utf8(target.path) + "'";
    };
    for (size_t i = 0; i < targets.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (SameFile(targets[j].path, targets[i].path))
                throw WorkbenchError{kExitUsage, "the " + named(targets[j]) + " and the " + named(targets[i]) +
                                                     " are one file: each output needs a file of its own"};
}

void OutputFiles::Add(std::wstring path, std::string bytes, FileKind kind)
{
    m_files.push_back({std::move(path), std::move(bytes), kind});
}

void OutputFiles::WriteAll() const
{
    std::vector<OutputTarget> targets;
    for (const File& file : m_files)
        targets.push_back({file.path, file.kind});
    RefuseSharedTargets(targets);

    // Every file is prepared, every target checked and every backup name
    // reserved before any is put in place.
    std::vector<Placement> placements(m_files.size());
    for (size_t i = 0; i < m_files.size(); ++i) {
        Placement& placement = placements[i];
        placement.target = m_files[i].path;
        bool exists = false;
        DWORD error = WriteTemporary(placement.target, m_files[i].bytes, placement.temporary);
        if (error == ERROR_SUCCESS)
            error = Replaceable(placement.target, exists);
        if (error == ERROR_SUCCESS && exists)
            error = ReserveName(placement.target, placement.backup);
        if (error != ERROR_SUCCESS) {
            DeleteLeftovers(placements);
            throw WorkbenchError{kExitFailure, CannotWrite(m_files[i].kind, placement.target, error)};
        }
    }

    for (size_t i = 0; i < placements.size(); ++i) {
        const DWORD error = i + 1 == m_failingNumber ? ERROR_SHARING_VIOLATION : PutInPlace(placements[i]);
        if (error != ERROR_SUCCESS) {
            const std::string undone = PutBackUpTo(i, placements);
            DeleteLeftovers(placements);
            throw WorkbenchError{kExitFailure, CannotWrite(m_files[i].kind, placements[i].target, error) + undone};
        }
    }
    for (const Placement& placement : placements)
        DeleteIfNamed(placement.backup);
}

void WriteOutputFile(const std::wstring& path, const std::string& bytes, FileKind kind)
{
    OutputFiles files;
    files.Add(path, bytes, kind);
    files.WriteAll();
}
