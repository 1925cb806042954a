#pragma once

#include <windows.h>

// Redirects one loaded module's calls of one imported function by replacing
// its entry in the module's import address table; the entry is restored on
// destruction. Lets a test count or delay the platform calls a module makes.
class ImportHook {
public:
    ImportHook(HMODULE module, const char* library, const char* function, void* replacement);
    ~ImportHook();
    ImportHook(const ImportHook&) = delete;
    ImportHook& operator=(const ImportHook&) = delete;

    bool Installed() const { return m_slot != nullptr; }
    // The function the entry held before.
    void* Original() const { return m_original; }

private:
    void** m_slot = nullptr;
    void* m_original = nullptr;
};

// Counts the critical sections one module enters, through its import table,
// while the counter lives. One counter at a time.
class LockCounter {
public:
    explicit LockCounter(HMODULE module);
    ~LockCounter();
    LockCounter(const LockCounter&) = delete;
    LockCounter& operator=(const LockCounter&) = delete;

    bool Installed() const { return m_hook.Installed(); }
    LONG Count() const;
    void Reset();

private:
    ImportHook m_hook;
};
