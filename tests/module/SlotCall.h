#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

// Calls a method by its vtable index, with 32-bit arguments, the way the host
// does: independent of the C++ declaration of the interface.
struct SlotCall {
    HRESULT result;
    // i686 only: the bytes the method removed from the stack (the interface
    // pointer and the arguments, 4 bytes each, for a method of the standard
    // convention); -1 on x86_64, where arguments travel in registers.
    int bytesRemoved;
};

SlotCall CallSlot(void* object, int slot, const std::vector<std::uintptr_t>& arguments);

// Calls a plain function pointer with 32-bit arguments in the same way.
SlotCall CallFunction(void* function, const std::vector<std::uintptr_t>& arguments);

// Only the i686 build can tell how many bytes a callee removed.
constexpr bool kMeasuresStack = sizeof(void*) == 4;
