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
        {L"b.glb", L".\\", L"b.glb", true},
        {L"b.gltf", L".\\", L"b.gltf", false},
        {L"b.glb.gltf", L".\\", L"b.glb.gltf", false},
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

// Two paths name one file when the platform makes the same full path of
// them, whatever the case: relative ones from the current folder.
TEST(FilePaths, NameOneFileAsThePlatformComparesThem)
{
    struct Case {
        const wchar_t* a;
        const wchar_t* b;
        bool same;
    };
    const Case cases[] = {
        {L"x.gltf", L"X.GLTF", true},
        {L"x.gltf", L".\\x.gltf", true},
        {L"x.gltf", L"folder\\..\\x.gltf", true},
        {L"C:\\a\\x.gltf", L"c:/A/x.gltf", true},
        {L"C:\\a\\x.gltf", L"C:\\a\\\\x.gltf", true},
        {L"x.gltf", L"x.glb", false},
        {L"x.gltf", L"folder\\x.gltf", false},
        {L"C:\\a\\x.gltf", L"D:\\a\\x.gltf", false},
        {L"s.bvh", L"s-2.bvh", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.a)) + " and " + testing::PrintToString(std::wstring(c.b)));
        EXPECT_EQ(SameFile(c.a, c.b), c.same);
        EXPECT_EQ(SameFile(c.b, c.a), c.same);
    }
}
