#pragma once

#include <windows.h>
#include <oaidl.h>

// IUnknown for an IDispatch object that the workbench owns and that outlives
// every reference it hands out (a script engine's, a call's): it answers
// IUnknown and IDispatch only, and Release never frees it.
class OwnedDispatch : public IDispatch {
public:
    OwnedDispatch() = default;
    virtual ~OwnedDispatch() = default;
    OwnedDispatch(const OwnedDispatch&) = delete;
    OwnedDispatch& operator=(const OwnedDispatch&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++m_refCount); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--m_refCount); }

private:
    long m_refCount = 1;
};
