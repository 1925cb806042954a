/*
 * Wraps a tool's IDispatch so that property puts become journal events while every other call
 * passes straight through. Invoke builds a line naming the member, the put value and the writer,
 * opens an event, forwards the call, and closes the event with the result's name, so host calls
 * the tool makes during the put land inside that event.
 */
#include "JournaledDispatch.h"

#include "JournalText.h"
#include "Owning.h"
#include "Text.h"
#include "ToolProperties.h"

namespace {
// The member's name from the tool's type information, or its DISPID.
std::string MemberName(IDispatch& dispatch, DISPID dispid)
{
    OwningRef<ITypeInfo> typeInfo;
    OwnedBstr name;
    // Type information may succeed yet give a null object or name; either falls back to "DISPID "
    // and the number.
    if (SUCCEEDED(dispatch.GetTypeInfo(0, LOCALE_USER_DEFAULT, typeInfo.Put())) && typeInfo &&
        SUCCEEDED(typeInfo->GetDocumentation(dispid, name.Put(), nullptr, nullptr, nullptr)) && name)
        return Utf8(name.Get());
    return "DISPID " + std::to_string(dispid);
}

// The value put, as text; the put value is the named DISPID_PROPERTYPUT
// argument, which comes first.
std::string PutValue(const DISPPARAMS* parameters)
{
    if (!parameters || parameters->cArgs < 1 || !parameters->rgvarg)
        return "(no value)";
    return "\"" + DisplayText(parameters->rgvarg[0]) + "\"";
}
}  // namespace

HRESULT JournaledDispatch::Invoke(DISPID dispid, REFIID riid, LCID locale, WORD flags, DISPPARAMS* parameters,
                                  VARIANT* result, EXCEPINFO* exception, UINT* badArgument)
{
    // Gets and method calls are forwarded without a journal entry.
    if (!(flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)))
        return m_tool.Invoke(dispid, riid, locale, flags, parameters, result, exception, badArgument);
    // Built before the call, so the value shown is the one passed in.
    const std::string call = "put " + MemberName(m_tool, dispid) + " = " + PutValue(parameters) + " (" + m_writer + ")";
    // The first line returned lets EndEvent bracket the host calls made during the put.
    size_t first = m_journal.BeginEvent();
    HRESULT hr = m_tool.Invoke(dispid, riid, locale, flags, parameters, result, exception, badArgument);
    m_journal.EndEvent(first, call, ResultName(hr));
    return hr;
}
