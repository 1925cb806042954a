#pragma once

#include <windows.h>
#include <unknwn.h>

// IUnknown for a COM object whose lifetime the workbench fixes: it lives on
// the stack of whoever hands it out and outlives every reference it gives
// away (a script engine's, a call's). References are counted, so that a
// test can see them balance, but the last Release frees nothing. It answers
// IUnknown and Interface.
template <typename Interface>
class FixedLifetime : public Interface {
public:
    FixedLifetime() = default;
    virtual ~FixedLifetime() = default;
    FixedLifetime(const FixedLifetime&) = delete;
    FixedLifetime& operator=(const FixedLifetime&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, __uuidof(Interface))) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_refCount); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--m_refCount); }

    // References handed out and not yet given back.
    long OutstandingReferences() const { return m_refCount - 1; }

private:
    long m_refCount = 1;
};
