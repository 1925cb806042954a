/*
 * Runs one script file through an Active Scripting engine. The language comes from the extension
 * and the file's text is read, then the engine is created and given a ScriptSite. The site exposes
 * the tool, wrapped by JournaledDispatch, as "Tool" and a ScriptConsole as "Workbench", and the
 * script is parsed and started. The site keeps only the first error the engine reports. After the
 * engine is closed and released, that error or a failed start becomes a WorkbenchError that names
 * the file and line.
 */
#include "ScriptRunner.h"

#include <activscp.h>

#include <cstdio>

#include "Failure.h"
#include "FixedLifetime.h"
#include "FilePaths.h"
#include "InputFile.h"
#include "JournaledDispatch.h"
#include "Owning.h"
#include "ScriptConsole.h"
#include "Text.h"

namespace {
struct ScriptFailure {
    bool happened = false;
    // A line of 0 means unknown, and the final message then omits the line.
    unsigned long line = 0;  // from 1
    std::string description;
};

// The host side of the engine: it hands out the named items and hears about
// errors. The runner owns it and outlives the engine.
class ScriptSite : public FixedLifetime<IActiveScriptSite> {
public:
    // The site holds references only, so both objects must outlive the engine.
    ScriptSite(IDispatch& tool, ScriptConsole& console) : m_tool(tool), m_console(console) {}

    HRESULT STDMETHODCALLTYPE GetLCID(LCID* locale) override
    {
        if (!locale)
            return E_POINTER;
        *locale = GetUserDefaultLCID();
        return S_OK;
    }

    // Names match case-sensitively here, unlike Echo in the console. Both outputs are cleared
    // first, so a refused name leaves no stale pointer.
    HRESULT STDMETHODCALLTYPE GetItemInfo(LPCOLESTR name, DWORD mask, IUnknown** item, ITypeInfo** typeInfo) override
    {
        if (item)
            *item = nullptr;
        if (typeInfo)
            *typeInfo = nullptr;
        IDispatch* object = nullptr;
        if (name && lstrcmpW(name, L"Tool") == 0)
            object = &m_tool;
        else if (name && lstrcmpW(name, L"Workbench") == 0)
            object = &m_console;
        else
            return TYPE_E_ELEMENTNOTFOUND;

        if ((mask & SCRIPTINFO_IUNKNOWN) && item) {
            // The engine gets its own reference.
            object->AddRef();
            *item = object;
        }
        // Only the tool is asked for type information; for Workbench, *typeInfo stays null, since
        // the console offers dispatch only.
        if ((mask & SCRIPTINFO_ITYPEINFO) && typeInfo && object == &m_tool)
            m_tool.GetTypeInfo(0, LOCALE_USER_DEFAULT, typeInfo);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDocVersionString(BSTR* version) override
    {
        if (version)
            *version = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnScriptTerminate(const VARIANT*, const EXCEPINFO*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChange(SCRIPTSTATE) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnEnterScript() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnLeaveScript() override { return S_OK; }

    HRESULT STDMETHODCALLTYPE OnScriptError(IActiveScriptError* error) override
    {
        // Only the first error is recorded; later reports are ignored.
        if (!error || m_failure.happened)
            return S_OK;
        m_failure.happened = true;
        DWORD context = 0;
        ULONG line = 0;
        LONG column = 0;
        // If the position is unavailable, the line stays 0.
        if (SUCCEEDED(error->GetSourcePosition(&context, &line, &column)))
            m_failure.line = line + 1;  // the engine counts lines from 0
        OwnedExcepInfo exception;
        if (SUCCEEDED(error->GetExceptionInfo(exception.Put()))) {
            const EXCEPINFO& info = exception.Complete();
            m_failure.description = Utf8(info.bstrDescription);
            // An empty description falls back to the text of scode, or of E_FAIL when scode is 0.
            if (m_failure.description.empty())
                m_failure.description = ErrorText(info.scode ? info.scode : E_FAIL);
        }
        return S_OK;
    }

    const ScriptFailure& Failure() const { return m_failure; }

private:
    IDispatch& m_tool;
    ScriptConsole& m_console;
    ScriptFailure m_failure;
};

std::wstring ReadScript(const std::wstring& path)
{
    std::string bytes, reason;
    if (!ReadInputFile(path, kNoSizeLimit, bytes, reason))
        throw WorkbenchError{kExitScriptError, "cannot read script '" + Utf8(path) + "': " + reason};
    // That three-byte prefix is dropped when the file starts with it, so only the text after it is
    // converted.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    return Wide(bytes);
}

// The script language by the file's extension, as the platform's script host
// chooses it.
const wchar_t* LanguageOf(const std::wstring& path)
{
    // Any other extension throws; RunScript asks for the language before reading the file, so this
    // fails first.
    if (HasExtension(path, L".js"))
        return L"JScript";
    if (HasExtension(path, L".vbs"))
        return L"VBScript";
    throw WorkbenchError{kExitScriptError,
                         "script '" + Utf8(path) + "': the language is unknown (name it .js for JScript or .vbs for VBScript)"};
}

[[noreturn]] void EngineFailed(const std::wstring& path, const char* step, HRESULT hr)
{
    throw WorkbenchError{kExitScriptError, "script '" + Utf8(path) + "': " + step + " failed: " + ErrorText(hr)};
}
}  // namespace

void RunScript(const std::wstring& path, IVisualPlugin& tool, Journal& journal)
{
    const wchar_t* language = LanguageOf(path);
    std::wstring code = ReadScript(path);

    OwningRef<IDispatch> dispatch;
    // This IDispatch is what the script's Tool reaches, through the journaling wrapper.
    HRESULT hr = tool.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.Put()));
    if (FAILED(hr) || !dispatch)
        EngineFailed(path, "asking the tool for IDispatch", hr);

    CLSID engineClass{};
    // The language name is used as the engine's ProgID.
    hr = CLSIDFromProgID(language, &engineClass);
    if (FAILED(hr))
        EngineFailed(path, Utf8(std::wstring(L"finding the ") + language + L" engine").c_str(), hr);

    // The console, the journaled dispatch and the site are declared outside the engine's block, so
    // they are destroyed only after the engine and parser have been released.
    ScriptConsole console("script: ");
    JournaledDispatch journaled(*dispatch.Get(), journal, "script");
    ScriptSite site(journaled, console);
    ScriptFailure failure;
    {
        // The engine and parser are released at the end of this block, before any failure is
        // thrown.
        OwningRef<IActiveScript> engine;
        hr = CoCreateInstance(engineClass, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IActiveScript),
                              reinterpret_cast<void**>(engine.Put()));
        if (FAILED(hr) || !engine)
            EngineFailed(path, "starting the script engine", hr);
        OwningRef<IActiveScriptParse> parser;
        hr = engine->QueryInterface(__uuidof(IActiveScriptParse), reinterpret_cast<void**>(parser.Put()));
        if (FAILED(hr) || !parser)
            EngineFailed(path, "asking the engine for its parser", hr);

        // InitNew, SetScriptSite and both AddNamedItem calls run in order, each only if all before
        // it succeeded; any failure is reported as the one setup step.
        hr = parser->InitNew();
        if (SUCCEEDED(hr))
            hr = engine->SetScriptSite(&site);
        if (SUCCEEDED(hr))
            hr = engine->AddNamedItem(L"Tool", SCRIPTITEM_ISVISIBLE);
        if (SUCCEEDED(hr))
            hr = engine->AddNamedItem(L"Workbench", SCRIPTITEM_ISVISIBLE);
        if (FAILED(hr))
            EngineFailed(path, "setting the engine up", hr);

        // The text runs once the engine is started.
        OwnedExcepInfo exception;
        HRESULT parsed = parser->ParseScriptText(code.c_str(), nullptr, nullptr, nullptr, 0, 0, SCRIPTTEXT_ISVISIBLE,
                                                 nullptr, exception.Put());
        // A failed parse skips the start, and its HRESULT stands in for the start's.
        HRESULT started = SUCCEEDED(parsed) ? engine->SetScriptState(SCRIPTSTATE_STARTED) : parsed;
        // The engine is closed whatever happened, before the site's failure is read.
        engine->Close();

        failure = site.Failure();
        // A failed start with no error reported to the site still counts, without a line.
        if (!failure.happened && FAILED(started)) {
            failure.happened = true;
            failure.description = ErrorText(started);
        }
    }
    if (failure.happened) {
        std::string where = failure.line ? " line " + std::to_string(failure.line) : std::string();
        throw WorkbenchError{kExitScriptError, "script error in '" + Utf8(path) + "'" + where + ": " +
                                                   failure.description};
    }
}
