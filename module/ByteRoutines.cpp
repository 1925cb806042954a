#include "ByteRoutines.h"

// Compiled with -fno-tree-loop-distribute-patterns (module/CMakeLists.txt):
// otherwise the compiler would turn these loops back into calls to memcpy
// and memset, that is into calls to themselves.

void* CopyBytes(void* destination, const void* source, std::size_t count)
{
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    for (std::size_t i = 0; i < count; ++i)
        to[i] = from[i];
    return destination;
}

void* MoveBytes(void* destination, const void* source, std::size_t count)
{
    auto* to = static_cast<unsigned char*>(destination);
    const auto* from = static_cast<const unsigned char*>(source);
    // Backwards when the destination starts inside the source, so that no
    // byte is overwritten before it is read.
    if (to > from && to < from + count) {
        for (std::size_t i = count; i > 0; --i)
            to[i - 1] = from[i - 1];
        return destination;
    }
    return CopyBytes(destination, source, count);
}

void* FillBytes(void* destination, int value, std::size_t count)
{
    auto* to = static_cast<unsigned char*>(destination);
    for (std::size_t i = 0; i < count; ++i)
        to[i] = static_cast<unsigned char>(value);
    return destination;
}

int CompareBytes(const void* a, const void* b, std::size_t count)
{
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    for (std::size_t i = 0; i < count; ++i) {
        if (left[i] != right[i])
            return left[i] < right[i] ? -1 : 1;
    }
    return 0;
}
