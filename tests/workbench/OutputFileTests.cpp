// The files of a run are written all or none: a failure of any one leaves
// every previous file byte for byte and no temporary file behind, and its
// message names the file and the system's reason.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExportReaders.h"
#include "Failure.h"
#include "OutputFile.h"
#include "WorkbenchRun.h"

namespace {
// A folder of its own for one case, emptied and removed at the end.
class CaseFolder {
public:
    explicit CaseFolder(const std::wstring& name) : m_path(ScratchDirectory() + L"\\" + name)
    {
        CreateDirectoryW(m_path.c_str(), nullptr);
    }
    ~CaseFolder()
    {
        for (const std::wstring& name : Names()) {
            const std::wstring path = m_path + L"\\" + name;
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (!DeleteFileW(path.c_str()))
                RemoveDirectoryW(path.c_str());
        }
        RemoveDirectoryW(m_path.c_str());
    }
    std::wstring operator/(const wchar_t* name) const { return m_path + L"\\" + name; }

    // The names of what the folder holds, in the order the system lists them.
    std::vector<std::wstring> Names() const
    {
        std::vector<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((m_path + L"\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do
            if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..")
                names.push_back(found.cFileName);
        while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }

private:
    std::wstring m_path;
};

// Runs WriteAll and returns its message, or "" when it succeeded.
std::string Failure(const OutputFiles& files)
{
    try {
        files.WriteAll();
    } catch (const WorkbenchError& error) {
        EXPECT_EQ(error.exitCode, kExitFailure);
        return error.message;
    }
    return std::string();
}

size_t CountNamesStartingWith(const std::vector<std::wstring>& names, const std::wstring& start)
{
    size_t count = 0;
    for (const std::wstring& name : names)
        count += name.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}
}  // namespace

TEST(OutputFiles, ReplaceTheirTargetsAndLeaveNoTemporaryFile)
{
    CaseFolder folder(L"replace");
    WriteText(folder / L"picture.svg", "previous picture, longer than the new one");
    OutputFiles files;
    files.Add(folder / L"picture.svg", "new", FileKind::Picture);
    files.Add(folder / L"skeleton.bvh", std::string("\0\r\n", 3), FileKind::Bvh);  // bytes as they are
    EXPECT_EQ(Failure(files), "");
    EXPECT_EQ(ReadFileText(folder / L"picture.svg"), "new");
    EXPECT_EQ(ReadFileText(folder / L"skeleton.bvh"), std::string("\0\r\n", 3));
    EXPECT_EQ(folder.Names().size(), 2u);
}

// Three outputs, the middle one cannot be written: none is replaced. Each way
// a target can fail is one case; the full disk is shown by a script test that
// mounts a small volume (tests/workbench/full_disk_test.sh).
TEST(OutputFiles, AFailureOfAnyOneReplacesNoneAndNamesTheFileAndTheReason)
{
    enum class Fault { MissingFolder, HeldOpenWithoutSharing, ReadOnly, IsAFolder };
    struct Case {
        const wchar_t* name;
        Fault fault;
        const char* reason;  // the system's code, as the message ends
    };
    const Case cases[] = {
        {L"missing-folder", Fault::MissingFolder, "(0x80070003)"},
        {L"held-open", Fault::HeldOpenWithoutSharing, "(0x80070020)"},
        {L"read-only", Fault::ReadOnly, "(0x80070005)"},
        {L"a-folder", Fault::IsAFolder, "(0x80070005)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        CaseFolder folder(c.name);
        WriteText(folder / L"picture.svg", "previous picture");
        WriteText(folder / L"skeleton.bvh", "previous BVH");
        std::wstring middle = folder / L"skeleton.gltf";
        HANDLE held = INVALID_HANDLE_VALUE;
        switch (c.fault) {
        case Fault::MissingFolder: middle = folder / L"absent\\skeleton.gltf"; break;
        case Fault::HeldOpenWithoutSharing:
            WriteText(middle, "previous glTF");
            held = CreateFileW(middle.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(held, INVALID_HANDLE_VALUE);
            break;
        case Fault::ReadOnly:
            WriteText(middle, "previous glTF");
            SetFileAttributesW(middle.c_str(), FILE_ATTRIBUTE_READONLY);
            break;
        case Fault::IsAFolder: CreateDirectoryW(middle.c_str(), nullptr); break;
        }

        OutputFiles files;
        files.Add(folder / L"picture.svg", "new picture", FileKind::Picture);
        files.Add(middle, "new glTF", FileKind::Gltf);
        files.Add(folder / L"skeleton.bvh", "new BVH", FileKind::Bvh);
        const std::string message = Failure(files);
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);

        const std::string name = "skeleton.gltf': ";
        EXPECT_EQ(message.rfind("cannot write the glTF file '", 0), 0u) << message;
        EXPECT_NE(message.find(name), std::string::npos) << message;
        EXPECT_EQ(message.substr(message.size() - 12), c.reason) << message;
        EXPECT_EQ(ReadFileText(folder / L"picture.svg"), "previous picture");
        EXPECT_EQ(ReadFileText(folder / L"skeleton.bvh"), "previous BVH");
        if (c.fault == Fault::HeldOpenWithoutSharing || c.fault == Fault::ReadOnly) {
            EXPECT_EQ(ReadFileText(middle), "previous glTF");
        }
        EXPECT_EQ(CountNamesStartingWith(folder.Names(), L"wb~"), 0u) << "a temporary file was left behind";
    }
}
