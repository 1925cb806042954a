#pragma once

#include <windows.h>

#include <string>

// The kinds of file the window reads and writes, each with its dialog filter
// and default extension.
enum class FileKind { Document, Picture, Glb, Bvh };

// The standard Save As dialog for a file of this kind, starting at
// `suggested`; a full path typed into its file-name box is taken as it is.
// Empty when the user cancels.
std::wstring AskPathToSave(HWND owner, FileKind kind, const std::wstring& suggested);

// The standard Open dialog for a document (glTF or GLB). Empty when the user
// cancels.
std::wstring AskPathToOpen(HWND owner);
