#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "Journal.h"
#include "Owning.h"

// The one way the workbench writes a tool property from text that a person
// typed (on the command line or in the window's panel): the property's type
// comes from the tool's type information (the type its property put takes),
// the text must suit it (a whole number within the type's range, or True or
// False), and the value goes to the tool as that type through a
// JournaledDispatch, so that each write is a tool event in the journal that
// names its writer. Scripts reach the same JournaledDispatch through their
// engine.

// One "--set Name=Value".
struct PropertySetting {
    std::wstring name;
    std::wstring value;
};

// What a property put takes, as the tool's type information says.
struct PropertyType {
    VARTYPE type = VT_EMPTY;  // VT_EMPTY when the type information does not say
    bool IsBoolean() const { return type == VT_BOOL; }
    // The range of a whole-number type; false for other types.
    bool WholeRange(long long& low, long long& high) const;
    // "a whole number from -2147483648 to 2147483647", "True or False", or
    // empty for a type the workbench hands on as text.
    std::string Expected() const;
};
PropertyType PutTypeOf(IDispatch& dispatch, DISPID dispid);

// Writes a property from typed text through `dispatch` (a JournaledDispatch).
// Text that does not suit the type is refused before the tool sees it, with
// DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW; otherwise the tool's answer. On a
// failure, `problem` says why in words: "NumSides takes a whole number from
// ... to ...: Type mismatch. (0x80020005)", or the tool's own description.
HRESULT WriteTypedProperty(IDispatch& dispatch, DISPID dispid, const std::string& name, const PropertyType& type,
                           const std::wstring& text, std::string& problem);

// Reads a property through IDispatch::Invoke, as a host's panel does.
HRESULT ReadProperty(IDispatch& dispatch, DISPID dispid, OwnedVariant& value);

// A value as the workbench shows it, everywhere: "True" or "False" for a
// boolean (with what it holds when it is neither of the two), the platform's
// text for anything else, or why it cannot be shown.
std::string DisplayText(const VARIANT& value);

// Writes one "--set Name=Value" through a JournaledDispatch with the writer
// "command line". Throws WorkbenchError with kExitPropertyError for an
// unknown name (naming the tool's properties), text that does not suit the
// property's type (naming the type and its range), or a value the tool
// rejects.
void SetProperty(IUnknown& tool, const PropertySetting& setting, Journal& journal);
