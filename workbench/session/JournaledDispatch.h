#pragma once

#include <oaidl.h>

#include "FixedLifetime.h"
#include "Journal.h"

// The tool's IDispatch as every writer of its properties sees it (a script,
// the window's panel, the command line): every call goes on to the tool, and
// each property put is marked in the journal as a tool event, with the
// property's name, the value as the workbench shows it, who wrote it
// ("script", "panel", "command line") and the HRESULT. The object lives on
// the stack of whoever hands it out and outlives the script engine.
class JournaledDispatch : public FixedLifetime<IDispatch> {
public:
    JournaledDispatch(IDispatch& tool, Journal& journal, const char* writer)
        : m_tool(tool), m_journal(journal), m_writer(writer)
    {
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return m_tool.GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override
    {
        return m_tool.GetTypeInfo(index, locale, typeInfo);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale,
                                            DISPID* dispids) override
    {
        return m_tool.GetIDsOfNames(riid, names, count, locale, dispids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* badArgument) override;

private:
    IDispatch& m_tool;
    Journal& m_journal;
    const char* m_writer;
};
