#pragma once

#include <windows.h>

#include <new>

// The module's objects live on the process heap and are placed there
// (placement new) rather than made by the C++ library's operator new, which
// would bring the exception runtime into the module.

// An array of default-constructed T on the process heap, destroyed element by
// element and freed by Reset (or by the next Allocate). It has no destructor,
// so that a static holding one stays trivially destructible: the module has no
// run time to run static destructors, and its exit callbacks call Reset
// instead. Not copyable.
template <typename T>
class HeapArray {
public:
    constexpr HeapArray() = default;
    HeapArray(const HeapArray&) = delete;
    HeapArray& operator=(const HeapArray&) = delete;

    // Replaces the content with count new elements. False, and empty,
    // without memory (or for a count of 0).
    bool Allocate(int count)
    {
        Reset();
        if (count <= 0)
            return false;
        void* memory = HeapAlloc(GetProcessHeap(), 0, sizeof(T) * static_cast<SIZE_T>(count));
        if (!memory)
            return false;
        m_items = static_cast<T*>(memory);
        for (int i = 0; i < count; ++i)
            new (&m_items[i]) T();
        m_count = count;
        return true;
    }

    void Reset()
    {
        T* items = m_items;
        const int count = m_count;
        m_items = nullptr;
        m_count = 0;
        for (int i = 0; i < count; ++i)
            items[i].~T();
        if (items)
            HeapFree(GetProcessHeap(), 0, items);
    }

    int Count() const { return m_count; }
    T& operator[](int i) { return m_items[i]; }
    const T& operator[](int i) const { return m_items[i]; }

private:
    T* m_items = nullptr;
    int m_count = 0;
};
