/*
 * Loads a tool module from a path made absolute, checks its CreateVisualPlugins export and keeps
 * the one tool it hands out until the module is freed. It also finds the default module beside the
 * running program and reads the tool's name, version, description and icon into printable text.
 * BSTRs the tool returns are freed here, and the icon's bitmap copies are deleted, while the icon
 * itself is left to the tool.
 */
#include "ToolModule.h"

#include <vector>

#include "Failure.h"
#include "Text.h"

namespace {
std::string FullPath(const std::wstring& path)
{
    // With a zero-sized buffer, GetFullPathNameW returns the length needed including the
    // terminating null. A failure returns 0, and the path is then used as given.
    DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return Utf8(path);
    std::wstring full(size, L'\0');
    size = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
    // The second call returns the length without the null, so the resize drops the trailing null
    // the first size counted.
    full.resize(size);
    return Utf8(full);
}

// Takes a BSTR the tool handed out, freeing it.
std::string TakeText(HRESULT hr, BSTR text)
{
    // A tool may succeed and still hand back a null BSTR, so that case is printed as "(null)"
    // rather than converted.
    std::string result = SUCCEEDED(hr) ? (text ? Utf8(text) : "(null)") : "(" + ErrorText(hr) + ")";
    SysFreeString(text);
    return result;
}

std::string DescribeIcon(HRESULT hr, HICON icon)
{
    if (FAILED(hr))
        return "(" + ErrorText(hr) + ")";
    if (!icon)
        return "none";
    // GetIconInfo makes copies of the icon's bitmaps that the caller owns, which is why both are
    // deleted below. A monochrome icon has no colour bitmap, and then only "present" is reported.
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
    m_module = LoadLibraryExW(full.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_module)
        throw WorkbenchError{kExitModuleMissing, "cannot load module '" + Utf8(full) + "': " +
                                                     ErrorText(HRESULT_FROM_WIN32(GetLastError()))};
    // m_path takes the absolute form only once loading has succeeded.
    m_path = full;

    auto create = reinterpret_cast<CreateVisualPluginsFunction>(
        reinterpret_cast<void*>(GetProcAddress(m_module, "CreateVisualPlugins")));
    if (!create) {
        // A throwing constructor never runs the destructor, so the module is freed here by hand.
        FreeLibrary(m_module);
        throw WorkbenchError{kExitNotAToolModule,
                             "module '" + Utf8(full) + "' has no CreateVisualPlugins export: it is not a tool module"};
    }

    // First the count query, then the tool itself.
    std::int32_t status = create(nullptr, &m_toolCount);
    if (status == 0 && m_toolCount >= 1)
        status = create(&m_tool, &m_toolCount);
    if (status != 0 || m_toolCount < 1 || !m_tool) {
        FreeLibrary(m_module);
        throw WorkbenchError{kExitNotAToolModule, "module '" + Utf8(full) + "' offers no tool (CreateVisualPlugins gave " +
                                                      std::to_string(status) + ", count " +
                                                      std::to_string(m_toolCount) + ")"};
    }
}

// The tool is released before FreeLibrary, while its code is still loaded.
ToolModule::~ToolModule()
{
    if (m_tool)
        m_tool->Release();
    FreeLibrary(m_module);
}

std::wstring DefaultModulePath()
{
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        // When the path is truncated, GetModuleFileNameW returns the full buffer size, so a result
        // equal to the size doubles the buffer. For example, 260 becomes 520.
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            // With no separator, find_last_of gives npos, and npos + 1 is 0, which leaves the bare
            // default file name.
            return path.substr(0, path.find_last_of(L"\\/") + 1) + L"Tarsiven.DLL";
        }
        buffer.resize(buffer.size() * 2);
    }
}

ToolIdentity AskIdentity(IVisualPlugin& tool)
{
    ToolIdentity identity;
    BSTR text = nullptr;
    HRESULT hr = tool.GetName(&text);
    identity.name = TakeText(hr, text);
    // Each call starts from a null pointer, so a tool that leaves the output untouched on failure
    // never has an earlier string freed twice.
    text = nullptr;
    hr = tool.GetVersion(&text);
    identity.version = TakeText(hr, text);
    text = nullptr;
    hr = tool.GetDescription(&text);
    identity.description = TakeText(hr, text);

    // The tool keeps its icon; the host must not destroy it.
    HICON icon = nullptr;
    hr = tool.GetIcon(&icon);
    identity.icon = DescribeIcon(hr, icon);
    return identity;
}
