#pragma once

#include <windows.h>
#include <oleauto.h>

// Owns one VARIANT: initialised empty, cleared with VariantClear when reset,
// rewritten through Put or destroyed. Movable, not copyable; usable without
// exceptions or the C++ library.
class OwnedVariant {
public:
    OwnedVariant() { VariantInit(&m_v); }
    OwnedVariant(OwnedVariant&& other) noexcept
    {
        m_v = other.m_v;
        VariantInit(&other.m_v);
    }
    OwnedVariant& operator=(OwnedVariant&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_v = other.m_v;
            VariantInit(&other.m_v);
        }
        return *this;
    }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;
    ~OwnedVariant() { VariantClear(&m_v); }

    // Clears the value and initialises the variant afresh (VT_EMPTY, and
    // whatever else VariantInit sets, as in a new variant).
    void Reset()
    {
        VariantClear(&m_v);
        VariantInit(&m_v);
    }

    // For a call that writes a new value: what was held is cleared first.
    VARIANT* Put()
    {
        Reset();
        return &m_v;
    }

    // For a call that reads and rewrites the value in place, such as
    // VariantChangeType(v.Modify(), v.Modify(), ...); the variant stays owned.
    VARIANT* Modify() { return &m_v; }

    const VARIANT& Get() const { return m_v; }
    const VARIANT* operator->() const { return &m_v; }

    // Gives up ownership into *out, which must hold nothing that needs
    // clearing; this is empty afterwards.
    void Detach(VARIANT* out)
    {
        *out = m_v;
        VariantInit(&m_v);
    }

private:
    VARIANT m_v;
};
