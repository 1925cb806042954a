// The module's exports: the host's tool factory and the four entry points of
// an in-process COM server, which register nothing and serve no class.

#include <windows.h>

#include <cstdint>

#include "IVisualPlugin.h"
#include "PluginModule.h"
#include "Shape2D.h"

// 0 is success, 1 failure. With a null ppTool the call only reports how many
// tools the module offers.
extern "C" std::int32_t __cdecl CreateVisualPlugins(IVisualPlugin** ppTool, std::int32_t* pCount)
{
    if (pCount)
        *pCount = 1;
    if (!ppTool)
        return 0;
    Shape2D* tool = Shape2D::Create();
    if (!tool)
        return 1;  // *ppTool is left as it was
    // The object's first reference, which belongs to the host.
    tool->QueryInterface(IID_IVisualPlugin, reinterpret_cast<void**>(ppTool));
    return *ppTool ? 0 : 1;
}

STDAPI DllCanUnloadNow()
{
    return g_module.HasLiveObjects() ? S_FALSE : S_OK;
}

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv)
{
    return g_module.GetClassObject(rclsid, riid, ppv);
}

// The type library is read from the module's own file, so there is nothing
// to register.
STDAPI DllRegisterServer()
{
    return S_OK;
}

STDAPI DllUnregisterServer()
{
    return S_OK;
}
