#pragma once

#include <windows.h>
#include <oleauto.h>

// Owns one BSTR: freed with SysFreeString when replaced, reset or destroyed.
// Movable, not copyable; usable without exceptions or the C++ library.
class OwnedBstr {
public:
    OwnedBstr() = default;
    // Takes ownership of a BSTR the caller owns (null is fine).
    explicit OwnedBstr(BSTR adopted) : m_s(adopted) {}
    OwnedBstr(OwnedBstr&& other) noexcept : m_s(other.Detach()) {}
    OwnedBstr& operator=(OwnedBstr&& other) noexcept
    {
        if (this != &other)
            Attach(other.Detach());
        return *this;
    }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;
    ~OwnedBstr() { Reset(); }

    // A new BSTR copied from zero-terminated text; empty (null) without memory.
    static OwnedBstr Copy(const wchar_t* text) { return OwnedBstr(SysAllocString(text)); }

    // Frees what is held and takes ownership of s.
    void Attach(BSTR s)
    {
        BSTR old = m_s;
        m_s = s;
        if (old)
            SysFreeString(old);
    }

    void Reset() { Attach(nullptr); }

    // Gives up ownership: the caller frees the result (e.g. a BSTR handed out
    // through an out parameter).
    BSTR Detach()
    {
        BSTR s = m_s;
        m_s = nullptr;
        return s;
    }

    // For a call that writes a new BSTR: what was held is freed first, and
    // the result stays null if the callee writes nothing.
    BSTR* Put()
    {
        Reset();
        return &m_s;
    }

    BSTR Get() const { return m_s; }
    // Length in UTF-16 code units (0 for null).
    UINT Length() const { return SysStringLen(m_s); }
    explicit operator bool() const { return m_s != nullptr; }

private:
    BSTR m_s = nullptr;
};
