#pragma once

#include <string>

// Writes bytes to a file through the platform, replacing what was there. A
// failure throws WorkbenchError (kExitFailure) naming what was written, the
// file and the system's reason.
void WriteOutputFile(const std::wstring& path, const std::string& bytes, const char* what);
