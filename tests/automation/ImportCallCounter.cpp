/*
 * Builds one small executable thunk per import entry of a module, all in one VirtualAlloc block,
 * and points every entry at its thunk; each thunk atomically increments its own counter and jumps
 * on to the function the entry held before. Calls and Reset only read and clear those counters.
 * The destructor writes each original function back before freeing the block, so no entry is left
 * pointing into freed code. If the allocation fails, the entry list is emptied and the module is
 * left untouched.
 */
#include "ImportCallCounter.h"

#include <cstring>

#include "ImportTable.h"

// code: lock inc [counter]; jmp [original] (absolute addresses on i686,
// relative to the instruction on x86_64); the two data words follow.
struct ImportCallCounter::Thunk {
    // Sixteen bytes of code; the counter and the original address come right after it, at the
    // offsets the x86_64 code reaches relatively.
    std::uint8_t code[16];
    volatile std::uint64_t counter;
    void* original;
};

namespace {
// The x86_64 code reaches the two data words relative to itself.
constexpr std::size_t kCounterAt = 16;
// Both offsets are checked against the real layout by the static_assert in the constructor.
constexpr std::size_t kOriginalAt = 24;

template <typename T>
void Put(std::uint8_t* at, T value)
{
    std::memcpy(at, &value, sizeof(value));
}
}  // namespace

ImportCallCounter::ImportCallCounter(HMODULE module)
{
    for (const ImportSlot& import : ImportSlots(module))
        m_entries.push_back({import.library + "!" + import.function, import.slot, nullptr});
    m_thunks = static_cast<Thunk*>(
        VirtualAlloc(nullptr, sizeof(Thunk) * m_entries.size(), MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!m_thunks) {
        m_entries.clear();
        return;
    }
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Thunk* thunk = &m_thunks[i];
        std::uint8_t* code = thunk->code;
        // Bytes the code does not use are filled with 0xCC, the x86 breakpoint instruction, so a
        // stray jump into them stops instead of running on.
        std::memset(code, 0xCC, sizeof(thunk->code));
        thunk->counter = 0;
        // The original is read before any slot is overwritten; the slots are only written after
        // every thunk is built and flushed.
        thunk->original = *m_entries[i].slot;
        static_assert(offsetof(Thunk, counter) == kCounterAt && offsetof(Thunk, original) == kOriginalAt,
                      "the data words where the code expects them");
#if defined(_WIN64)
        // lock inc qword [rip + 8]; jmp qword [rip + 10]
        code[0] = 0xF0, code[1] = 0x48, code[2] = 0xFF, code[3] = 0x05;
        // A RIP-relative displacement counts from the end of its instruction: the inc is 8 bytes
        // long, so 16 - 8 = 8 reaches the counter at offset 16.
        Put<std::int32_t>(code + 4, kCounterAt - 8);
        code[8] = 0xFF, code[9] = 0x25;
        // The jmp ends at byte 14, so 24 - 14 = 10 reaches the stored original at offset 24.
        Put<std::int32_t>(code + 10, kOriginalAt - 14);
#else
        // lock inc dword [counter]; jmp dword [original]
        code[0] = 0xF0, code[1] = 0xFF, code[2] = 0x05;
        // On i686 the operands are the data words' absolute addresses, which fit in 32 bits.
        Put<std::uint32_t>(code + 3, reinterpret_cast<std::uintptr_t>(&thunk->counter));
        code[7] = 0xFF, code[8] = 0x25;
        Put<std::uint32_t>(code + 9, reinterpret_cast<std::uintptr_t>(&thunk->original));
#endif
        m_entries[i].thunk = thunk;
    }
    // The new code is flushed before any import entry can send a call to it.
    FlushInstructionCache(GetCurrentProcess(), m_thunks, sizeof(Thunk) * m_entries.size());
    for (Entry& entry : m_entries)
        WriteImportSlot(entry.slot, entry.thunk);
}

ImportCallCounter::~ImportCallCounter()
{
    for (Entry& entry : m_entries)
        WriteImportSlot(entry.slot, entry.thunk->original);
    if (m_thunks)
        VirtualFree(m_thunks, 0, MEM_RELEASE);
}

std::vector<ImportCallCounter::Count> ImportCallCounter::Calls() const
{
    std::vector<Count> counts;
    for (const Entry& entry : m_entries) {
        // Only functions called at least once are listed, in import table order.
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
