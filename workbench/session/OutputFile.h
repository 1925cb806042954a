#pragma once

#include <string>
#include <vector>

#include "FileKind.h"

// The files one run writes, written all or none, and never half: each goes
// first to a temporary file in its target's folder and is flushed to disk;
// only when every one is ready does each replace its target, in one step
// (MoveFileExW). A failure (a full disk, no permission, a missing folder, a
// target held open by another program) leaves every previous file as it was
// and no temporary file behind, and throws WorkbenchError (kExitFailure)
// naming the file and the system's reason.
class OutputFiles {
public:
    void Add(std::wstring path, std::string bytes, FileKind kind);
    bool Empty() const { return m_files.empty(); }
    void WriteAll() const;

private:
    struct File {
        std::wstring path;
        std::string bytes;
        FileKind kind;
    };
    std::vector<File> m_files;
};

// One file on its own, written the same way.
void WriteOutputFile(const std::wstring& path, const std::string& bytes, FileKind kind);
