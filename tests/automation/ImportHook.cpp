/*
 * ImportHook takes the first import entry whose library matches case-insensitively and whose
 * function name matches exactly, keeps what it held and writes in the replacement; with no match
 * nothing is changed and nothing is restored. LockCounter uses it to route EnterCriticalSection
 * through a counting function whose count and forward target are file-level globals.
 */
#include "ImportHook.h"

#include "ImportTable.h"

ImportHook::ImportHook(HMODULE module, const char* library, const char* function, void* replacement)
{
    for (const ImportSlot& import : ImportSlots(module)) {
        if (lstrcmpiA(import.library.c_str(), library) != 0 || import.function != function)
            continue;
        m_slot = import.slot;
        m_original = *m_slot;
        WriteImportSlot(m_slot, replacement);
        return;
    }
}

ImportHook::~ImportHook()
{
    if (m_slot)
        WriteImportSlot(m_slot, m_original);
}

namespace {
volatile LONG g_lockEntries = 0;
// Shared by every LockCounter, hence one at a time.
void(WINAPI* g_enterCriticalSection)(LPCRITICAL_SECTION) = nullptr;

void WINAPI CountingEnterCriticalSection(LPCRITICAL_SECTION section)
{
    InterlockedIncrement(&g_lockEntries);
    g_enterCriticalSection(section);
}
}  // namespace

LockCounter::LockCounter(HMODULE module)
    : m_hook(module, "KERNEL32.dll", "EnterCriticalSection", reinterpret_cast<void*>(CountingEnterCriticalSection))
{
    g_enterCriticalSection = reinterpret_cast<decltype(g_enterCriticalSection)>(m_hook.Original());
    g_lockEntries = 0;
}

LockCounter::~LockCounter() = default;

LONG LockCounter::Count() const
{
    return g_lockEntries;
}

void LockCounter::Reset()
{
    g_lockEntries = 0;
}
