#pragma once

#include <string>

#include <oaidl.h>

#include "FixedLifetime.h"

// The workbench's own object for scripts, the named item "Workbench": its one
// method Echo(value, ...) prints its arguments on one line, as a host's
// script console would. Dispatch only, without type information.
class ScriptConsole : public FixedLifetime<IDispatch> {
public:
    // Lines are printed with this prefix.
    explicit ScriptConsole(std::string prefix) : m_prefix(std::move(prefix)) {}

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* dispids) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override;

private:
    std::string m_prefix;
};
