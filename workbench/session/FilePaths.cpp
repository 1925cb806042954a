/*
 * Splits paths at either slash and compares names as the file system does, ordinal and without
 * case. FolderOf and FileNameOf cut at the last separator, and ExtensionStart takes a dot only
 * when it lies in the file's own name. SameFile makes both paths full through the platform before
 * comparing them, so relative paths and "." or ".." resolve first.
 */
#include "FilePaths.h"

#include <windows.h>

#include <vector>

namespace {
const wchar_t kSeparators[] = L"\\/";

// Names compared as the file system compares them: ordinal, case ignored.
bool SameName(const wchar_t* a, int aLength, const wchar_t* b, int bLength)
{
    return CompareStringOrdinal(a, aLength, b, bLength, TRUE) == CSTR_EQUAL;
}

// The full path, or the path as given when the platform cannot make one.
std::wstring FullPath(const std::wstring& path)
{
    // With no buffer the platform returns the size needed, terminator included, or zero on
    // failure.
    const DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return path;
    std::vector<wchar_t> full(size);
    const DWORD length = GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    // The second call returns the length without the terminator, so a length of size or more means
    // the buffer was too small and the path is kept as given.
    return length == 0 || length >= size ? path : std::wstring(full.data(), length);
}
}  // namespace

std::wstring FolderOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(kSeparators);
    // Keeping slash + 1 keeps the separator: "a/b.gltf" gives "a/".
    return slash == std::wstring::npos ? L".\\" : path.substr(0, slash + 1);
}

std::wstring FileNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(kSeparators);
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::size_t ExtensionStart(const std::wstring& path)
{
    const size_t dot = path.find_last_of(L'.');
    const size_t slash = path.find_last_of(kSeparators);
    // A dot before the last separator belongs to a folder: "C:\\v1.2\\model" has its dot before
    // the slash, so it gets the path's length.
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash))
        return path.size();
    return dot;
}

bool HasExtension(const std::wstring& path, const wchar_t* extension)
{
    const size_t start = ExtensionStart(path);
    // The extension's length of -1 tells the comparison it ends at its terminator; a name with no
    // extension compares an empty span.
    return SameName(path.c_str() + start, static_cast<int>(path.size() - start), extension, -1);
}

bool SameFile(const std::wstring& a, const std::wstring& b)
{
    const std::wstring fullA = FullPath(a), fullB = FullPath(b);
    return SameName(fullA.c_str(), static_cast<int>(fullA.size()), fullB.c_str(), static_cast<int>(fullB.size()));
}
