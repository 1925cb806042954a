#pragma once

#include <windows.h>

#include <string>

#include "FileKind.h"

// The standard Save As dialog for a file of this kind (glTF for the
// document, the others for exports), with its filter and default
// extension, starting at `suggested`; a full path typed into its file-name
// box is taken as it is. Empty when the user cancels.
std::wstring AskPathToSave(HWND owner, FileKind kind, const std::wstring& suggested);

// The standard Open dialog for a document (glTF or GLB). Empty when the user
// cancels.
std::wstring AskPathToOpen(HWND owner);

// The standard Open dialog for a motion file (BVH), titled "Apply Motion".
// Empty when the user cancels.
std::wstring AskMotionToOpen(HWND owner);
