#pragma once

#include <windows.h>
#include <oleauto.h>

// Owns an EXCEPINFO that a call such as IDispatch::Invoke may fill: its three
// strings (source, description, help file) are freed when reset, rewritten
// through Put or destroyed. Not copyable; usable without exceptions or the
// C++ library.
class OwnedExcepInfo {
public:
    OwnedExcepInfo() { Clear(); }
    OwnedExcepInfo(const OwnedExcepInfo&) = delete;
    OwnedExcepInfo& operator=(const OwnedExcepInfo&) = delete;
    ~OwnedExcepInfo() { FreeStrings(); }

    void Reset()
    {
        FreeStrings();
        Clear();
    }

    // For a call that fills the record: what was held is freed first.
    EXCEPINFO* Put()
    {
        Reset();
        return &m_info;
    }

    // Runs the deferred fill-in, if the filler left one, so that the fields
    // can be read; afterwards there is none left to run.
    const EXCEPINFO& Complete()
    {
        if (m_info.pfnDeferredFillIn) {
            HRESULT (STDAPICALLTYPE* fill)(EXCEPINFO*) = m_info.pfnDeferredFillIn;
            m_info.pfnDeferredFillIn = nullptr;
            fill(&m_info);
        }
        return m_info;
    }

    const EXCEPINFO& Get() const { return m_info; }
    const EXCEPINFO* operator->() const { return &m_info; }

private:
    void Clear()
    {
        m_info.wCode = 0;
        m_info.wReserved = 0;
        m_info.bstrSource = nullptr;
        m_info.bstrDescription = nullptr;
        m_info.bstrHelpFile = nullptr;
        m_info.dwHelpContext = 0;
        m_info.pvReserved = nullptr;
        m_info.pfnDeferredFillIn = nullptr;
        m_info.scode = 0;
    }

    void FreeStrings()
    {
        SysFreeString(m_info.bstrSource);
        SysFreeString(m_info.bstrDescription);
        SysFreeString(m_info.bstrHelpFile);
        m_info.bstrSource = m_info.bstrDescription = m_info.bstrHelpFile = nullptr;
    }

    EXCEPINFO m_info;
};
