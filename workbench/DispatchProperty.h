#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

// One automation property of the tool, read and written by DISPID through
// IDispatch::Invoke, as a host's property panel does.
HRESULT ReadProperty(IDispatch& dispatch, DISPID dispid, VARIANT* value);
HRESULT WriteProperty(IDispatch& dispatch, DISPID dispid, VARIANT value);

// A value as the panel shows it ("True"/"False" for booleans); empty when it
// cannot be shown.
std::wstring DisplayText(const VARIANT& value);
