// Paths taken apart as the platform's file functions take them: either
// slash, and extensions whatever their case.

#include <gtest/gtest.h>

#include <string>

#include "FilePaths.h"

TEST(FilePaths, TakeAPathApartAtEitherSlash)
{
    struct Case {
        const wchar_t* path;
        const wchar_t* folder;
        const wchar_t* name;
        bool glb;  // HasExtension(path, L".glb")
    };
    const Case cases[] = {
        {L"C:\\a\\b.glb", L"C:\\a\\", L"b.glb", true},
        {L"C:/a/b.GLB", L"C:/a/", L"b.GLB", true},
        {L"a/b\\c.Glb", L"a/b\\", L"c.Glb", true},
        {L"b.glb", L".", L"b.glb", true},
        {L"b.gltf", L".", L"b.gltf", false},
        {L"b.glb.gltf", L".", L"b.glb.gltf", false},
        {L"x.glb\\b", L"x.glb\\", L"b", false},  // the dot is the folder's
        {L"C:\\a\\glb", L"C:\\a\\", L"glb", false},
        {L"C:\\a\\", L"C:\\a\\", L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
        EXPECT_EQ(FolderOf(c.path), c.folder);
        EXPECT_EQ(FileNameOf(c.path), c.name);
        EXPECT_EQ(HasExtension(c.path, L".glb"), c.glb);
    }
}
