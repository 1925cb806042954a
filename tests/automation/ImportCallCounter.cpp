#include "ImportCallCounter.h"

#include <cstring>

// code: lock inc [counter]; jmp [original] (absolute addresses on i686,
// relative to the instruction on x86_64); the two data words follow.
struct ImportCallCounter::Thunk {
    std::uint8_t code[16];
    volatile std::uint64_t counter;
    void* original;
};

namespace {
// The x86_64 code reaches the two data words relative to itself.
constexpr std::size_t kCounterAt = 16;
constexpr std::size_t kOriginalAt = 24;
}  // namespace


namespace {

void WriteSlot(void** slot, void* value)
{
    DWORD protection = 0;
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof(void*), protection, &protection);
}

template <typename T>
void Put(std::uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof(value));
}

}  // namespace

ImportCallCounter::ImportCallCounter(HMODULE module)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return;
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); library->Name;
         ++library) {
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++addresses) {
            std::string name = reinterpret_cast<const char*>(base + library->Name);
            name += '!';
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                name += "#" + std::to_string(IMAGE_ORDINAL(names->u1.Ordinal));
            else
                name += reinterpret_cast<const char*>(
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
            m_entries.push_back({name, reinterpret_cast<void**>(&addresses->u1.Function), nullptr});
        }
    }
    m_thunks = static_cast<Thunk*>(
        VirtualAlloc(nullptr, sizeof(Thunk) * m_entries.size(), MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!m_thunks) {
        m_entries.clear();
        return;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Thunk* thunk = &m_thunks[i];
        std::uint8_t* code = thunk->code;
        std::memset(code, 0xCC, sizeof(thunk->code));
        thunk->counter = 0;
        thunk->original = *m_entries[i].slot;
        static_assert(offsetof(Thunk, counter) == kCounterAt && offsetof(Thunk, original) == kOriginalAt,
                      "the data words where the code expects them");
#if defined(_WIN64)
        // lock inc qword [rip + 8]; jmp qword [rip + 10]
        code[0] = 0xF0, code[1] = 0x48, code[2] = 0xFF, code[3] = 0x05;
        Put<std::int32_t>(code + 4, kCounterAt - 8);
        code[8] = 0xFF, code[9] = 0x25;
        Put<std::int32_t>(code + 10, kOriginalAt - 14);
#else
        // lock inc dword [counter]; jmp dword [original]
        code[0] = 0xF0, code[1] = 0xFF, code[2] = 0x05;
        Put<std::uint32_t>(code + 3, reinterpret_cast<std::uintptr_t>(&thunk->counter));
        code[7] = 0xFF, code[8] = 0x25;
        Put<std::uint32_t>(code + 9, reinterpret_cast<std::uintptr_t>(&thunk->original));
#endif
        m_entries[i].thunk = thunk;
    }
    FlushInstructionCache(GetCurrentProcess(), m_thunks, sizeof(Thunk) * m_entries.size());
    for (Entry& entry : m_entries)
        WriteSlot(entry.slot, entry.thunk);
}

ImportCallCounter::~ImportCallCounter()
{
    for (Entry& entry : m_entries)
        WriteSlot(entry.slot, entry.thunk->original);
    if (m_thunks)
        VirtualFree(m_thunks, 0, MEM_RELEASE);
}

std::vector<ImportCallCounter::Count> ImportCallCounter::Calls() const
{
    std::vector<Count> counts;
    for (const Entry& entry : m_entries) {
        if (entry.thunk->counter != 0)
            counts.push_back({entry.name, entry.thunk->counter});
    }
    return counts;
}

void ImportCallCounter::Reset()
{
    for (Entry& entry : m_entries)
        entry.thunk->counter = 0;
}
