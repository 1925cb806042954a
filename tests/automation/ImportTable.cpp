/*
 * Walks the import directory of a loaded module's PE image to list every imported function with
 * the address-table slot the module calls through, and writes such a slot by lifting the page's
 * protection for just that one pointer.
 */
#include "ImportTable.h"

std::vector<ImportSlot> ImportSlots(HMODULE module)
{
    std::vector<ImportSlot> slots;
    // A null module, or one with no import directory, gives an empty list.
    if (!module)
        return slots;
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0)
        return slots;
    // The descriptor array ends with an entry whose Name is zero.
    for (auto* library = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); library->Name;
         ++library) {
        const std::string libraryName = reinterpret_cast<const char*>(base + library->Name);
        // The names travel beside the addresses, entry for entry.
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->OriginalFirstThunk);
        auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + library->FirstThunk);
        // Each library's lists end with a zero entry; both pointers advance together, so slot i
        // always belongs to name i.
        for (; names->u1.AddressOfData; ++names, ++addresses) {
            std::string function;
            // An import by ordinal has no name; it is listed as "#" and the number, for example
            // "#12".
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                function = "#" + std::to_string(IMAGE_ORDINAL(names->u1.Ordinal));
            else
                function = reinterpret_cast<const char*>(
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name);
            slots.push_back({libraryName, function, reinterpret_cast<void**>(&addresses->u1.Function)});
        }
    }
    return slots;
}

void WriteImportSlot(void** slot, void* value)
{
    DWORD protection = 0;
    // The old protection is saved and put back after the write, leaving the page as the loader set
    // it.
    VirtualProtect(slot, sizeof(void*), PAGE_READWRITE, &protection);
    *slot = value;
    VirtualProtect(slot, sizeof(void*), protection, &protection);
}
