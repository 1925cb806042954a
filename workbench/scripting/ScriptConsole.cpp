/*
 * Implements the console's IDispatch by hand. GetIDsOfNames maps only Echo, in the first name
 * position, to one DISPID. Invoke, for that DISPID called as a method, prints the prefix and the
 * arguments, space-separated, as one line on stdout.
 */
#include "ScriptConsole.h"

#include <cstdio>

#include "Owning.h"
#include "Text.h"
#include "ToolProperties.h"

namespace {
constexpr DISPID kEcho = 1;
}

HRESULT ScriptConsole::GetTypeInfoCount(UINT* count)
{
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}

HRESULT ScriptConsole::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo)
{
    if (typeInfo)
        *typeInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT ScriptConsole::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* dispids)
{
    if (!names || !dispids)
        return E_POINTER;
    HRESULT result = S_OK;
    // Only names[0] can be Echo; any later name, such as a named argument, gets DISPID_UNKNOWN and
    // makes the whole call return DISP_E_UNKNOWNNAME.
    for (UINT i = 0; i < count; ++i) {
        // Script languages differ in case sensitivity; accept any case.
        bool echo = i == 0 && names[i] && lstrcmpiW(names[i], L"Echo") == 0;
        dispids[i] = echo ? kEcho : DISPID_UNKNOWN;
        if (!echo)
            result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

HRESULT ScriptConsole::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                              EXCEPINFO*, UINT*)
{
    if (dispid != kEcho)
        return DISP_E_MEMBERNOTFOUND;
    // A property get or put of Echo is refused; only a method call prints.
    if (!(flags & DISPATCH_METHOD))
        return DISP_E_MEMBERNOTFOUND;
    std::string line = m_prefix;
    const UINT count = parameters ? parameters->cArgs : 0;
    // The arguments arrive last first.
    for (UINT i = 0; i < count; ++i) {
        // rgvarg is reversed, so Echo(1, 2) reads index 1 and then index 0.
        line += (i ? " " : "") + DisplayText(parameters->rgvarg[count - 1 - i]);
    }
    std::printf("%s\n", line.c_str());
    // Each line is flushed before the script goes on.
    std::fflush(stdout);
    // The result is left empty, so Echo returns nothing to the script.
    if (result)
        VariantInit(result);
    return S_OK;
}
