// The files of a run are written all or none: a failure of any one, before
// or while they are put in place, leaves every previous file byte for byte
// and no temporary or backup file behind, and its message names the file and
// the system's reason.

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExportReaders.h"
#include "Failure.h"
#include "OutputFile.h"
#include "Text.h"
#include "WorkbenchRun.h"

namespace {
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

// The files are put in place one after another; when the k-th cannot be (here
// a sharing violation, as when another program opens its target just then),
// those before it get their previous content back, a new one is deleted
// again, and no temporary or backup file is left. The message names the ones
// put back.
TEST(OutputFiles, OneThatCannotBePutInPlacePutsBackThoseBeforeIt)
{
    struct Case {
        size_t failing;
        const wchar_t* failingName;
        const char* start;         // the message up to the system's reason
        std::vector<const wchar_t*> putBack;
    };
    const Case cases[] = {
        {1, L"picture.svg", "cannot write the picture file '", {}},
        {2, L"skeleton.gltf", "cannot write the glTF file '", {L"picture.svg"}},
        {3, L"skeleton.bvh", "cannot write the BVH file '", {L"picture.svg", L"skeleton.gltf"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        CaseFolder folder(L"put-back-" + std::to_wstring(c.failing));
        WriteText(folder / L"picture.svg", "previous picture");
        WriteText(folder / L"skeleton.bvh", "previous BVH");  // the glTF file is new

        OutputFiles files;
        files.Add(folder / L"picture.svg", "new picture", FileKind::Picture);
        files.Add(folder / L"skeleton.gltf", "new glTF", FileKind::Gltf);
        files.Add(folder / L"skeleton.bvh", "new BVH", FileKind::Bvh);
        files.FailPuttingInPlace(c.failing);
        const std::string message = Failure(files);

        std::string putBack;
        for (const wchar_t* name : c.putBack)
            putBack += std::string(putBack.empty() ? "" : ", ") + "'" + Utf8(folder / name) + "'";
        const std::string start = c.start + Utf8(folder / c.failingName) + "': ";
        const std::string end =
            "(0x80070020)" + (putBack.empty() ? "" : "; the files already written were put back as they were: " + putBack);
        EXPECT_EQ(message.rfind(start, 0), 0u) << message;
        ASSERT_GE(message.size(), end.size()) << message;
        EXPECT_EQ(message.substr(message.size() - end.size()), end) << message;
        EXPECT_EQ(ReadFileText(folder / L"picture.svg"), "previous picture");
        EXPECT_EQ(ReadFileText(folder / L"skeleton.bvh"), "previous BVH");
        EXPECT_EQ(folder.Names(), (std::vector<std::wstring>{L"picture.svg", L"skeleton.bvh"}))
            << "the new glTF file, a temporary or a backup file was left";
    }
}

// Two outputs for one file are refused as a usage error, naming both as they
// were given, before anything is written.
TEST(OutputFiles, TwoForOneFileAreRefusedBeforeAnyIsWritten)
{
    CaseFolder folder(L"one-file");
    OutputFiles files;
    files.Add(folder / L"picture.svg", "new picture", FileKind::Picture);
    files.Add(folder / L"skeleton.gltf", "new glTF", FileKind::Gltf);
    files.Add(folder / L"SKELETON.GLTF", "new GLB", FileKind::Glb);
    try {
        files.WriteAll();
        ADD_FAILURE() << "written";
    } catch (const WorkbenchError& error) {
        EXPECT_EQ(error.exitCode, kExitUsage);
        EXPECT_EQ(error.message, "the glTF file '" + Utf8(folder / L"skeleton.gltf") + "' and the GLB file '" +
                                     Utf8(folder / L"SKELETON.GLTF") +
                                     "' are one file: each output needs a file of its own");
    }
    EXPECT_EQ(folder.Names(), std::vector<std::wstring>()) << "something was written";
}
