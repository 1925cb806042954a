#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "FileKind.h"

// The files one run writes, written all or none, and never half. Each goes
// first to a temporary file in its target's folder and is flushed to disk;
// only when every one is ready are they put in place, one after another: an
// existing target is replaced in one step that keeps its previous content
// as a backup beside it (ReplaceFileW), a new one is moved there
// (MoveFileExW). The backups are deleted once every file is in place. When
// one cannot be put in place, those already replaced get their previous
// content back, in reverse order, and those that are new are deleted again.
// A failure (a full disk, no permission, a missing folder, a target held
// open by another program) so leaves every previous file as it was and no
// temporary or backup file behind, and throws WorkbenchError (kExitFailure)
// naming the file, the system's reason and the files put back. Two files for
// one target are refused before anything is written (RefuseSharedTargets).
class OutputFiles {
public:
    void Add(std::wstring path, std::string bytes, FileKind kind);
    bool Empty() const { return m_files.empty(); }
    void WriteAll() const;

    // A fault for tests: the `number`-th file put in place (1 for the first)
    // fails instead with a sharing violation, as when another program opens
    // its target just then.
    void FailPuttingInPlace(std::size_t number) { m_failingNumber = number; }

private:
    struct File {
        std::wstring path;
        std::string bytes;
        FileKind kind;
    };
    std::vector<File> m_files;
    std::size_t m_failingNumber = 0;  // none
};

// An output's file and its kind.
struct OutputTarget {
    std::wstring path;
    FileKind kind;
};

// Refuses two outputs that would write one file, as the platform compares
// paths (SameFile: the full path, case ignored), with WorkbenchError
// (kExitUsage) naming both as they were given.
void RefuseSharedTargets(const std::vector<OutputTarget>& targets);

// One file on its own, written the same way.
void WriteOutputFile(const std::wstring& path, const std::string& bytes, FileKind kind);
