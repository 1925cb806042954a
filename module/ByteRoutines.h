#pragma once

#include <cstddef>

// The byte routines behind the module's memcpy, memmove, memset and memcmp
// (CompilerRoutines.cpp), which the compiler calls for copies, fills and
// comparisons it does not expand inline. Small rather than fast: the module
// calls them on its set-up paths, never per event.

// Copies count bytes from source to destination, which must not overlap.
void* CopyBytes(void* destination, const void* source, std::size_t count);
// Copies count bytes from source to destination, which may overlap.
void* MoveBytes(void* destination, const void* source, std::size_t count);
// Sets count bytes at destination to the low byte of value.
void* FillBytes(void* destination, int value, std::size_t count);
// Compares count bytes as unsigned bytes: negative, 0 or positive as the
// first differing byte of a is below, equal to or above that of b.
int CompareBytes(const void* a, const void* b, std::size_t count);
