// The module's entry point: sets up the module state at load and tears it
// down at unload.

#include <windows.h>

#include "PluginModule.h"

namespace {

// Classes DllGetClassObject can serve: none; the tool is reached only through
// CreateVisualPlugins. The table holds just its end entry.
ClassEntry g_classTable[] = {
    {nullptr, nullptr, nullptr, nullptr, nullptr},
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        g_module.Initialize(instance, g_classTable);
        // The module keeps no per-thread state.
        DisableThreadLibraryCalls(instance);
        break;
    case DLL_PROCESS_DETACH:
        g_module.Exit();
        break;
    default:
        break;
    }
    return TRUE;
}
