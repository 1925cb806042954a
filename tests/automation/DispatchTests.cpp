// IShape2D through its own methods and through IDispatch, on tools created
// by the loaded module.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Guids.h"
#include "LoadedModule.h"
#include "Owning.h"
#include "SampleTool.h"

namespace {

constexpr LCID kLocale = 0x0409;

// Each test gets a tool from its own LoadedModule and that tool's IShape2D; TearDown checks the
// test left only the reference CreateTool returned.
class Automation : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = module.CreateTool();
        ASSERT_NE(tool, nullptr);
        // The QueryInterface reference belongs to shape; a failed ASSERT here keeps the test body
        // from running with a null shape.
        ASSERT_EQ(tool->QueryInterface(guids::kIShape2D, reinterpret_cast<void**>(shape.Put())), S_OK);
    }
    void TearDown() override
    {
        // shape must give back its reference first, or the tool's Release would answer 1 instead
        // of 0.
        shape.Reset();
        // tool stays null only when CreateTool failed, and then there is nothing to release.
        if (tool) {
            EXPECT_EQ(tool->Release(), 0u);
        }
    }

    // A property put through IDispatch: the single argument has to be the named argument
    // DISPID_PROPERTYPUT, hence one argument and one named argument.
    HRESULT Put(DISPID dispid, VARIANT value)
    {
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params = {&value, &named, 1, 1};
        // No result, exception information or argument-error index is asked for.
        return shape->Invoke(dispid, IID_NULL, kLocale, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr);
    }
    HRESULT Get(DISPID dispid, OwnedVariant& result)
    {
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        // The read value lands in result; there are no arguments.
        return shape->Invoke(dispid, IID_NULL, kLocale, DISPATCH_PROPERTYGET, &none, result.Put(), nullptr, nullptr);
    }
    static VARIANT Long(LONG v)
    {
        VARIANT x;
        // VariantInit comes before the type tag and value are set.
        VariantInit(&x);
        V_VT(&x) = VT_I4;
        V_I4(&x) = v;
        return x;
    }
    static VARIANT Bool(VARIANT_BOOL v)
    {
        VARIANT x;
        VariantInit(&x);
        V_VT(&x) = VT_BOOL;
        V_BOOL(&x) = v;
        return x;
    }

    LoadedModule module;
    IVisualPlugin* tool = nullptr;
    OwningRef<IShape2D> shape;
};

TEST_F(Automation, PropertiesStartAt32AndTrue)
{
    LONG sides = 0;
    VARIANT_BOOL corvalish = 0;
    EXPECT_EQ(shape->get_NumSides(&sides), S_OK);
    EXPECT_EQ(shape->get_Corvalish(&corvalish), S_OK);
    EXPECT_EQ(sides, 32);
    // VARIANT_TRUE is -1.
    EXPECT_EQ(corvalish, -1);
}

struct Clamp {
    LONG put;
    LONG stored;
};
// Values below 1 come back as 1 and values above 256 as 256, others unchanged: 0 and -5 give 1,
// 257, 300 and 1000 give 256, 17 stays 17.
const Clamp kClamps[] = {{0, 1}, {-5, 1}, {1, 1}, {256, 256}, {257, 256}, {1000, 256}, {300, 256}, {17, 17}};

TEST_F(Automation, NumSidesIsLimitedTo1To256ThroughTheVtable)
{
    for (const Clamp& c : kClamps) {
        EXPECT_EQ(shape->put_NumSides(c.put), S_OK) << c.put;
        LONG sides = 0;
        EXPECT_EQ(shape->get_NumSides(&sides), S_OK);
        EXPECT_EQ(sides, c.stored) << c.put;
    }
}

TEST_F(Automation, NumSidesIsLimitedTo1To256ThroughInvoke)
{
    for (const Clamp& c : kClamps) {
        // DISPID 1 is NumSides, as NamesToDispids checks.
        EXPECT_EQ(Put(1, Long(c.put)), S_OK) << c.put;
        OwnedVariant result;
        EXPECT_EQ(Get(1, result), S_OK);
        // The value comes back typed VT_I4, not just numerically equal.
        EXPECT_EQ(result->vt, VT_I4);
        EXPECT_EQ(result->lVal, c.stored) << c.put;
    }
}

TEST_F(Automation, CorvalishIsStoredAsPassed)
{
    // Any nonzero value is kept as written: 1 and 0x1234 are not turned into VARIANT_TRUE.
    for (VARIANT_BOOL v : {VARIANT_BOOL(1), VARIANT_BOOL(0), VARIANT_BOOL(-1), VARIANT_BOOL(0x1234)}) {
        EXPECT_EQ(shape->put_Corvalish(v), S_OK);
        // The 77 start value makes a get that writes nothing fail the comparison.
        VARIANT_BOOL got = 77;
        EXPECT_EQ(shape->get_Corvalish(&got), S_OK);
        EXPECT_EQ(got, v);
    }
    // Through Invoke, DISPID 2 (Corvalish) also keeps 1 rather than -1.
    EXPECT_EQ(Put(2, Bool(1)), S_OK);
    OwnedVariant result;
    EXPECT_EQ(Get(2, result), S_OK);
    EXPECT_EQ(result->vt, VT_BOOL);
    EXPECT_EQ(result->boolVal, 1);
}

TEST_F(Automation, GetDataTypeLeavesItsOutValue)
{
    // The out value starts at a marker; S_OK with the marker still in place shows GetDataType
    // writes nothing there.
    BSTR type = static_cast<BSTR>(kUntouched);
    const OwnedBstr property = OwnedBstr::Copy(L"NumSides");
    EXPECT_EQ(shape->GetDataType(property.Get(), &type), S_OK);
    EXPECT_EQ(type, kUntouched);
}

TEST_F(Automation, NullOutPointersAreRefused)
{
    EXPECT_EQ(shape->get_NumSides(nullptr), E_POINTER);
    EXPECT_EQ(shape->get_Corvalish(nullptr), E_POINTER);
    EXPECT_EQ(shape->GetTypeInfoCount(nullptr), E_POINTER);
    EXPECT_EQ(shape->GetTypeInfo(0, kLocale, nullptr), E_POINTER);
    LPOLESTR names[1] = {const_cast<LPOLESTR>(L"NumSides")};
    DISPID dispid = 77;
    EXPECT_EQ(shape->GetIDsOfNames(IID_NULL, names, 1, kLocale, nullptr), E_POINTER);
    // A null name array is refused before anything is written, so dispid keeps its 77.
    EXPECT_EQ(shape->GetIDsOfNames(IID_NULL, nullptr, 1, kLocale, &dispid), E_POINTER);
    EXPECT_EQ(dispid, 77);
}

struct NameCase {
    std::vector<const wchar_t*> names;
    HRESULT result;
    std::vector<DISPID> dispids;  // as left in an array filled with 77
};

TEST_F(Automation, NamesToDispids)
{
    // The last case asks for no names at all: it succeeds and writes nothing.
    const NameCase cases[] = {
        {{L"NumSides"}, S_OK, {1}},
        {{L"Corvalish"}, S_OK, {2}},
        {{L"GetDataType"}, S_OK, {5000}},
        // Other capitalisations are answered by the type information.
        {{L"NUMSIDES"}, S_OK, {1}},
        {{L"numsides"}, S_OK, {1}},
        {{L"corvalish"}, S_OK, {2}},
        {{L"Tarsiven"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        {{L""}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        // A member's name cut short or carried on is no member's name.
        {{L"NumSide"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        {{L"NumSidesX"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        {{L"GetDataTyp"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
        // The parameter name is not a member: the whole request goes to the
        // type information, which names the parameter 0.
        {{L"GetDataType", L"bstrProp"}, S_OK, {5000, 0}},
        {{L"GetDataType", L"pbstrType"}, S_OK, {5000, 1}},
        {{L"getdatatype", L"bstrProp"}, S_OK, {5000, 0}},
        {{}, S_OK, {}},
    };
    for (const NameCase& c : cases) {
        std::vector<LPOLESTR> names;
        for (const wchar_t* name : c.names)
            names.push_back(const_cast<LPOLESTR>(name));
        // One slot more than there are names, all set to 77, shows both what is written and that
        // nothing goes past the end.
        std::vector<DISPID> dispids(c.names.size() + 1, 77);
        const HRESULT result = shape->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()), kLocale,
                                                    dispids.data());
        // Labels failure messages; a case with no names has no first name to show.
        const std::wstring first = c.names.empty() ? L"(no names)" : c.names[0];
        EXPECT_EQ(result, c.result) << first;
        std::vector<DISPID> expected = c.dispids;
        expected.push_back(77);  // nothing is written beyond the names
        EXPECT_EQ(dispids, expected) << first;
    }
}

TEST_F(Automation, TypeInfoIsTheSameForEveryIndex)
{
    UINT count = 0;
    EXPECT_EQ(shape->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);

    OwningRef<ITypeInfo> first;
    OwningRef<ITypeInfo> second;
    ASSERT_EQ(shape->GetTypeInfo(0, kLocale, first.Put()), S_OK);
    ASSERT_NE(first.Get(), nullptr);
    // AddRef answers the new count and Release undoes it, so before is the count after the first
    // call plus one.
    const ULONG before = first->AddRef();
    first->Release();
    // Another index and another locale still give the same object.
    ASSERT_EQ(shape->GetTypeInfo(7, 0x0407, second.Put()), S_OK);
    EXPECT_EQ(first.Get(), second.Get());
    // One reference added per call.
    EXPECT_EQ(second->AddRef(), before + 1);
    second->Release();

    OwnedTypeAttr attributes;
    // The type info is passed along with the out pointer, as the attribute block has to be given
    // back to the type info that made it.
    ASSERT_EQ(first->GetTypeAttr(attributes.Put(first.Get())), S_OK);
    EXPECT_TRUE(IsEqualGUID(attributes->guid, guids::kIShape2D));
}

// Invoke hands back the platform's own answer: the same result as calling
// the platform's ITypeInfo::Invoke directly on the same object.
TEST_F(Automation, InvokeFailuresAreThePlatformsOwn)
{
    OwningRef<ITypeInfo> typeInfo;
    ASSERT_EQ(shape->GetTypeInfo(0, kLocale, typeInfo.Put()), S_OK);

    OwnedVariant text;
    text.Put()->vt = VT_BSTR;
    // Text where NumSides wants a LONG, for the type-mismatch case.
    V_BSTR(text.Modify()) = SysAllocString(L"many");
    DISPID named = DISPID_PROPERTYPUT;
    struct Case {
        const char* what;
        DISPID dispid;
        WORD flags;
        DISPPARAMS params;
        HRESULT result;
    };
    const Case cases[] = {
        {"text as NumSides", 1, DISPATCH_PROPERTYPUT, {text.Modify(), &named, 1, 1}, DISP_E_TYPEMISMATCH},
        {"no such member", 77, DISPATCH_PROPERTYGET, {nullptr, nullptr, 0, 0}, DISP_E_MEMBERNOTFOUND},
        {"method read as property", 5000, DISPATCH_PROPERTYGET, {nullptr, nullptr, 0, 0}, DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases) {
        // Invoke takes a non-const DISPPARAMS, so each case works on a copy.
        DISPPARAMS params = c.params;
        OwnedVariant result;
        // 99 is only a start value; argumentError is not compared.
        UINT argumentError = 99;
        const HRESULT got = shape->Invoke(c.dispid, IID_NULL, kLocale, c.flags, &params, result.Put(), nullptr,
                                          &argumentError);
        EXPECT_EQ(got, c.result) << c.what;
        const HRESULT direct =
            typeInfo->Invoke(shape.Get(), c.dispid, c.flags, &params, result.Put(), nullptr, &argumentError);
        EXPECT_EQ(got, direct) << c.what;
    }
    // None of them changed the property.
    LONG sides = 0;
    EXPECT_EQ(shape->get_NumSides(&sides), S_OK);
    // Still the starting 32: the rejected text put left NumSides as it was.
    EXPECT_EQ(sides, 32);
}

}  // namespace
