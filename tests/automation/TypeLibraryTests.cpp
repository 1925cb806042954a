// The type library inside the built module, read back with the platform's
// own LoadTypeLibEx and checked item by item.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Guids.h"
#include "LoadedModule.h"
#include "Owning.h"

namespace {

#if defined(_WIN64)
// The library must be built for the pointer size of the test itself.
constexpr SYSKIND kSysKind = SYS_WIN64;
#else
constexpr SYSKIND kSysKind = SYS_WIN32;
#endif
// Vtable sizes and offsets are counted in pointer-sized slots.
constexpr short kPointer = sizeof(void*);

std::wstring Text(const OwnedBstr& s)
{
    // A null BSTR reads as "(none)", so a missing help string or file compares like any text.
    return s ? std::wstring(s.Get(), s.Length()) : std::wstring(L"(none)");
}

class TypeLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        // LoadTypeLibEx with REGKIND_NONE reads the library straight from the module's file and
        // registers nothing.
        ASSERT_EQ(LoadTypeLibEx(LoadedModule::Path().c_str(), REGKIND_NONE, library.Put()), S_OK);
    }

    // Name, help string and help file of a type (-1: the library itself) or member.
    struct Documentation {
        std::wstring name, help, file;
    };
    // member is MEMBERID_NIL for the type itself, or a DISPID for one of its members.
    static Documentation Document(ITypeInfo* type, MEMBERID member)
    {
        OwnedBstr name, help, file;
        // The help context is not asked for.
        EXPECT_EQ(type->GetDocumentation(member, name.Put(), help.Put(), nullptr, file.Put()), S_OK);
        return {Text(name), Text(help), Text(file)};
    }

    OwningRef<ITypeLib> library;
};

TEST_F(TypeLibrary, LibraryAttributes)
{
    TLIBATTR* attributes = nullptr;
    ASSERT_EQ(library->GetLibAttr(&attributes), S_OK);
    EXPECT_TRUE(IsEqualGUID(attributes->guid, guids::kLibrary));
    // The library's locale must be exactly 0x0409.
    EXPECT_EQ(attributes->lcid, 0x0409u);
    EXPECT_EQ(attributes->syskind, kSysKind);
    EXPECT_EQ(attributes->wMajorVerNum, 1);
    EXPECT_EQ(attributes->wMinorVerNum, 0);
    library->ReleaseTLibAttr(attributes);

    OwnedBstr name, help, file;
    ASSERT_EQ(library->GetDocumentation(-1, name.Put(), help.Put(), nullptr, file.Put()), S_OK);
    EXPECT_EQ(Text(name), L"SAMPLETOOLLib");
    // The library carries no help string and no help file.
    EXPECT_EQ(Text(help), L"(none)");
    EXPECT_EQ(Text(file), L"(none)");

    // Two types: the coclass first, then the interface.
    ASSERT_EQ(library->GetTypeInfoCount(), 2u);
    TYPEKIND kind;
    ASSERT_EQ(library->GetTypeInfoType(0, &kind), S_OK);
    EXPECT_EQ(kind, TKIND_COCLASS);
    ASSERT_EQ(library->GetTypeInfoType(1, &kind), S_OK);
    EXPECT_EQ(kind, TKIND_INTERFACE);
}

TEST_F(TypeLibrary, CoclassShape2D)
{
    OwningRef<ITypeInfo> coclass;
    ASSERT_EQ(library->GetTypeInfo(0, coclass.Put()), S_OK);
    OwnedTypeAttr attributes;
    ASSERT_EQ(coclass->GetTypeAttr(attributes.Put(coclass.Get())), S_OK);
    EXPECT_TRUE(IsEqualGUID(attributes->guid, guids::kShape2D));
    // The coclass flags must be exactly FCANCREATE and nothing more.
    EXPECT_EQ(attributes->wTypeFlags, TYPEFLAG_FCANCREATE);
    EXPECT_EQ(attributes->cImplTypes, 1);
    attributes.Reset();
    const Documentation doc = Document(coclass.Get(), MEMBERID_NIL);
    EXPECT_EQ(doc.name, L"Shape2D");
    EXPECT_EQ(doc.help, L"(none)");

    INT flags = 0;
    ASSERT_EQ(coclass->GetImplTypeFlags(0, &flags), S_OK);
    // Its one implemented interface is the default one.
    EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
    HREFTYPE reference = 0;
    ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &reference), S_OK);
    OwningRef<ITypeInfo> implemented;
    ASSERT_EQ(coclass->GetRefTypeInfo(reference, implemented.Put()), S_OK);
    // The implemented interface is reached through its reference, not looked up by GUID.
    EXPECT_EQ(Document(implemented.Get(), MEMBERID_NIL).name, L"IShape2D");
}

TEST_F(TypeLibrary, InterfaceIShape2D)
{
    OwningRef<ITypeInfo> shape;
    ASSERT_EQ(library->GetTypeInfoOfGuid(guids::kIShape2D, shape.Put()), S_OK);
    OwnedTypeAttr attributes;
    ASSERT_EQ(shape->GetTypeAttr(attributes.Put(shape.Get())), S_OK);
    EXPECT_EQ(attributes->typekind, TKIND_INTERFACE);
    // Dispatchable only: neither dual nor automation-compatible.
    EXPECT_EQ(attributes->wTypeFlags, TYPEFLAG_FDISPATCHABLE);
    // Twelve slots: 3 from IUnknown, 4 from IDispatch, then the interface's 5 functions.
    EXPECT_EQ(attributes->cbSizeVft, 12 * kPointer);
    EXPECT_EQ(attributes->cFuncs, 5);
    EXPECT_EQ(attributes->cVars, 0);
    EXPECT_EQ(attributes->cImplTypes, 1);
    attributes.Reset();
    const Documentation doc = Document(shape.Get(), MEMBERID_NIL);
    EXPECT_EQ(doc.name, L"IShape2D");
    EXPECT_EQ(doc.help, L"(none)");

    // The base is IDispatch from the imported standard library, version 2.0.
    HREFTYPE reference = 0;
    ASSERT_EQ(shape->GetRefTypeOfImplType(0, &reference), S_OK);
    OwningRef<ITypeInfo> base;
    ASSERT_EQ(shape->GetRefTypeInfo(reference, base.Put()), S_OK);
    EXPECT_EQ(Document(base.Get(), MEMBERID_NIL).name, L"IDispatch");
    OwningRef<ITypeLib> imported;
    UINT index = 0;
    // The base interface's own library is found through the type info that describes it.
    ASSERT_EQ(base->GetContainingTypeLib(imported.Put(), &index), S_OK);
    TLIBATTR* importedAttributes = nullptr;
    ASSERT_EQ(imported->GetLibAttr(&importedAttributes), S_OK);
    EXPECT_TRUE(IsEqualGUID(importedAttributes->guid, guids::kStdOle));
    EXPECT_EQ(importedAttributes->wMajorVerNum, 2);
    EXPECT_EQ(importedAttributes->wMinorVerNum, 0);
    imported->ReleaseTLibAttr(importedAttributes);
}

struct Parameter {
    // For a pointer parameter, the type that pointer points to.
    VARTYPE type;        // for a pointer, the pointed-to type
    bool pointer;
    USHORT flags;
};

struct Function {
    MEMBERID dispid;
    INVOKEKIND kind;
    // GetNames by DISPID answers the property get's names for a get/put pair, so both halves
    // expect "pVal".
    std::vector<std::wstring> names;  // GetNames of the DISPID: the property get's for a pair
    std::vector<Parameter> parameters;
    std::wstring help;
};

TEST_F(TypeLibrary, FiveFunctionsInVtableOrder)
{
    const std::wstring sidesHelp = L"Number of links in legs (2 or 3)";
    const std::wstring namingHelp = L"Use Corvalish Naming (false=MAX)";
    const USHORT out = PARAMFLAG_FOUT | PARAMFLAG_FRETVAL;
    // In vtable order: each property's get before its put, GetDataType last.
    const Function expected[] = {
        {1, INVOKE_PROPERTYGET, {L"NumSides", L"pVal"}, {{VT_I4, true, out}}, sidesHelp},
        {1, INVOKE_PROPERTYPUT, {L"NumSides", L"pVal"}, {{VT_I4, false, PARAMFLAG_FIN}}, sidesHelp},
        {2, INVOKE_PROPERTYGET, {L"Corvalish", L"pVal"}, {{VT_BOOL, true, out}}, namingHelp},
        {2, INVOKE_PROPERTYPUT, {L"Corvalish", L"pVal"}, {{VT_BOOL, false, PARAMFLAG_FIN}}, namingHelp},
        {5000, INVOKE_FUNC, {L"GetDataType", L"bstrProp", L"pbstrType"},
         {{VT_BSTR, false, PARAMFLAG_FIN}, {VT_BSTR, true, out}}, L"(none)"},
    };
    OwningRef<ITypeInfo> shape;
    ASSERT_EQ(library->GetTypeInfoOfGuid(guids::kIShape2D, shape.Put()), S_OK);
    for (int i = 0; i < 5; ++i) {
        const Function& f = expected[i];
        SCOPED_TRACE(testing::Message() << "function " << i);
        OwnedFuncDesc desc;
        ASSERT_EQ(shape->GetFuncDesc(i, desc.Put(shape.Get())), S_OK);
        EXPECT_EQ(desc->memid, f.dispid);
        EXPECT_EQ(desc->invkind, f.kind);
        EXPECT_EQ(desc->funckind, FUNC_PUREVIRTUAL);
        EXPECT_EQ(desc->callconv, CC_STDCALL);
        // Function i follows the 7 inherited slots: i = 0 sits at 7 pointers, 56 bytes on x86_64.
        EXPECT_EQ(desc->oVft, (7 + i) * kPointer);
        EXPECT_EQ(desc->wFuncFlags, 0);
        EXPECT_EQ(desc->elemdescFunc.tdesc.vt, VT_HRESULT);
        EXPECT_EQ(desc->cParamsOpt, 0);
        ASSERT_EQ(desc->cParams, static_cast<SHORT>(f.parameters.size()));
        for (size_t p = 0; p < f.parameters.size(); ++p) {
            const ELEMDESC& element = desc->lprgelemdescParam[p];
            // For a pointer the pointed-to type is compared, after checking the outer type is
            // VT_PTR.
            const TYPEDESC& type = f.parameters[p].pointer ? *element.tdesc.lptdesc : element.tdesc;
            if (f.parameters[p].pointer) {
                EXPECT_EQ(element.tdesc.vt, VT_PTR);
            }
            EXPECT_EQ(type.vt, f.parameters[p].type);
            EXPECT_EQ(element.paramdesc.wParamFlags, f.parameters[p].flags);
        }

        // Room for 4 names; the most any function has is 3.
        BSTR names[4] = {};
        UINT count = 0;
        ASSERT_EQ(shape->GetNames(f.dispid, names, 4, &count), S_OK);
        std::vector<std::wstring> got;
        for (UINT k = 0; k < count; ++k)
            got.push_back(Text(OwnedBstr(names[k])));
        EXPECT_EQ(got, f.names);
        EXPECT_EQ(Document(shape.Get(), f.dispid).help, f.help);
    }
}

// Every identifier the library stores, read from the name table of the
// compiled library (the "MSFT" format). Names the platform's interfaces do
// not show per function, such as a property put's parameter name, are caught
// here: none is stored.
std::set<std::string> StoredNames(const BYTE* data, DWORD size)
{
    std::set<std::string> names;
    // A read past the end of the data answers 0 instead of reading outside it.
    auto read32 = [&](DWORD offset) { return offset + 4 <= size ? *reinterpret_cast<const int32_t*>(data + offset) : 0; };
    // Anything too short for the fixed header, or not starting with "MSFT", gives an empty set.
    if (size < 0x54 || std::string(reinterpret_cast<const char*>(data), 4) != "MSFT")
        return names;
    // The flags word sits at 0x14 and the type count at 0x20.
    const int32_t flags = read32(0x14);
    const int32_t typeCount = read32(0x20);
    // After the fixed header: one offset per type, then a help-library name
    // offset when flag 0x100 is set, then the segment directory (16 bytes
    // per segment; the name table is segment 7).
    DWORD directory = 0x54 + 4 * typeCount + ((flags & 0x100) ? 4 : 0);
    // Each directory entry begins with the segment's offset, then its length.
    const int32_t tableOffset = read32(directory + 7 * 16);
    const int32_t tableLength = read32(directory + 7 * 16 + 4);
    // An entry is a 12-byte header with the name's length in byte 8, then the name padded to 4
    // bytes: "pVal" (4) moves on 16 bytes, "Corvalish" (9) moves on 24.
    for (int32_t at = tableOffset; at + 12 <= tableOffset + tableLength;) {
        const BYTE length = data[at + 8];
        names.insert(std::string(reinterpret_cast<const char*>(data + at + 12), length));
        at += 12 + ((length + 3) & ~3);
    }
    return names;
}

TEST_F(TypeLibrary, StoresNoOtherNames)
{
    LoadedModule module;
    // The library is read as resource 1 of type "TYPELIB".
    HRSRC resource = FindResourceW(module.handle, MAKEINTRESOURCEW(1), L"TYPELIB");
    ASSERT_NE(resource, nullptr);
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(module.handle, resource)));
    // A set holds each name once, so "pVal", which several functions share, appears only once.
    const std::set<std::string> expected = {"SAMPLETOOLLib", "Shape2D", "IShape2D", "NumSides", "pVal",
                                            "Corvalish", "GetDataType", "bstrProp", "pbstrType"};
    EXPECT_EQ(StoredNames(data, SizeofResource(module.handle, resource)), expected);
}

}  // namespace
