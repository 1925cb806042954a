#pragma once

#include <cstddef>
#include <string>

// Paths taken apart and compared as the platform's file functions take
// them: either slash separates folders, and names are alike whatever their
// case.

// The folder of a path, with its separator ("C:\\a\\" for "C:\\a\\b.gltf"),
// or ".\\" for a bare file name: a file name put after it names a file
// beside the path's.
std::wstring FolderOf(const std::wstring& path);

// The file's own name, without its folder ("b.gltf" for "C:\\a\\b.gltf").
std::wstring FileNameOf(const std::wstring& path);

// Where the file name's extension begins: the position of the name's last
// dot, or the path's length when the name has none (a dot in a folder's
// name does not count).
std::size_t ExtensionStart(const std::wstring& path);

// Whether the file name ends in this extension (".glb"), in any case.
bool HasExtension(const std::wstring& path, const wchar_t* extension);

// Whether two paths name one file: their full paths (GetFullPathNameW, so
// relative to the current folder, with "." and ".." resolved) alike when
// case is ignored.
bool SameFile(const std::wstring& a, const std::wstring& b);
