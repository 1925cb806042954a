#pragma once

#include <windows.h>

// Owns one loaded module handle (one LoadLibrary reference): freed with
// FreeLibrary when replaced, reset or destroyed. Movable, not copyable;
// usable without exceptions or the C++ library.
class OwnedLibrary {
public:
    OwnedLibrary() = default;
    // Takes ownership of one reference the caller holds (null is fine).
    explicit OwnedLibrary(HMODULE adopted) : m_module(adopted) {}
    OwnedLibrary(OwnedLibrary&& other) noexcept : m_module(other.Detach()) {}
    OwnedLibrary& operator=(OwnedLibrary&& other) noexcept
    {
        if (this != &other)
            Attach(other.Detach());
        return *this;
    }
    OwnedLibrary(const OwnedLibrary&) = delete;
    OwnedLibrary& operator=(const OwnedLibrary&) = delete;
    ~OwnedLibrary() { Reset(); }

    // LoadLibraryW of path; empty on failure, with GetLastError telling why.
    static OwnedLibrary Load(const wchar_t* path) { return OwnedLibrary(LoadLibraryW(path)); }

    // Frees what is held and takes ownership of module.
    void Attach(HMODULE module)
    {
        HMODULE old = m_module;
        m_module = module;
        if (old)
            FreeLibrary(old);
    }

    void Reset() { Attach(nullptr); }

    // Gives up ownership: the caller frees the result.
    HMODULE Detach()
    {
        HMODULE module = m_module;
        m_module = nullptr;
        return module;
    }

    HMODULE Get() const { return m_module; }
    explicit operator bool() const { return m_module != nullptr; }

private:
    HMODULE m_module = nullptr;
};
