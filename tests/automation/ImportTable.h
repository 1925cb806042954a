#pragma once

#include <windows.h>

#include <string>
#include <vector>

// One entry of a loaded module's import address table: the library and the
// function it names ("#<ordinal>" for one imported by ordinal), and the slot
// the module calls through.
struct ImportSlot {
    std::string library;
    std::string function;
    void** slot;
};

// Every import of a loaded module, in table order.
std::vector<ImportSlot> ImportSlots(HMODULE module);

// Writes a slot of an import address table, which is read-only once loaded.
void WriteImportSlot(void** slot, void* value);
