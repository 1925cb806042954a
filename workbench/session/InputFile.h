#pragma once

#include <cstdint>
#include <string>

// Reads a whole file through the platform, so that a failure comes with the
// system's reason ("The system cannot find the file specified.
// (0x80070002)"). A file larger than `maxBytes` is refused by its size,
// before anything is allocated or read. On failure returns false, with the
// reason in `reason` and `bytes` left empty.
constexpr std::uint64_t kNoSizeLimit = UINT64_MAX;
bool ReadInputFile(const std::wstring& path, std::uint64_t maxBytes, std::string& bytes, std::string& reason);

// The same for a file already open for reading (a HANDLE), read from where
// it stands.
bool ReadOpenFile(void* file, std::uint64_t maxBytes, std::string& bytes, std::string& reason);
