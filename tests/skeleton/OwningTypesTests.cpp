// The owning types: each gives back exactly what it owns, once, when it is
// replaced, reset or destroyed, and nothing it has handed out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../automation/CountedObject.h"
#include "../automation/ImportHook.h"
#include "Owning.h"

namespace {

// The test program's own SysFreeString and FreeLibrary calls (the owning
// types are inline, so their calls go through this program's import table).
std::vector<void*> g_freed;
// These hold the functions each hook replaced. SetUp fills them before any test body runs, so the
// recorders can always forward the real call.
void(WINAPI* g_realSysFreeString)(BSTR) = nullptr;
BOOL(WINAPI* g_realFreeLibrary)(HMODULE) = nullptr;

// A null string is forwarded but not recorded, so g_freed lists only strings that were really
// given back.
void WINAPI RecordingSysFreeString(BSTR s)
{
    if (s)
        g_freed.push_back(s);
    g_realSysFreeString(s);
}

// Every call is recorded, whatever the handle. A test expecting no free therefore fails if one is
// attempted even with a null module.
BOOL WINAPI RecordingFreeLibrary(HMODULE module)
{
    g_freed.push_back(module);
    return g_realFreeLibrary(module);
}

// The hooks are members, so they are built with each fixture, before SetUp checks them and reads
// their original entries.
class Owning : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared per test so each expectation sees only the frees made by that test.
        g_freed.clear();
        ASSERT_TRUE(freeString.Installed());
        ASSERT_TRUE(freeLibrary.Installed());
        g_realSysFreeString = reinterpret_cast<decltype(g_realSysFreeString)>(freeString.Original());
        g_realFreeLibrary = reinterpret_cast<decltype(g_realFreeLibrary)>(freeLibrary.Original());
    }

    ImportHook freeString{GetModuleHandleW(nullptr), "OLEAUT32.dll", "SysFreeString",
                          reinterpret_cast<void*>(RecordingSysFreeString)};
    ImportHook freeLibrary{GetModuleHandleW(nullptr), "KERNEL32.dll", "FreeLibrary",
                           reinterpret_cast<void*>(RecordingFreeLibrary)};
};

TEST_F(Owning, BstrIsFreedOnceWhenReplacedOrDestroyedButNotWhenDetached)
{
    BSTR first = SysAllocString(L"first");
    BSTR second = SysAllocString(L"second");
    BSTR third = SysAllocString(L"third");
    BSTR handedOut = nullptr;
    {
        // s owns first from here on; Length counts the five characters of "first".
        OwnedBstr s(first);
        EXPECT_EQ(s.Length(), 5u);
        // Attaching a new string frees the one held before, at once and exactly once.
        s.Attach(second);
        EXPECT_EQ(g_freed, (std::vector<void*>{first}));
        *s.Put() = third;
        // Put frees the held string before handing out its slot, so writing third into it leaks
        // nothing.
        EXPECT_EQ(g_freed, (std::vector<void*>{first, second}));
        // A move transfers ownership without freeing anything and leaves the source holding null.
        OwnedBstr moved(std::move(s));
        EXPECT_EQ(s.Get(), nullptr);
        EXPECT_EQ(moved.Get(), third);
        // Detach gives up ownership, so destroying moved at the end of this scope frees nothing
        // (checked just after).
        handedOut = moved.Detach();
        EXPECT_FALSE(moved);
    }
    EXPECT_EQ(g_freed, (std::vector<void*>{first, second}));
    {
        // Adopting the detached string again makes it owned, so leaving this scope frees third.
        OwnedBstr s(handedOut);
    }
    EXPECT_EQ(g_freed, (std::vector<void*>{first, second, third}));

    // Copy allocates a new string, and Length reports its eight characters.
    OwnedBstr copy = OwnedBstr::Copy(L"Tarsiven");
    EXPECT_EQ(std::wstring(copy.Get(), copy.Length()), L"Tarsiven");
}

TEST_F(Owning, VariantIsClearedWhenRewrittenOrDestroyedButNotWhenModifiedInPlace)
{
    // The counter starts at one, the test's own reference. The variant holds the second, taken
    // here by hand.
    Counted object;
    {
        OwnedVariant v;
        EXPECT_EQ(v->vt, VT_EMPTY);
        object.AddRef();
        // The variant is empty, so Put has nothing to clear before the slot is written.
        VARIANT* slot = v.Put();
        slot->vt = VT_UNKNOWN;
        slot->punkVal = &object;
        EXPECT_EQ(object.references, 2u);
        // Modify gives access without clearing, so the held reference survives (still 2).
        EXPECT_EQ(v.Modify()->punkVal, &object);
        EXPECT_EQ(object.references, 2u);
        // Moving hands the value over and leaves the source VT_EMPTY without releasing the
        // reference.
        OwnedVariant moved(std::move(v));
        EXPECT_EQ(v->vt, VT_EMPTY);
        EXPECT_EQ(object.references, 2u);
    }
    // Destroying moved cleared its value, which released exactly the one reference it held.
    EXPECT_EQ(object.references, 1u);

    OwnedVariant text;
    text.Put()->vt = VT_BSTR;
    V_BSTR(text.Modify()) = SysAllocString(L"12");
    // The conversion works in place through Modify, replacing the string with the number; the
    // owner then holds the new VT_I4 value.
    ASSERT_EQ(VariantChangeType(text.Modify(), text.Modify(), 0, VT_I4), S_OK);
    EXPECT_EQ(text->vt, VT_I4);
    EXPECT_EQ(text->lVal, 12);
}

int g_fills = 0;

// Counts the calls so the test can show the deferred fill-in runs once. It supplies the
// description that was left unset.
HRESULT STDAPICALLTYPE FillInLate(EXCEPINFO* e)
{
    ++g_fills;
    e->bstrDescription = SysAllocString(L"described late");
    return S_OK;
}

TEST_F(Owning, ExcepInfoFreesItsThreeStringsAndRunsTheDeferredFillInOnce)
{
    g_fills = 0;
    std::vector<void*> strings;
    {
        OwnedExcepInfo info;
        EXCEPINFO* out = info.Put();
        out->bstrSource = SysAllocString(L"source");
        out->bstrHelpFile = SysAllocString(L"help");
        out->pfnDeferredFillIn = FillInLate;
        strings = {out->bstrSource, out->bstrHelpFile};
        // Complete runs the deferred fill-in and returns the finished record.
        EXPECT_EQ(std::wstring(info.Complete().bstrDescription), L"described late");
        // A second Complete must not call the fill-in again.
        info.Complete();
        EXPECT_EQ(g_fills, 1);
        // The expected free order is source, then description, then help file, so the description
        // goes between the other two.
        strings.insert(strings.begin() + 1, info->bstrDescription);
        // Nothing is freed while the record is still owned.
        EXPECT_EQ(g_freed, std::vector<void*>{});
    }
    // Destruction frees all three strings, once each, in the order built above.
    EXPECT_EQ(g_freed, strings);
}

TEST_F(Owning, LibraryIsFreedOnceWhenReplacedOrDestroyedButNotWhenDetached)
{
    HMODULE module = nullptr;
    {
        // Load returns an owner that tests false on failure, as the missing module shows at the
        // end.
        OwnedLibrary library = OwnedLibrary::Load(L"oleaut32.dll");
        ASSERT_TRUE(library);
        module = library.Get();
        OwnedLibrary moved(std::move(library));
        EXPECT_FALSE(library);
        EXPECT_EQ(g_freed, std::vector<void*>{});
    }
    // Exactly one FreeLibrary, made when moved was destroyed; the moved-from owner freed nothing.
    EXPECT_EQ(g_freed, std::vector<void*>{module});
    {
        OwnedLibrary library = OwnedLibrary::Load(L"oleaut32.dll");
        // Detach returns the handle with no free, leaving that load's reference unreleased.
        EXPECT_EQ(library.Detach(), module);
    }
    EXPECT_EQ(g_freed, std::vector<void*>{module});
    // A temporary adopts the detached handle, and Reset frees it. This balances the second load,
    // so the module appears twice.
    OwnedLibrary(module).Reset();
    EXPECT_EQ(g_freed, (std::vector<void*>{module, module}));
    EXPECT_FALSE(OwnedLibrary::Load(L"no-such-module-here.dll"));
}

// A type information that lends out records and notes what comes back.
class LendingTypeInfo : public ITypeInfo {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override
    {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    // Only counts; the object lives on the stack and is never deleted.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    // Lends the address of its own member, so the test can check which record comes back.
    HRESULT STDMETHODCALLTYPE GetTypeAttr(TYPEATTR** out) override
    {
        *out = &attributes;
        return S_OK;
    }
    // The release methods only record what is handed back, letting the test check both the record
    // and the order.
    void STDMETHODCALLTYPE ReleaseTypeAttr(TYPEATTR* record) override { returned.push_back(record); }
    // The index must be 0 or 1; it is used unchecked.
    HRESULT STDMETHODCALLTYPE GetFuncDesc(UINT index, FUNCDESC** out) override
    {
        *out = &functions[index];
        return S_OK;
    }
    void STDMETHODCALLTYPE ReleaseFuncDesc(FUNCDESC* record) override { returned.push_back(record); }
    void STDMETHODCALLTYPE ReleaseVarDesc(VARDESC* record) override { returned.push_back(record); }
    HRESULT STDMETHODCALLTYPE GetTypeComp(ITypeComp**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVarDesc(UINT, VARDESC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetNames(MEMBERID, BSTR*, UINT, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRefTypeOfImplType(UINT, HREFTYPE*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetImplTypeFlags(UINT, INT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(LPOLESTR*, UINT, MEMBERID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(PVOID, MEMBERID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetDocumentation(MEMBERID, BSTR*, BSTR*, DWORD*, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetDllEntry(MEMBERID, INVOKEKIND, BSTR*, BSTR*, WORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetRefTypeInfo(HREFTYPE, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE AddressOfMember(MEMBERID, INVOKEKIND, PVOID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID, PVOID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMops(MEMBERID, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetContainingTypeLib(ITypeLib**, UINT*) override { return E_NOTIMPL; }

    // Starts at one, the test's own reference, which the checks below expect to be restored.
    ULONG references = 1;
    TYPEATTR attributes{};
    FUNCDESC functions[2]{};
    std::vector<void*> returned;
};

TEST(OwningTypeRecords, EachRecordGoesBackOnceToTheTypeInformationThatLentIt)
{
    LendingTypeInfo first;
    LendingTypeInfo second;
    {
        OwnedTypeAttr attributes;
        // Put with a lender takes a reference to it (count 2) for as long as the record is held.
        ASSERT_EQ(first.GetTypeAttr(attributes.Put(&first)), S_OK);
        EXPECT_EQ(attributes.Get(), &first.attributes);
        EXPECT_EQ(first.references, 2u);
        // Putting a record from another lender first returns the old record to first and drops
        // first's reference.
        ASSERT_EQ(second.GetTypeAttr(attributes.Put(&second)), S_OK);
        EXPECT_EQ(first.returned, std::vector<void*>{&first.attributes});
        EXPECT_EQ(first.references, 1u);

        OwnedFuncDesc function;
        ASSERT_EQ(first.GetFuncDesc(1, function.Put(&first)), S_OK);
        // The second Reset has nothing left to return, so the function record goes back only once.
        function.Reset();
        function.Reset();
        EXPECT_EQ(first.returned, (std::vector<void*>{&first.attributes, &first.functions[1]}));
    }
    // The last record is returned to its own lender when the owner is destroyed.
    EXPECT_EQ(second.returned, std::vector<void*>{&second.attributes});
    EXPECT_EQ(first.references, 1u);
    EXPECT_EQ(second.references, 1u);

    // A lender that writes nothing gets nothing back, and its reference.
    {
        OwnedVarDesc variable;
        // The lender wrote nothing, so the owner stays empty. The reference Put took is still
        // dropped, as the count of 1 below shows.
        EXPECT_EQ(first.GetVarDesc(0, variable.Put(&first)), E_NOTIMPL);
        EXPECT_FALSE(variable);
    }
    EXPECT_EQ(first.returned.size(), 2u);
    EXPECT_EQ(first.references, 1u);
}

TEST(OwningScopedLock, HoldsTheSectionForItsScope)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    {
        ScopedLock lock(section);
        // The lock's constructor has entered the section once on this thread; leaving the scope
        // brings the count back to 0.
        EXPECT_EQ(section.RecursionCount, 1);
        EXPECT_EQ(reinterpret_cast<DWORD_PTR>(section.OwningThread), static_cast<DWORD_PTR>(GetCurrentThreadId()));
    }
    EXPECT_EQ(section.RecursionCount, 0);
    DeleteCriticalSection(&section);
}

}  // namespace
