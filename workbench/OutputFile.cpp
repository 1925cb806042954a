/*
 * Writes a byte string to a file through CreateFileW and WriteFile, replacing any earlier file,
 * and turns the first failure, whether at opening, writing or closing, into a WorkbenchError
 * carrying the system's reason.
 */
#include "OutputFile.h"

#include <windows.h>

#include <algorithm>

#include "Failure.h"
#include "Text.h"

void WriteOutputFile(const std::wstring& path, const std::string& bytes, const char* what)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD error = ERROR_SUCCESS;
    if (file == INVALID_HANDLE_VALUE) {
        error = GetLastError();
    } else {
        size_t done = 0;
        while (done < bytes.size()) {
            // Each call writes at most 1 MiB (1u << 20), so the count always fits a DWORD; a 3 MiB
            // string takes three calls, and a short write loops on for the rest.
            const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 20));
            DWORD written = 0;
            if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
                error = GetLastError();
                if (error == ERROR_SUCCESS)
                    error = ERROR_WRITE_FAULT;  // nothing written, and no reason given
                break;
            }
            done += written;
        }
        // The handle is closed even after a write failure, but a close error is reported only when
        // nothing failed before it.
        if (!CloseHandle(file) && error == ERROR_SUCCESS)
            error = GetLastError();
    }
    if (error != ERROR_SUCCESS)
        throw WorkbenchError{kExitFailure, std::string("cannot write the ") + what + " file '" + Utf8(path) +
                                               "': " + ErrorText(HRESULT_FROM_WIN32(error))};
}
