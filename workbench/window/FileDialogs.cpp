#include "FileDialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace {
struct FileType {
    const wchar_t* filter;  // pairs of description and pattern, each ended by a null
    const wchar_t* extension;
    const wchar_t* title;
};

// Filters are written with '|' for the nulls the dialog wants between parts.
FileType TypeOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Gltf:
        return {L"glTF document (*.gltf)|*.gltf|All files (*.*)|*.*|", L"gltf", L"Save As"};
    case FileKind::Picture:
        return {L"SVG picture (*.svg)|*.svg|All files (*.*)|*.*|", L"svg", L"Export Picture"};
    case FileKind::Glb:
        return {L"Binary glTF (*.glb)|*.glb|All files (*.*)|*.*|", L"glb", L"Export GLB"};
    case FileKind::Bvh:
        return {L"BVH motion file (*.bvh)|*.bvh|All files (*.*)|*.*|", L"bvh", L"Export BVH"};
    case FileKind::Beside:  // never asked for: written with the document
        break;
    }
    return {L"All files (*.*)|*.*|", L"", L"Save As"};
}

const FileType kOpenType = {L"glTF documents (*.gltf;*.glb)|*.gltf;*.glb|All files (*.*)|*.*|", nullptr, L"Open"};
const FileType kMotionType = {L"BVH motion files (*.bvh)|*.bvh|All files (*.*)|*.*|", nullptr, L"Apply Motion"};

// Room for the longest path the file functions take.
constexpr DWORD kPathCharacters = 32768;

// Shows one of the standard dialogs (Save As when `save`) for the type,
// starting at `suggested`; the path chosen, or empty when cancelled.
std::wstring AskPath(HWND owner, const FileType& type, const std::wstring& suggested, bool save)
{
    std::vector<wchar_t> filter(type.filter, type.filter + lstrlenW(type.filter) + 1);
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    std::vector<wchar_t> path(kPathCharacters, L'\0');
    suggested.copy(path.data(), std::min<size_t>(suggested.size(), kPathCharacters - 1));

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.data();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathCharacters;
    dialog.lpstrTitle = type.title;
    dialog.lpstrDefExt = type.extension;
    dialog.Flags = OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER |
                   (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)))
        return {};
    return path.data();
}
}  // namespace

std::wstring AskPathToSave(HWND owner, FileKind kind, const std::wstring& suggested)
{
    return AskPath(owner, TypeOf(kind), suggested, true);
}

std::wstring AskPathToOpen(HWND owner) { return AskPath(owner, kOpenType, L"", false); }

std::wstring AskMotionToOpen(HWND owner) { return AskPath(owner, kMotionType, L"", false); }
