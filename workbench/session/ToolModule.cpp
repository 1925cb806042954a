#include "ToolModule.h"

#include <vector>

#include "Failure.h"
#include "FilePaths.h"
#include "Text.h"

namespace {
std::string FullPath(const std::wstring& path)
{
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return Utf8(path);
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
    full.resize(size);
    return Utf8(full);
}

// The architecture a module file is built for, from its PE header: "32-bit
// (i686)", "64-bit (x86_64)", or empty when the file does not say.
std::string ModuleArchitecture(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    IMAGE_DOS_HEADER dos{};
    IMAGE_FILE_HEADER header{};
    DWORD signature = 0, read = 0;
    bool ok = ReadFile(file, &dos, sizeof(dos), &read, nullptr) && read == sizeof(dos) &&
              dos.e_magic == IMAGE_DOS_SIGNATURE &&
              SetFilePointer(file, dos.e_lfanew, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER &&
              ReadFile(file, &signature, sizeof(signature), &read, nullptr) && read == sizeof(signature) &&
              signature == IMAGE_NT_SIGNATURE && ReadFile(file, &header, sizeof(header), &read, nullptr) &&
              read == sizeof(header);
    CloseHandle(file);
    if (!ok)
        return std::string();
    switch (header.Machine) {
    case IMAGE_FILE_MACHINE_I386: return "32-bit (i686)";
    case IMAGE_FILE_MACHINE_AMD64: return "64-bit (x86_64)";
    default: return std::string();
    }
}

// Why a module did not load. A module of the other architecture is named as
// such, with the workbench that loads it.
std::string LoadFailure(const std::wstring& path, DWORD error)
{
    const bool ownIs64 = sizeof(void*) == 8;
    const std::string own = ownIs64 ? "64-bit (x86_64)" : "32-bit (i686)";
    const std::string other = ownIs64 ? "32-bit (i686)" : "64-bit (x86_64)";
    if (error == ERROR_BAD_EXE_FORMAT && ModuleArchitecture(path) == other)
        return "it is a " + other + " module and this workbench is " + own + "; the " + other.substr(0, 6) +
               " workbench loads it: build/" + (ownIs64 ? "i686" : "x86_64") + "/bin/workbench.exe (build-support/wb --arch " +
               (ownIs64 ? "i686" : "x86_64") + ")";
    // Some system messages leave a place for the file's name ("%1").
    std::string text = ErrorText(HRESULT_FROM_WIN32(error));
    size_t insert = text.find("%1");
    if (insert != std::string::npos)
        text.replace(insert, 2, "the file");
    return text;
}

// Takes a BSTR the tool handed out, freeing it.
std::string TakeText(HRESULT hr, const OwnedBstr& text)
{
    return SUCCEEDED(hr) ? (text ? Utf8(text.Get()) : "(null)") : "(" + ErrorText(hr) + ")";
}

std::string DescribeIcon(HRESULT hr, HICON icon)
{
    if (FAILED(hr))
        return "(" + ErrorText(hr) + ")";
    if (!icon)
        return "none";
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return "unreadable";
    BITMAP colour{};
    std::string text = "present";
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(colour), &colour))
        text = std::to_string(colour.bmWidth) + " x " + std::to_string(colour.bmHeight);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return text;
}
}  // namespace

ToolModule::ToolModule(const std::wstring& path) : m_path(path)
{
    // An absolute path, so that a relative one names a file and never starts
    // a search of the system directories.
    std::wstring full = Wide(FullPath(path));
    m_module.Attach(LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
    if (!m_module) {
        // Taken at once: building the message may change the last error.
        const DWORD error = GetLastError();
        throw WorkbenchError{kExitModuleMissing, "cannot load module '" + Utf8(full) + "': " + LoadFailure(full, error)};
    }
    m_path = full;

    auto create = reinterpret_cast<CreateVisualPluginsFunction>(
        reinterpret_cast<void*>(GetProcAddress(m_module.Get(), "CreateVisualPlugins")));
    if (!create)
        throw WorkbenchError{kExitNotAToolModule,
                             "module '" + Utf8(full) + "' has no CreateVisualPlugins export: it is not a tool module"};

    // First the count query, then the tool itself.
    std::int32_t status = create(nullptr, &m_toolCount);
    if (status == 0 && m_toolCount >= 1)
        status = create(m_tool.Put(), &m_toolCount);
    if (status != 0 || m_toolCount < 1 || !m_tool)
        throw WorkbenchError{kExitNotAToolModule, "module '" + Utf8(full) + "' offers no tool (CreateVisualPlugins gave " +
                                                      std::to_string(status) + ", count " +
                                                      std::to_string(m_toolCount) + ")"};
}

std::wstring DefaultModulePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            return FolderOf(path) + L"Tarsiven.DLL";
        }
        buffer.resize(buffer.size() * 2);
    }
}

ToolIdentity AskIdentity(IVisualPlugin& tool)
{
    ToolIdentity identity;
    OwnedBstr text;
    HRESULT hr = tool.GetName(text.Put());
    identity.name = TakeText(hr, text);
    hr = tool.GetVersion(text.Put());
    identity.version = TakeText(hr, text);
    hr = tool.GetDescription(text.Put());
    identity.description = TakeText(hr, text);

    // The tool keeps its icon; the host must not destroy it.
    HICON icon = nullptr;
    hr = tool.GetIcon(&icon);
    identity.icon = DescribeIcon(hr, icon);
    return identity;
}
