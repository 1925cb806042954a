/*
 * Reads a file whole through the platform, turning any failure into the system's reason text.
 * ReadInputFile opens the path and hands its handle to ReadOpenFile, which checks the size against
 * the limit, allocates once, and reads in chunks. ReadHandle closes the handle on every return
 * from ReadInputFile.
 */
#include "InputFile.h"

#include <windows.h>

#include <algorithm>

#include "Text.h"

namespace {
// Caps one read at 1 MiB; a 3 MiB file takes three reads.
constexpr DWORD kLargestRead = 1u << 20;

std::string SystemReason(DWORD error) { return ErrorText(HRESULT_FROM_WIN32(error)); }

// Closes the handle when the read is over, whichever way it ends.
class ReadHandle {
public:
    explicit ReadHandle(HANDLE handle) : m_handle(handle) {}
    ~ReadHandle()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;
    HANDLE Get() const { return m_handle; }

private:
    HANDLE m_handle;
};
}  // namespace

bool ReadInputFile(const std::wstring& path, std::uint64_t maxBytes, std::string& bytes, std::string& reason)
{
    bytes.clear();
    // Sharing only reads, the open fails while another handle holds the file open for writing.
    ReadHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE) {
        reason = SystemReason(GetLastError());
        return false;
    }
    return ReadOpenFile(file.Get(), maxBytes, bytes, reason);
}

bool ReadOpenFile(void* file, std::uint64_t maxBytes, std::string& bytes, std::string& reason)
{
    bytes.clear();
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        reason = SystemReason(GetLastError());
        return false;
    }
    const std::uint64_t length = static_cast<std::uint64_t>(size.QuadPart);
    // The size is checked before the resize, so a file over the limit allocates nothing.
    if (length > maxBytes) {
        reason = "the file holds " + std::to_string(length) + " bytes, more than the limit of " +
                 std::to_string(maxBytes);
        return false;
    }
    bytes.resize(static_cast<size_t>(length));
    size_t done = 0;
    while (done < bytes.size()) {
        // Capping the chunk keeps the cast to DWORD from cutting a remainder above its range.
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kLargestRead));
        DWORD read = 0;
        if (!ReadFile(file, &bytes[done], chunk, &read, nullptr)) {
            reason = SystemReason(GetLastError());
            bytes.clear();
            return false;
        }
        if (read == 0)
            break;  // the file became shorter while it was read: keep what it holds
        done += read;
    }
    // Trims to the bytes read, which is fewer than the size only when a read returned none.
    bytes.resize(done);
    return true;
}
