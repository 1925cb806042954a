// IDispatch of the tool object: everything goes through the module's shared
// type information of IShape2D.

#include "DispatchInfo.h"
#include "PluginModule.h"
#include "Shape2D.h"

HRESULT Shape2D::GetTypeInfoCount(UINT* pctinfo)
{
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 1;
    return S_OK;
}

// Every index and locale gives the same type information.
HRESULT Shape2D::GetTypeInfo(UINT /*itinfo*/, LCID /*lcid*/, ITypeInfo** pptinfo)
{
    return g_dispatchInfo.GetTypeInfo(g_module, pptinfo);
}

HRESULT Shape2D::GetIDsOfNames(REFIID /*riid*/, LPOLESTR* rgszNames, UINT cNames, LCID /*lcid*/, DISPID* rgDispId)
{
    return g_dispatchInfo.GetIDsOfNames(g_module, rgszNames, cNames, rgDispId);
}

HRESULT Shape2D::Invoke(DISPID dispIdMember, REFIID /*riid*/, LCID /*lcid*/, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    return g_dispatchInfo.Invoke(g_module, Identity(), dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo,
                                 puArgErr);
}
