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
    case FileKind::Document:
        return {L"glTF document (*.gltf)|*.gltf|All files (*.*)|*.*|", L"gltf", L"Save As"};
    case FileKind::Picture:
        return {L"SVG picture (*.svg)|*.svg|All files (*.*)|*.*|", L"svg", L"Export Picture"};
    case FileKind::Glb:
        return {L"Binary glTF (*.glb)|*.glb|All files (*.*)|*.*|", L"glb", L"Export GLB"};
    case FileKind::Bvh:
        return {L"BVH motion file (*.bvh)|*.bvh|All files (*.*)|*.*|", L"bvh", L"Export BVH"};
    }
    return {L"All files (*.*)|*.*|", L"", L"Save As"};
}

std::vector<wchar_t> Filter(const wchar_t* text)
{
    std::vector<wchar_t> filter(text, text + lstrlenW(text) + 1);
    for (wchar_t& c : filter)
        if (c == L'|')
            c = L'\0';
    return filter;
}

// Room for the longest path the file functions take.
constexpr DWORD kPathCharacters = 32768;
}  // namespace

std::wstring AskPathToSave(HWND owner, FileKind kind, const std::wstring& suggested)
{
    const FileType type = TypeOf(kind);
    std::vector<wchar_t> filter = Filter(type.filter);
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
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetSaveFileNameW(&dialog))
        return {};
    return path.data();
}

std::wstring AskPathToOpen(HWND owner)
{
    std::vector<wchar_t> filter =
        Filter(L"glTF documents (*.gltf;*.glb)|*.gltf;*.glb|All files (*.*)|*.*|");
    std::vector<wchar_t> path(kPathCharacters, L'\0');

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter.data();
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path.data();
    dialog.nMaxFile = kPathCharacters;
    dialog.lpstrTitle = L"Open";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetOpenFileNameW(&dialog))
        return {};
    return path.data();
}
