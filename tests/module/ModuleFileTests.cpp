// The built module file itself: machine type, export directory, imports and
// resources, read from the image the loader mapped.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include "LoadedModule.h"

namespace {

#if defined(_WIN64)
// The machine type the header must carry, chosen by the architecture this test itself is built
// for.
constexpr WORD kMachine = IMAGE_FILE_MACHINE_AMD64;
#else
constexpr WORD kMachine = IMAGE_FILE_MACHINE_I386;
#endif

class ModuleFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module handle is the base address where the loader mapped the image, so the headers
        // are read straight from memory; e_lfanew gives the offset of the NT headers from that
        // base.
        ASSERT_NE(module.handle, nullptr);
        base = reinterpret_cast<const BYTE*>(module.handle);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        ASSERT_EQ(dos->e_magic, IMAGE_DOS_SIGNATURE);
        nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        ASSERT_EQ(nt->Signature, IMAGE_NT_SIGNATURE);
    }

    template <typename T>
    const T* At(DWORD rva) const
    {
        // Addresses inside the image are relative to its base, so an RVA is only added to the
        // mapped base, never treated as a file offset.
        return reinterpret_cast<const T*>(base + rva);
    }
    const IMAGE_DATA_DIRECTORY& Directory(int index) const { return nt->OptionalHeader.DataDirectory[index]; }

    static std::string Upper(std::string s)
    {
        // Each char is passed as unsigned char because toupper is undefined for negative values
        // other than EOF.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return s;
    }

    LoadedModule module;
    const BYTE* base = nullptr;
    const IMAGE_NT_HEADERS* nt = nullptr;
};

TEST_F(ModuleFile, IsADllForThisArchitecture)
{
    EXPECT_EQ(nt->FileHeader.Machine, kMachine);
    EXPECT_NE(nt->FileHeader.Characteristics & IMAGE_FILE_DLL, 0);
}

TEST_F(ModuleFile, ExportsFiveEntriesAtTheirOrdinals)
{
    const IMAGE_DATA_DIRECTORY& directory = Directory(IMAGE_DIRECTORY_ENTRY_EXPORT);
    ASSERT_NE(directory.VirtualAddress, 0u);
    const auto* exports = At<IMAGE_EXPORT_DIRECTORY>(directory.VirtualAddress);
    EXPECT_STREQ(At<char>(exports->Name), "Tarsiven.DLL");
    // With Base 1 and seven entries, the address table covers ordinals 1 to 7, and ordinal n sits
    // at index n − 1; index 4 is ordinal 5 and index 5 is ordinal 6.
    EXPECT_EQ(exports->Base, 1u);
    ASSERT_EQ(exports->NumberOfFunctions, 7u);
    const DWORD* functions = At<DWORD>(exports->AddressOfFunctions);
    // Ordinals 5 and 6 are not assigned.
    EXPECT_EQ(functions[4], 0u);
    EXPECT_EQ(functions[5], 0u);

    std::map<std::string, DWORD> ordinals;
    const DWORD* names = At<DWORD>(exports->AddressOfNames);
    const WORD* nameOrdinals = At<WORD>(exports->AddressOfNameOrdinals);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        ordinals[At<char>(names[i])] = exports->Base + nameOrdinals[i];
    const std::map<std::string, DWORD> expected = {
        {"DllCanUnloadNow", 1}, {"DllGetClassObject", 2}, {"DllRegisterServer", 3},
        {"DllUnregisterServer", 4}, {"CreateVisualPlugins", 7},
    };
    EXPECT_EQ(ordinals, expected);

    // The loader agrees: the name and the ordinal give the same entry.
    for (const auto& [name, ordinal] : expected) {
        EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module.handle, name.c_str())),
                  reinterpret_cast<void*>(GetProcAddress(module.handle, MAKEINTRESOURCEA(ordinal))))
            << name;
    }
    EXPECT_EQ(GetProcAddress(module.handle, MAKEINTRESOURCEA(5)), nullptr);
    EXPECT_EQ(GetProcAddress(module.handle, MAKEINTRESOURCEA(6)), nullptr);
}

TEST_F(ModuleFile, ImportsOnlySystemLibrariesAndNoCRunTime)
{
    const std::set<std::string> system = {"KERNEL32.DLL", "USER32.DLL", "OLE32.DLL", "OLEAUT32.DLL"};
    const IMAGE_DATA_DIRECTORY& directory = Directory(IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE(directory.VirtualAddress, 0u);
    std::set<std::string> imported;
    // The import descriptor array ends with an entry whose Name is 0.
    for (const auto* entry = At<IMAGE_IMPORT_DESCRIPTOR>(directory.VirtualAddress); entry->Name; ++entry)
        imported.insert(Upper(At<char>(entry->Name)));
    for (const std::string& name : imported)
        EXPECT_EQ(system.count(name), 1u) << name << " is not a system library";
    // The automation run time is among them: the type library is read through it.
    EXPECT_EQ(imported.count("OLEAUT32.DLL"), 1u);
}

// The module carries no C or C++ run time: the file holds the tool's own code
// and data and the resources, within 24 KiB.
TEST_F(ModuleFile, IsAtMost24KiB)
{
    WIN32_FILE_ATTRIBUTE_DATA file = {};
    ASSERT_TRUE(GetFileAttributesExW(LoadedModule::Path().c_str(), GetFileExInfoStandard, &file));
    // A zero high part means the size fits in 32 bits, so the low part alone is the whole size.
    EXPECT_EQ(file.nFileSizeHigh, 0u);
    EXPECT_LE(file.nFileSizeLow, 24u * 1024u);
}

// The C run time's start-up brings thread-local storage and its callbacks;
// the module's entry point is its own DllMain and it has neither.
TEST_F(ModuleFile, HasAnEntryPointAndNoThreadLocalStorage)
{
    EXPECT_NE(nt->OptionalHeader.AddressOfEntryPoint, 0u);
    EXPECT_EQ(Directory(IMAGE_DIRECTORY_ENTRY_TLS).VirtualAddress, 0u);
    EXPECT_EQ(Directory(IMAGE_DIRECTORY_ENTRY_TLS).Size, 0u);
}

constexpr WORD kUsEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);

TEST_F(ModuleFile, CarriesItsResourcesInUsEnglish)
{
    EXPECT_NE(FindResourceExW(module.handle, L"TYPELIB", MAKEINTRESOURCEW(1), kUsEnglish), nullptr);
    EXPECT_NE(FindResourceExW(module.handle, RT_GROUP_ICON, MAKEINTRESOURCEW(201), kUsEnglish), nullptr);
    // String 100 lives in block 100 / 16 + 1.
    EXPECT_NE(FindResourceExW(module.handle, RT_STRING, MAKEINTRESOURCEW(7), kUsEnglish), nullptr);
    wchar_t text[32] = {};
    // LoadStringW returns the characters copied without the terminator: 10 for "SampleTool".
    EXPECT_EQ(LoadStringW(module.handle, 100, text, 32), 10);
    EXPECT_STREQ(text, L"SampleTool");
}

#pragma pack(push, 2)
// A group icon directory entry as stored in the resource; packing to 2 keeps it at 14 bytes (4 + 2
// + 2 + 4 + 2), with no padding after id.
struct GroupIconEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitsPerPixel;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST_F(ModuleFile, IconIsOne16By16ImageOf16Colours)
{
    HRSRC group = FindResourceExW(module.handle, RT_GROUP_ICON, MAKEINTRESOURCEW(201), kUsEnglish);
    ASSERT_NE(group, nullptr);
    const auto* directory = static_cast<const WORD*>(LockResource(LoadResource(module.handle, group)));
    // The group holds a 6-byte header of three WORDs plus one entry per image, so one image gives
    // 6 + 14 = 20 bytes.
    ASSERT_EQ(SizeofResource(module.handle, group), 6u + sizeof(GroupIconEntry));
    EXPECT_EQ(directory[0], 0);  // reserved
    EXPECT_EQ(directory[1], 1);  // icons
    ASSERT_EQ(directory[2], 1);  // one image
    const auto* entry = reinterpret_cast<const GroupIconEntry*>(directory + 3);
    EXPECT_EQ(entry->width, 16);
    EXPECT_EQ(entry->height, 16);
    EXPECT_EQ(entry->colours, 16);
    EXPECT_EQ(entry->bitsPerPixel, 4);

    HRSRC image = FindResourceExW(module.handle, RT_ICON, MAKEINTRESOURCEW(entry->id), kUsEnglish);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(SizeofResource(module.handle, image), entry->bytes);
    // A 4-bit bitmap with its mask: header, 16 colours, 16 rows of 8 bytes
    // and 16 mask rows of 4.
    const auto* header = static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module.handle, image)));
    EXPECT_EQ(header->biSize, sizeof(BITMAPINFOHEADER));
    EXPECT_EQ(header->biWidth, 16);
    // An icon bitmap's height counts the colour image and the mask stacked together: 2 × 16 = 32.
    EXPECT_EQ(header->biHeight, 32);
    EXPECT_EQ(header->biBitCount, 4);
    // 40 header bytes, 16 colours of 4 bytes, 16 rows of 16 four-bit pixels (8 bytes), and 16 mask
    // rows of 16 one-bit pixels padded from 2 to 4 bytes: 40 + 64 + 128 + 64 = 296.
    EXPECT_EQ(entry->bytes, 40u + 16 * 4 + 16 * 8 + 16 * 4);
}

}  // namespace
