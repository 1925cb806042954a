// The lookups behind IPerPropertyBrowsing, over tables that hold entries
// (the tool's own tables are empty), linked into the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CountedObject.h"
#include "Guids.h"
#include "Owning.h"
#include "PropertyBrowsing.h"

namespace {

// These are three arbitrary page ids that are distinct from each other, from CLSID_NULL and from
// guids::kShape2D, so every expected page can be told apart.
const CLSID kPageA = {0xA, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xA}};
const CLSID kPageB = {0xB, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xB}};
const CLSID kPageC = {0xC, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xC}};

TEST(BrowsingTables, PropertyPageLookupSkipsEntriesWithoutDescriptionOrWithData)
{
    // The table ends at the row with a null page. For dispid 1, row 0 is skipped for lacking a
    // description and row 1 for carrying data (8), so the third row's kPageC is the expected page.
    // Dispid 3 matches no row.
    const PropertyPageEntry table[] = {
        {nullptr, 1, &kPageA, 0},   // no description
        {L"sized", 1, &kPageB, 8},  // carries data
        {L"sides", 1, &kPageC, 0},
        {L"naming", 2, &kPageA, 0},
        {nullptr, 0, nullptr, 0},
    };
    struct Case {
        DISPID dispid;
        HRESULT result;
        const CLSID* page;
    };
    const Case cases[] = {{1, S_OK, &kPageC}, {2, S_OK, &kPageA}, {3, E_INVALIDARG, &CLSID_NULL}};
    for (const Case& c : cases) {
        // The page is preset to a non-null id, so the test shows that a lookup always writes it,
        // with CLSID_NULL written on failure.
        CLSID page = guids::kShape2D;
        EXPECT_EQ(FindPropertyPage(table, c.dispid, &page), c.result) << c.dispid;
        EXPECT_TRUE(IsEqualCLSID(page, *c.page)) << c.dispid;
    }
}

// This object is reference counted, and its address is stored as a VT_UNKNOWN value, so the tests
// can watch its count rise while a VARIANT holds it.
Counted g_object;

// A null display string ends the list, and each entry's position is its cookie. The entries cover
// a short integer, an unsigned all-ones value, an interface pointer, and a type whose value is
// never built.
const PredefinedValue kValues[] = {
    {L"Few", 3, VT_I2},
    {L"Many", 0xFFFFFFFF, VT_UI4},
    {L"Object", reinterpret_cast<ULONG_PTR>(&g_object), VT_UNKNOWN},
    {L"Text", 9, VT_BSTR},
    {nullptr, 0, VT_EMPTY},
};

// A provider that counts the lists it hands out and takes back.
struct CountingProvider {
    const PredefinedValue* list;
    int handedOut = 0;
    int givenBack = 0;
    // The provider carries this as its context, so Acquire and GiveBack act on the same counter
    // object; each fixture member is used in place.
    PredefinedValueProvider provider = {Acquire, GiveBack, this};

    static const PredefinedValue* Acquire(void* context)
    {
        auto* self = static_cast<CountingProvider*>(context);
        ++self->handedOut;
        return self->list;
    }
    // GiveBack checks that the list coming back is the one that was handed out. Comparing
    // handedOut with givenBack shows that every Acquire was paired.
    static void GiveBack(void* context, const PredefinedValue* list)
    {
        auto* self = static_cast<CountingProvider*>(context);
        EXPECT_EQ(list, self->list);
        ++self->givenBack;
    }
};

class PredefinedValues : public ::testing::Test {
protected:
    CountingProvider values{kValues};
    // This provider hands out a null list, standing for a property with nothing to offer.
    CountingProvider none{nullptr};
    // Dispid 1 uses the four-entry list and dispid 2 the empty provider, and the {0, nullptr} row
    // ends the table, so dispid 5 has no entry.
    const PredefinedValueEntry table[3] = {{1, &values.provider}, {2, &none.provider}, {0, nullptr}};
};

TEST_F(PredefinedValues, StringsWithTheirPositionsAsCookies)
{
    CALPOLESTR strings = {};
    CADWORD cookies = {};
    ASSERT_EQ(ListPredefinedStrings(table, 1, &strings, &cookies), S_OK);
    ASSERT_EQ(strings.cElems, 4u);
    ASSERT_EQ(cookies.cElems, 4u);
    const std::vector<std::wstring> expected = {L"Few", L"Many", L"Object", L"Text"};
    for (ULONG k = 0; k < 4; ++k) {
        EXPECT_EQ(std::wstring(strings.pElems[k]), expected[k]);
        // Each string is the caller's own copy, so each one is freed with CoTaskMemFree, and the
        // two arrays are freed the same way afterwards.
        EXPECT_NE(strings.pElems[k], kValues[k].displayString);  // a copy for the caller
        EXPECT_EQ(cookies.pElems[k], k);
        CoTaskMemFree(strings.pElems[k]);
    }
    CoTaskMemFree(strings.pElems);
    CoTaskMemFree(cookies.pElems);
    EXPECT_EQ(values.handedOut, 1);
    EXPECT_EQ(values.givenBack, 1);

    // A provider without a list: nothing to offer, and S_OK.
    strings = {9, static_cast<LPOLESTR*>(kUntouched)};
    // Strings were preset to a count of 9 and kUntouched, so the test shows that an empty list
    // resets the count and pointers to 0 and null rather than leaving them.
    EXPECT_EQ(ListPredefinedStrings(table, 2, &strings, &cookies), S_OK);
    EXPECT_EQ(strings.cElems, 0u);
    EXPECT_EQ(strings.pElems, nullptr);
    EXPECT_EQ(cookies.pElems, nullptr);
    // A property without an entry.
    EXPECT_EQ(ListPredefinedStrings(table, 5, &strings, &cookies), E_INVALIDARG);
    EXPECT_EQ(strings.pElems, nullptr);
}

TEST_F(PredefinedValues, ValueByCookie)
{
    OwnedVariant value;
    // Cookie 0 selects the first entry, whose stored 3 is written as a VT_I2.
    ASSERT_EQ(PredefinedValueAt(table, 1, 0, value.Put()), S_OK);
    EXPECT_EQ(value->vt, VT_I2);
    EXPECT_EQ(value->iVal, 3);

    ASSERT_EQ(PredefinedValueAt(table, 1, 1, value.Put()), S_OK);
    EXPECT_EQ(value->vt, VT_UI4);
    EXPECT_EQ(value->ulVal, 0xFFFFFFFFu);

    ASSERT_EQ(PredefinedValueAt(table, 1, 2, value.Put()), S_OK);
    EXPECT_EQ(value->vt, VT_UNKNOWN);
    EXPECT_EQ(value->punkVal, &g_object);
    EXPECT_EQ(g_object.references, 2u);  // the VARIANT's own reference
    value.Reset();
    EXPECT_EQ(g_object.references, 1u);

    // Another type: only the type is set.
    ASSERT_EQ(PredefinedValueAt(table, 1, 3, value.Put()), S_OK);
    EXPECT_EQ(value->vt, VT_BSTR);
    EXPECT_EQ(value->bstrVal, nullptr);

    // Beyond the end of the list, an empty list, no entry.
    for (DWORD cookie : {4u, 5u, 0xFFFFFFFFu}) {
        // Cookie 4 is the terminator's position, 5 lies past it, and 0xFFFFFFFF is the largest
        // DWORD. Each of them fails and leaves the VARIANT as VT_EMPTY.
        EXPECT_EQ(PredefinedValueAt(table, 1, cookie, value.Put()), E_INVALIDARG) << cookie;
        EXPECT_EQ(value->vt, VT_EMPTY);
    }
    // Dispid 2's provider gives no list, and dispid 5 has no table row.
    EXPECT_EQ(PredefinedValueAt(table, 2, 0, value.Put()), E_INVALIDARG);
    EXPECT_EQ(PredefinedValueAt(table, 5, 0, value.Put()), E_INVALIDARG);
    // Even failing lookups give back every list they acquired.
    EXPECT_EQ(values.handedOut, values.givenBack);
}

TEST_F(PredefinedValues, DisplayStringOfTheFirstEqualValue)
{
    struct Case {
        const char* what;
        VARIANT current;
        HRESULT result;
        const wchar_t* display;
    };
    // The LONG is always written into the I4 slot whatever the tag says. For VT_UI4 with -1, those
    // bits read as 0xFFFFFFFF, which is the value stored for "Many".
    auto number = [](VARTYPE type, LONG v) {
        VARIANT x;
        VariantInit(&x);
        V_VT(&x) = type;
        V_I4(&x) = v;
        return x;
    };
    OwnedVariant text;
    text.Put()->vt = VT_BSTR;
    // The text "3" is expected to match the number 3 ("Few"), while "three" matches nothing, so
    // string values are compared as numbers.
    V_BSTR(text.Modify()) = SysAllocString(L"3");
    OwnedVariant words;
    words.Put()->vt = VT_BSTR;
    V_BSTR(words.Modify()) = SysAllocString(L"three");
    VARIANT object;
    VariantInit(&object);
    V_VT(&object) = VT_UNKNOWN;
    // The VARIANT borrows g_object without adding a reference and is never cleared, so the count
    // checked at the end must still be 1.
    V_UNKNOWN(&object) = &g_object;
    const Case cases[] = {
        {"I4 3", number(VT_I4, 3), S_OK, L"Few"},
        {"UI4 all ones", number(VT_UI4, -1), S_OK, L"Many"},
        {"I4 4", number(VT_I4, 4), E_INVALIDARG, nullptr},
        {"text that is a number", text.Get(), S_OK, L"Few"},
        {"text that is no number", words.Get(), E_INVALIDARG, nullptr},
        {"the same object", object, S_OK, L"Object"},
    };
    for (const Case& c : cases) {
        // A failing case must leave kUntouched in place, while a matching case returns a new BSTR
        // that OwnedBstr frees.
        BSTR display = static_cast<BSTR>(kUntouched);
        EXPECT_EQ(DisplayStringFor(table, 1, c.current, &display), c.result) << c.what;
        if (c.display) {
            const OwnedBstr owned(display);
            EXPECT_EQ(std::wstring(owned.Get(), owned.Length()), c.display) << c.what;
        } else {
            EXPECT_EQ(display, kUntouched) << c.what;
        }
    }
    EXPECT_EQ(values.handedOut, values.givenBack);
    EXPECT_EQ(g_object.references, 1u);
}

}  // namespace
