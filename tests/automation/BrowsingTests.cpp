// What the tool tells the host's property panel: categories, and the
// browsing answers of a tool without pages or predefined values.

#include <gtest/gtest.h>

#include <ocidl.h>

#include <cstring>

#include "CountedObject.h"
#include "Guids.h"
#include "ICategorizeProperties.h"
#include "LoadedModule.h"
#include "Owning.h"

namespace {

// The fixture loads the module, creates one tool, and queries it for the categorizing and browsing
// interfaces. TearDown gives those interfaces back before the tool's own reference, then expects
// that last Release to reach zero, so a test that leaks a reference fails.
class PropertyPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = module.CreateTool();
        ASSERT_NE(tool, nullptr);
        ASSERT_EQ(tool->QueryInterface(guids::kICategorizeProperties, reinterpret_cast<void**>(categories.Put())), S_OK);
        ASSERT_EQ(tool->QueryInterface(guids::kIPerPropertyBrowsing, reinterpret_cast<void**>(browsing.Put())), S_OK);
    }
    void TearDown() override
    {
        categories.Reset();
        browsing.Reset();
        if (tool) {
            EXPECT_EQ(tool->Release(), 0u);
        }
    }

    LoadedModule module;
    IVisualPlugin* tool = nullptr;
    OwningRef<ICategorizeProperties> categories;
    OwningRef<IPerPropertyBrowsing> browsing;
};

TEST_F(PropertyPanel, PropertiesMapToTheirCategories)
{
    struct Case {
        DISPID dispid;
        PROPCAT category;  // as left in a value preset to 12345
    };
    // Dispid 1 maps to category 100 and dispid 2 to 200. Every other dispid tried, including 0, -1
    // and 3, still returns S_OK but leaves the preset value.
    const Case cases[] = {{1, 100}, {2, 200}, {5000, 12345}, {0, 12345}, {-1, 12345}, {3, 12345}};
    for (const Case& c : cases) {
        PROPCAT category = 12345;
        EXPECT_EQ(categories->MapPropertyToCategory(c.dispid, &category), S_OK) << c.dispid;
        EXPECT_EQ(category, c.category) << c.dispid;
    }
    EXPECT_EQ(categories->MapPropertyToCategory(1, nullptr), E_POINTER);
}

TEST_F(PropertyPanel, CategoryNamesInEveryLocale)
{
    struct Case {
        PROPCAT category;
        LCID locale;
        const wchar_t* name;  // null: the out value is left alone
    };
    // Each name is the same for every locale tried. Categories 300, 0 and -1 return S_OK but write
    // nothing to the out value.
    const Case cases[] = {
        {100, 0x0409, L"Skeleton Construction"},
        {100, 0x0407, L"Skeleton Construction"},
        {200, 0x0409, L"Skeleteon Naming"},
        {200, 0x0411, L"Skeleteon Naming"},
        {300, 0x0409, nullptr},
        {0, 0x0409, nullptr},
        {-1, 0x0409, nullptr},
    };
    for (const Case& c : cases) {
        BSTR name = static_cast<BSTR>(kUntouched);
        EXPECT_EQ(categories->GetCategoryName(c.category, c.locale, &name), S_OK) << c.category;
        if (c.name) {
            ASSERT_NE(name, kUntouched);
            const OwnedBstr owned(name);
            EXPECT_EQ(std::wstring(owned.Get(), owned.Length()), c.name);
        } else {
            EXPECT_EQ(name, kUntouched) << c.category;
        }
    }
    EXPECT_EQ(categories->GetCategoryName(100, 0x0409, nullptr), E_POINTER);
}

TEST_F(PropertyPanel, NoDisplayStrings)
{
    struct Case {
        DISPID dispid;
        HRESULT result;
    };
    // A readable property has no predefined value to show; anything else
    // cannot be read.
    const Case cases[] = {{1, E_INVALIDARG}, {2, E_INVALIDARG}, {5000, E_FAIL}, {0, E_FAIL}, {77, E_FAIL}};
    for (const Case& c : cases) {
        BSTR display = static_cast<BSTR>(kUntouched);
        // Dispids 1 and 2 give E_INVALIDARG and the others E_FAIL, and in every case the out
        // string is set to null.
        EXPECT_EQ(browsing->GetDisplayString(c.dispid, &display), c.result) << c.dispid;
        EXPECT_EQ(display, nullptr) << c.dispid;
    }
    EXPECT_EQ(browsing->GetDisplayString(1, nullptr), E_POINTER);
}

TEST_F(PropertyPanel, NoPropertyPages)
{
    for (DISPID dispid : {1, 2, 5000}) {
        CLSID page = guids::kShape2D;
        // On failure the page is overwritten with CLSID_NULL rather than left as preset.
        EXPECT_EQ(browsing->MapPropertyToPage(dispid, &page), E_INVALIDARG);
        EXPECT_TRUE(IsEqualCLSID(page, CLSID_NULL)) << dispid;
    }
    EXPECT_EQ(browsing->MapPropertyToPage(1, nullptr), E_POINTER);
}

TEST_F(PropertyPanel, NoPredefinedStrings)
{
    for (DISPID dispid : {1, 2}) {
        // The counts and arrays are preset to 7 and kUntouched, so the test shows that a failing
        // call zeroes both counts and both pointers.
        CALPOLESTR strings = {7, static_cast<LPOLESTR*>(kUntouched)};
        CADWORD cookies = {7, static_cast<DWORD*>(kUntouched)};
        EXPECT_EQ(browsing->GetPredefinedStrings(dispid, &strings, &cookies), E_INVALIDARG);
        EXPECT_EQ(strings.cElems, 0u);
        EXPECT_EQ(strings.pElems, nullptr);
        EXPECT_EQ(cookies.cElems, 0u);
        EXPECT_EQ(cookies.pElems, nullptr);
    }
    CALPOLESTR strings = {};
    CADWORD cookies = {};
    // Either out pointer being null gives E_POINTER.
    EXPECT_EQ(browsing->GetPredefinedStrings(2, nullptr, &cookies), E_POINTER);
    EXPECT_EQ(browsing->GetPredefinedStrings(2, &strings, nullptr), E_POINTER);
}

TEST_F(PropertyPanel, NoPredefinedValuesAndTheVariantIsCleared)
{
    OwnedVariant value;
    V_VT(value.Modify()) = VT_BSTR;
    V_BSTR(value.Modify()) = SysAllocString(L"held");
    // The VARIANT holds a BSTR going in, and the memcmp below checks that every byte is zero
    // afterwards, not just the type tag.
    EXPECT_EQ(browsing->GetPredefinedValue(1, 0, value.Modify()), E_INVALIDARG);
    VARIANT zero;
    std::memset(&zero, 0, sizeof(zero));
    EXPECT_EQ(std::memcmp(&value.Get(), &zero, sizeof(VARIANT)), 0);
    EXPECT_EQ(value->vt, VT_EMPTY);

    Counted object;
    // The VARIANT now holds an interface carrying its own reference. The count and VT_EMPTY after
    // the failing call show what clearing did with that reference.
    object.AddRef();  // the VARIANT's reference
    V_VT(value.Modify()) = VT_UNKNOWN;
    V_UNKNOWN(value.Modify()) = &object;
    EXPECT_EQ(browsing->GetPredefinedValue(2, 3, value.Modify()), E_INVALIDARG);
    EXPECT_EQ(object.references, 1u);
    EXPECT_EQ(value->vt, VT_EMPTY);

    EXPECT_EQ(browsing->GetPredefinedValue(1, 0, nullptr), E_POINTER);
}

}  // namespace
