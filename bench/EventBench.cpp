// What the tool's events cost, against the host calls they must make: each
// event is recorded once on a host that does next to nothing, and its cost is
// compared with the same host calls made directly, with the same arguments.
// Also counts the module's import calls per event (allocations, locks and
// anything else it calls through its import table), times loading (LoadLibrary
// with FreeLibrary, creating the first tool, the first type-information load),
// each also as a ratio to loading and freeing a do-nothing module built with
// the same compilers (DoNothingModule.DLL beside the program), and gives the
// module file's size. Prints its figures; asserts nothing.
//
// Usage: event_bench [module path, default Tarsiven.DLL beside the program]
//                    [milliseconds per measurement, default 2] [rounds, default 15]

#include <windows.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "BenchHost.h"
#include "IVisualPlugin.h"
#include "ImportCallCounter.h"
#include "Owning.h"

namespace {

double Now()
{
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Seconds per run of work, over count runs.
double SecondsPerRun(const std::function<void()>& work, long count)
{
    const double start = Now();
    for (long i = 0; i < count; ++i)
        work();
    return (Now() - start) / static_cast<double>(count);
}

// Enough runs for one measurement to last about budget seconds.
long RunsFor(const std::function<void()>& work, double budget)
{
    long count = 1;
    while (SecondsPerRun(work, count) * static_cast<double>(count) < budget / 4 && count < (1L << 24))
        count *= 2;
    return count * 4;
}

std::wstring BesideTheProgram(const wchar_t* name)
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring directory(path, length);
    return directory.substr(0, directory.find_last_of(L"\\/") + 1) + name;
}

CreateVisualPluginsFunction CreateFunction(HMODULE module)
{
    return reinterpret_cast<CreateVisualPluginsFunction>(
        reinterpret_cast<void*>(GetProcAddress(module, "CreateVisualPlugins")));
}

HRESULT PutNumSides(IVisualPlugin* tool, LONG sides)
{
    OwningRef<IDispatch> dispatch;
    HRESULT result = tool->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(dispatch.Put()));
    if (FAILED(result))
        return result;
    OwnedVariant value;
    value.Put()->vt = VT_I4;
    value.Modify()->lVal = sides;
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS parameters = {value.Modify(), &put, 1, 1};
    return dispatch->Invoke(1, IID_NULL, 0x0409, DISPATCH_PROPERTYPUT, &parameters, nullptr, nullptr, nullptr);
}

// Median seconds of LoadLibrary + FreeLibrary of a module that nothing
// calls; 0 when it cannot be loaded.
double LoadAndFree(const std::wstring& path, int cycles)
{
    std::vector<double> times;
    for (int i = 0; i < cycles; ++i) {
        const double start = Now();
        OwnedLibrary module = OwnedLibrary::Load(path.c_str());
        if (!module) {
            std::printf("cannot load %ls (error %lu)\n", path.c_str(), GetLastError());
            return 0.0;
        }
        module.Reset();
        times.push_back(Now() - start);
    }
    return Median(times);
}

// The module's load costs, each also as a ratio to loading and freeing the
// do-nothing module built with the same compilers (doNothing, seconds).
bool PrintLoadCost(const std::wstring& path, int cycles, double doNothing)
{
    const double loadAndFree = LoadAndFree(path, cycles);
    if (loadAndFree == 0.0)
        return false;
    std::vector<double> create, typeInfo, unload;
    for (int i = 0; i < cycles; ++i) {
        OwnedLibrary module = OwnedLibrary::Load(path.c_str());
        const double t1 = Now();
        if (!module) {
            std::printf("cannot load %ls (error %lu)\n", path.c_str(), GetLastError());
            return false;
        }
        OwningRef<IVisualPlugin> tool;
        std::int32_t count = 0;
        CreateVisualPluginsFunction createTool = CreateFunction(module.Get());
        if (!createTool || createTool(tool.Put(), &count) != 0 || !tool) {
            std::printf("%ls offers no tool\n", path.c_str());
            return false;
        }
        const double t2 = Now();
        {
            OwningRef<IDispatch> dispatch;
            OwningRef<ITypeInfo> information;
            tool->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(dispatch.Put()));
            dispatch->GetTypeInfo(0, 0x0409, information.Put());
        }
        const double t3 = Now();
        tool.Reset();
        module.Reset();
        const double t4 = Now();
        create.push_back(t2 - t1);
        typeInfo.push_back(t3 - t2);
        unload.push_back(t4 - t3);
    }
    auto row = [&](const char* what, double seconds) {
        std::printf("  %-28s %10.1f %9.2fx\n", what, seconds * 1e6, seconds / doNothing);
    };
    std::printf("Load cost, median of %d cycles (microseconds), and its ratio to LoadLibrary + FreeLibrary\n"
                "of the do-nothing module (%.1f microseconds)\n", cycles, doNothing * 1e6);
    row("LoadLibrary + FreeLibrary", loadAndFree);
    row("first CreateVisualPlugins", Median(create));
    row("first type information", Median(typeInfo));
    row("last Release + FreeLibrary", Median(unload));
    return true;
}

struct Event {
    const char* name;
    std::function<void()> setUp;  // leaves the tool ready for the event
    std::function<void()> run;    // the event, which can repeat
};

}  // namespace

int main(int argc, char** argv)
{
    std::wstring path = BesideTheProgram(L"Tarsiven.DLL");
    if (argc > 1) {
        wchar_t full[MAX_PATH];
        MultiByteToWideChar(CP_ACP, 0, argv[1], -1, full, MAX_PATH);
        path = full;
    }
    const double budget = (argc > 2 ? std::atof(argv[2]) : 2.0) / 1000.0;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 15;

    WIN32_FILE_ATTRIBUTE_DATA file = {};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file)) {
        std::printf("cannot find %ls\n", path.c_str());
        return 1;
    }
    std::printf("Module: %ls, %d-bit\n", path.c_str(), static_cast<int>(8 * sizeof(void*)));
    std::printf("Size: %lu bytes (%.1f KiB)\n\n", file.nFileSizeLow, file.nFileSizeLow / 1024.0);
    // Measured first, while the module is not loaded yet.
    const int cycles = 21;
    const double doNothing = LoadAndFree(BesideTheProgram(L"DoNothingModule.DLL"), cycles);
    if (doNothing == 0.0 || !PrintLoadCost(path, cycles, doNothing))
        return 1;

    OwnedLibrary module = OwnedLibrary::Load(path.c_str());
    OwningRef<IVisualPlugin> tool;
    if (!module)
        return 1;
    {
        // What creating the first tool and loading the type information
        // cost in platform calls (and a check that the counter counts).
        ImportCallCounter counter(module.Get());
        std::int32_t count = 0;
        if (CreateFunction(module.Get())(tool.Put(), &count) != 0 || !tool) {
            std::printf("cannot create the tool\n");
            return 1;
        }
        OwningRef<IDispatch> dispatch;
        OwningRef<ITypeInfo> information;
        tool->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(dispatch.Put()));
        dispatch->GetTypeInfo(0, 0x0409, information.Put());
        std::printf("\nImport calls while creating the first tool and loading the type information:\n ");
        for (const ImportCallCounter::Count& c : counter.Calls())
            std::printf(" %s %llu", c.name.c_str(), static_cast<unsigned long long>(c.calls));
        std::printf("\n");
    }
    BenchHost host;
    tool->Attach(&host.document, &host.views);

    auto buttonDown = [&] { tool->OnButtonDown(0, 0, 0, 275, 46); };
    auto pressAndDrag = [&] {
        host.SetSnap(true);
        buttonDown();
        tool->OnDrag(0, 0, 0, 590, 690);
    };
    auto sides = [&](LONG n) {
        return [&, n] {
            host.SetSnap(true);
            PutNumSides(tool.Get(), n);
        };
    };
    const std::vector<Event> events = {
        {"drag, snap on", [&] { host.SetSnap(true); buttonDown(); }, [&] { tool->OnDrag(0, 0, 0, 430, 300); }},
        {"drag, snap off", [&] { host.SetSnap(false); buttonDown(); }, [&] { tool->OnDrag(0, 0, 0, 430, 300); }},
        {"paint, view type 0", pressAndDrag, [&] { tool->OnPaint(0, 0); }},
        {"paint, view type 6", pressAndDrag, [&] { tool->OnPaint(0, 6); }},
        {"button-down, 3 sides", sides(3), buttonDown},
        {"button-down, 32 sides", sides(32), buttonDown},
        {"button-down, 256 sides", sides(256), buttonDown},
        {"button-up", [&] { PutNumSides(tool.Get(), 32); pressAndDrag(); }, [&] { tool->OnButtonUp(0, 0, 0); }},
    };

    std::printf("\nEvents: the tool's cost against the same host calls made directly, median of %d rounds\n",
                rounds);
    std::printf("  %-24s %6s %12s %12s %8s  %s\n", "event", "calls", "tool ns", "direct ns", "ratio",
                "module imports per event");
    for (const Event& event : events) {
        event.setUp();
        host.StartRecording();
        event.run();
        host.StopRecording();
        const std::size_t hostCalls = host.calls.size();

        // The module's own import calls during the event.
        std::string imports;
        {
            ImportCallCounter counter(module.Get());
            const long runs = 100;
            for (long i = 0; i < runs; ++i)
                event.run();
            std::uint64_t total = 0;
            for (const ImportCallCounter::Count& c : counter.Calls()) {
                total += c.calls;
                imports += " " + c.name + " " + std::to_string(static_cast<double>(c.calls) / runs);
            }
            imports = std::to_string(total / runs) + (imports.empty() ? "" : " (" + imports.substr(1) + ")");
        }

        const std::function<void()> direct = [&] { host.Replay(); };
        const long runs = RunsFor(event.run, budget);
        std::vector<double> toolTimes, directTimes, ratios;
        for (int r = 0; r < rounds; ++r) {
            const double t = SecondsPerRun(event.run, runs);
            const double d = SecondsPerRun(direct, runs);
            toolTimes.push_back(t);
            directTimes.push_back(d);
            ratios.push_back(t / d);
        }
        std::printf("  %-24s %6zu %12.1f %12.1f %7.2fx  %s\n", event.name, hostCalls, Median(toolTimes) * 1e9,
                    Median(directTimes) * 1e9, Median(ratios), imports.c_str());
    }

    tool->Detach();
    return 0;
}
