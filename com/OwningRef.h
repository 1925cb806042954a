#pragma once

#include <utility>

// Holds one counted reference to a COM object while non-null. Assigning a new
// pointer adds a reference to it before the old one is released, so assigning
// the pointer already held is safe.
template <typename T>
class OwningRef {
public:
    OwningRef() = default;
    OwningRef(const OwningRef&) = delete;
    OwningRef& operator=(const OwningRef&) = delete;
    ~OwningRef() { Reset(); }

    void Assign(T* p)
    {
        if (p)
            p->AddRef();
        T* old = m_p;
        m_p = p;
        if (old)
            old->Release();
    }

    // Clears the field first, then releases the reference it held, so that
    // a release that reenters the owner finds the field already empty.
    void Reset()
    {
        T* old = m_p;
        m_p = nullptr;
        if (old)
            old->Release();
    }

    // For a call that writes a counted reference straight into the field:
    // whatever was held is released first, so nothing leaks, and the field is
    // null if the callee writes nothing.
    T** Put()
    {
        Reset();
        return &m_p;
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
