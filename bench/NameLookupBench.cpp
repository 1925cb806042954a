// Times IDispatch::GetIDsOfNames for "NumSides" on a tool of the built
// module (answered from the name cache) against the platform's
// ITypeInfo::GetIDsOfNames on the same type information, and counts the
// module's lock entries during the cached lookups (none are expected once
// the type information is loaded). Prints its figures; asserts nothing.
//
// Usage: name_lookup_bench [seconds per measurement, default 0.5]

#include <windows.h>
#include <oleauto.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "IVisualPlugin.h"
#include "ImportHook.h"
#include "Owning.h"

namespace {

double Now()
{
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Nanoseconds per call of lookup(), over batches until the budget is spent.
template <typename Lookup>
double NanosecondsPerCall(double budget, Lookup lookup, long* calls)
{
    const int batch = 1000;
    long total = 0;
    const double start = Now();
    double elapsed = 0.0;
    do {
        for (int i = 0; i < batch; ++i)
            lookup();
        total += batch;
        elapsed = Now() - start;
    } while (elapsed < budget);
    *calls = total;
    return elapsed * 1e9 / static_cast<double>(total);
}

std::wstring ModulePath()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring directory(path, length);
    return directory.substr(0, directory.find_last_of(L"\\/") + 1) + L"Tarsiven.DLL";
}

}  // namespace

int main(int argc, char** argv)
{
    const double budget = argc > 1 ? std::atof(argv[1]) : 0.5;
    // Declared first, so that it is freed last, after every reference into it.
    OwnedLibrary module = OwnedLibrary::Load(ModulePath().c_str());
    if (!module) {
        std::printf("cannot load Tarsiven.DLL (error %lu)\n", GetLastError());
        return 1;
    }
    auto create = reinterpret_cast<CreateVisualPluginsFunction>(
        reinterpret_cast<void*>(GetProcAddress(module.Get(), "CreateVisualPlugins")));
    OwningRef<IVisualPlugin> tool;
    std::int32_t count = 0;
    OwningRef<IDispatch> dispatch;
    OwningRef<ITypeInfo> typeInfo;
    // CreateVisualPlugins hands over the object's first reference.
    if (!create || create(tool.Put(), &count) != 0 || !tool ||
        FAILED(tool->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(dispatch.Put()))) ||
        FAILED(dispatch->GetTypeInfo(0, 0x0409, typeInfo.Put()))) {
        std::printf("cannot reach the tool's type information\n");
        return 1;
    }

    LPOLESTR names[1] = {const_cast<LPOLESTR>(L"NumSides")};
    DISPID dispid = 0;
    HRESULT cachedResult = S_OK;
    HRESULT platformResult = S_OK;

    // Loads the type information before anything is measured.
    dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x0409, &dispid);

    long cachedCalls = 0;
    double cached = 0.0;
    bool hooked = false;
    LONG locks = 0;
    {
        // Counts the module's lock entries during the cached lookups; the
        // hook is gone again before the module is unloaded.
        LockCounter lockCounter(module.Get());
        hooked = lockCounter.Installed();
        cached = NanosecondsPerCall(budget, [&] {
            cachedResult = dispatch->GetIDsOfNames(IID_NULL, names, 1, 0x0409, &dispid);
        }, &cachedCalls);
        locks = lockCounter.Count();
    }
    long platformCalls = 0;
    const double platform = NanosecondsPerCall(budget, [&] {
        platformResult = typeInfo->GetIDsOfNames(names, 1, &dispid);
    }, &platformCalls);

    std::printf("GetIDsOfNames(\"NumSides\"), %d-bit\n", static_cast<int>(8 * sizeof(void*)));
    std::printf("  tool (name cache)        %10.1f ns/call  (%ld calls, result 0x%08lX)\n", cached, cachedCalls,
                static_cast<unsigned long>(cachedResult));
    std::printf("  platform ITypeInfo       %10.1f ns/call  (%ld calls, result 0x%08lX)\n", platform, platformCalls,
                static_cast<unsigned long>(platformResult));
    std::printf("  ratio platform / cache   %10.1f x  (goal: at least 25 x)\n", platform / cached);
    std::printf("  module locks taken       %10ld     (goal: 0 once loaded; hooked: %s)\n", static_cast<long>(locks),
                hooked ? "yes" : "no");
    return 0;
}
