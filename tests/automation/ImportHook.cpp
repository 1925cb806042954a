#include "ImportHook.h"

#include <cstring>

namespace {

void WriteSlot(void** slot, void* value)
{
    DWORD protection = 0;
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof(void*), protection, &protection);
}

}  // namespace

ImportHook::ImportHook(HMODULE module, const char* library, const char* function, void* replacement)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); entry->Name;
         ++entry) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library) != 0)
            continue;
        // The names travel beside the addresses, entry for entry.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0)
                continue;
            m_slot = reinterpret_cast<void**>(&addresses->u1.Function);
            m_original = *m_slot;
            WriteSlot(m_slot, replacement);
            return;
        }
    }
}

ImportHook::~ImportHook()
{
    if (m_slot)
        WriteSlot(m_slot, m_original);
}

namespace {
volatile LONG g_lockEntries = 0;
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
