// The C library routines that the compiler emits calls to, for the module
// alone: it links no C run time. The test programs keep the C library's own.

#include <cstddef>

#include "ByteRoutines.h"

extern "C" {

void* memcpy(void* destination, const void* source, std::size_t count)
{
    return CopyBytes(destination, source, count);
}

void* memmove(void* destination, const void* source, std::size_t count)
{
    return MoveBytes(destination, source, count);
}

void* memset(void* destination, int value, std::size_t count)
{
    return FillBytes(destination, value, count);
}

int memcmp(const void* a, const void* b, std::size_t count)
{
    return CompareBytes(a, b, count);
}

}  // extern "C"
