#include "FileInsideFolder.h"

#include <cctype>
#include <vector>

#include "DocumentJson.h"
#include "Text.h"

namespace {
constexpr std::size_t kShownUriBytes = 80;
constexpr wchar_t kSeparator = L'\\';

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<unsigned char>(std::tolower(c));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Names the platform opens as devices, whatever the folder or extension. It
// looks at the name before the first dot, with the blanks at its end
// dropped, so "con .bin" and "nul.txt.bin" are devices too; a port's number
// may be a superscript ("lpt\u00b9", in UTF-8).
bool IsDeviceName(const std::string& segment)
{
    std::string name = segment.substr(0, segment.find('.'));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : kDevices)
        if (name == device)
            return true;
    if (!StartsWith(name, "COM") && !StartsWith(name, "LPT"))
        return false;
    const std::string number = name.substr(3);
    static const char* const kSuperscripts[] = {"\xC2\xB9", "\xC2\xB2", "\xC2\xB3"};  // 1, 2, 3
    for (const char* superscript : kSuperscripts)
        if (number == superscript)
            return true;
    return number.size() == 1 && number[0] >= '0' && number[0] <= '9';
}

// Where an open file or folder really leads: the platform's final path,
// every link and junction followed ("\\?\C:\docs\a.bin"); empty when the
// platform cannot tell.
std::wstring FinalPath(HANDLE handle)
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetFinalPathNameByHandleW(handle, &path[0], static_cast<DWORD>(path.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            return L"";
        const bool fits = length < path.size();
        path.resize(length);  // the length without its null, or the room it needs
        if (fits)
            return path;
    }
}

// A file or a folder, opened to learn where it leads (and, for a file, to
// be read); null when it cannot be opened.
OwnedFileHandle Open(const std::wstring& path, DWORD access)
{
    const HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    return OwnedFileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

// Whether `path` lies inside `folder`, both final paths. The platform's
// names ignore case.
bool LiesInside(const std::wstring& path, std::wstring folder)
{
    if (folder.empty() || folder.back() != kSeparator)
        folder += kSeparator;
    const int length = static_cast<int>(folder.size());
    return path.size() > folder.size() &&
           CompareStringOrdinal(path.c_str(), length, folder.c_str(), length, TRUE) == CSTR_EQUAL;
}

std::string SystemReason() { return ErrorText(HRESULT_FROM_WIN32(GetLastError())); }
}  // namespace

std::string ShownUri(const std::string& uri)
{
    const bool cut = uri.size() > kShownUriBytes;
    return "'" + PrintableText(uri.substr(0, kShownUriBytes)) + (cut ? "...'" : "'");
}

std::wstring PathInsideFolder(const std::string& uri, const std::string& where)
{
    std::string decoded;
    for (std::size_t at = 0; at < uri.size(); ++at) {
        if (uri[at] != '%') {
            decoded += uri[at];
            continue;
        }
        const int high = at + 2 < uri.size() ? HexDigit(static_cast<unsigned char>(uri[at + 1])) : -1;
        const int low = at + 2 < uri.size() ? HexDigit(static_cast<unsigned char>(uri[at + 2])) : -1;
        if (high < 0 || low < 0)
            Refuse(where, ShownUri(uri) + " is not a valid URI: '%' not followed by two hex digits");
        decoded += static_cast<char>(high * 16 + low);
        at += 2;
    }
    const std::string outside = ShownUri(uri) + " is not a file inside the document's folder";
    if (decoded.empty() || decoded.find_first_of(":*?\"<>|") != std::string::npos || decoded[0] == '/' ||
        decoded[0] == '\\')
        Refuse(where, outside);
    for (unsigned char c : decoded)
        if (c < 0x20 || c == 0x7F)
            Refuse(where, outside);
    // Segments as a relative reference has them: "." stays where it is and
    // ".." goes up one, never above the document's folder.
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= decoded.size()) {
        std::size_t end = decoded.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = decoded.size();
        const std::string segment = decoded.substr(start, end - start);
        start = end + 1;
        if (segment == ".")
            continue;
        if (segment == "..") {
            if (segments.empty())
                Refuse(where, outside);
            segments.pop_back();
            continue;
        }
        // The platform drops a name's trailing dots and blanks, so ". ." or
        // "..." would lead upwards like "..".
        if (segment.empty() || segment.back() == '.' || segment.back() == ' ' || IsDeviceName(segment))
            Refuse(where, outside);
        segments.push_back(segment);
    }
    if (segments.empty())
        Refuse(where, outside);
    std::wstring path;
    for (const std::string& segment : segments)
        path += (path.empty() ? L"" : std::wstring(1, kSeparator)) + Wide(segment);
    return path;
}

OwnedFileHandle ResolveFileInsideFolder(const std::wstring& folder, const std::string& uri, const std::string& where)
{
    const std::wstring relative = PathInsideFolder(uri, where);
    if (folder.empty())
        Refuse(where, ShownUri(uri) + " is a file beside the document, and this document has no folder");
    const OwnedFileHandle folderHandle = Open(folder, FILE_READ_ATTRIBUTES);
    const std::wstring folderPath = folderHandle ? FinalPath(folderHandle.get()) : L"";
    if (folderPath.empty())
        Refuse(where, ShownUri(uri) + " cannot be read: its folder cannot be opened: " + SystemReason());
    const bool separated = folder.back() == kSeparator || folder.back() == L'/';
    const std::wstring path = folder + (separated ? L"" : std::wstring(1, kSeparator)) + relative;
    OwnedFileHandle file = Open(path, GENERIC_READ);
    const std::wstring filePath = file ? FinalPath(file.get()) : L"";
    if (filePath.empty())
        Refuse(where, ShownUri(uri) + " cannot be read: " + SystemReason());
    if (!LiesInside(filePath, folderPath))
        Refuse(where, ShownUri(uri) + " leads outside the document's folder (through a link or junction)");
    BY_HANDLE_FILE_INFORMATION information{};
    if (!GetFileInformationByHandle(file.get(), &information))
        Refuse(where, ShownUri(uri) + " cannot be read: " + SystemReason());
    if (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        Refuse(where, ShownUri(uri) + " is a folder, not a file");
    return file;
}
