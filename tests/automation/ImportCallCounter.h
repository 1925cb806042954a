#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// Counts every call a loaded module makes through its import table: each
// entry of the table is pointed at a small thunk that counts the call and
// jumps on to the function the entry held, whatever its arguments or calling
// convention. The table is restored on destruction.
class ImportCallCounter {
public:
    explicit ImportCallCounter(HMODULE module);
    ~ImportCallCounter();
    ImportCallCounter(const ImportCallCounter&) = delete;
    ImportCallCounter& operator=(const ImportCallCounter&) = delete;

    struct Count {
        std::string name;  // "LIBRARY!Function"
        std::uint64_t calls;
    };

    // The functions called since the last Reset, with their counts.
    std::vector<Count> Calls() const;
    void Reset();
    // How many import entries are counted.
    std::size_t Hooked() const { return m_entries.size(); }

private:
    struct Thunk;
    struct Entry {
        std::string name;
        void** slot;
        Thunk* thunk;
    };
    std::vector<Entry> m_entries;
    Thunk* m_thunks = nullptr;
};
