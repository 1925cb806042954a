#pragma once

#include <windows.h>

#include <string>

#include "Faults.h"
#include "Journal.h"

// What every object of one substitute host shares: the journal of calls and
// the plan of injected faults.
struct HostContext {
    Journal journal;
    FaultPlan faults;
};

// IUnknown for a host object. The host model owns the object's memory and
// keeps one reference of its own, so a balanced object has a count of 1; the
// object is never freed by Release, so a test can still read it after an
// unbalanced release (which is counted as a fault of the caller).
template <typename Interface>
class HostObject : public Interface {
public:
    HostObject(HostContext& context, std::string name) : m_context(context), m_name(std::move(name)) {}
    virtual ~HostObject() = default;
    HostObject(const HostObject&) = delete;
    HostObject& operator=(const HostObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        Record("QueryInterface");
        if (!object)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown)) {
            *object = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    ULONG STDMETHODCALLTYPE AddRef() override
    {
        if (m_context.journal.recordReferenceCounting)
            Record("AddRef");
        return static_cast<ULONG>(++m_refCount);
    }

    ULONG STDMETHODCALLTYPE Release() override
    {
        if (m_context.journal.recordReferenceCounting)
            Record("Release");
        if (m_refCount <= 0)
            ++m_overReleases;
        return static_cast<ULONG>(--m_refCount);
    }

    // A reference the host hands out with an object it returns: counted, but
    // not a call the object receives, so not journaled.
    void GrantReference() { ++m_refCount; }

    const std::string& Name() const { return m_name; }
    long RefCount() const { return m_refCount; }
    // References held by callers beyond the host's own (negative when over-released).
    long ForeignReferences() const { return m_refCount - 1; }
    int OverReleases() const { return m_overReleases; }

protected:
    void Record(const std::string& method, const std::string& arguments = std::string())
    {
        m_context.journal.Record(Call(method).Text(arguments.empty() ? "" : " " + arguments));
    }
    void Record(const JournalCall& call) { m_context.journal.Record(call); }
    // The start of a journaled call of this object: "<name>.<method>".
    JournalCall Call(const std::string& method) const { return JournalCall(m_name + "." + method); }
    // The fault planned for this call, if any, noted in the journal beside
    // the call's line (recorded just before).
    const Fault* FaultFor(const std::string& method)
    {
        const Fault* fault = m_context.faults.Find(m_name + "." + method);
        if (fault)
            m_context.journal.NoteFault(DescribeFault(*fault));
        return fault;
    }
    HostContext& Context() { return m_context; }

private:
    HostContext& m_context;
    std::string m_name;
    long m_refCount = 1;
    int m_overReleases = 0;
};

// The result a faulted method returns, or S_OK.
inline HRESULT ResultOf(const Fault* fault) { return fault ? fault->result : S_OK; }
inline bool WritesOutputs(const Fault* fault) { return !fault || !fault->writeNothing; }
inline bool HandsBackNull(const Fault* fault) { return fault && fault->handBackNull; }
