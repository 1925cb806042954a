/*
 * Calls a function or a vtable slot with a list of word-sized arguments, bypassing any C++
 * interface declaration. CallSlot reads the vtable from the object's first word, puts the object
 * pointer ahead of the arguments, and passes the function found at that index to CallFunction. On
 * i386, CallFunction narrows each argument to 32 bits and calls the assembly routine, which also
 * reports how many bytes the callee popped. Elsewhere it casts to a plain function type of
 * matching arity and reports -1.
 */
#include "SlotCall.h"

#if defined(__i386__)

// Pushes the arguments (the last first), calls, and measures how far the
// stack pointer moved back during the call; the caller's stack is restored
// either way.
//   int32_t CallMeasuringRemoval(void* function, const uint32_t* arguments,
//                                uint32_t count, int32_t* result)
asm(R"(
    .text
    .globl _CallMeasuringRemoval
_CallMeasuringRemoval:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 8(%ebp), %eax
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
1:  testl %ecx, %ecx
    jz 2f
    pushl -4(%esi,%ecx,4)
    decl %ecx
    jmp 1b
2:  movl %esp, %ebx
    call *%eax
    movl 20(%ebp), %ecx
    movl %eax, (%ecx)
    movl %esp, %eax
    subl %ebx, %eax
    leal -12(%ebp), %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");

extern "C" std::int32_t CallMeasuringRemoval(void* function, const std::uint32_t* arguments, std::uint32_t count,
                                             std::int32_t* result);

SlotCall CallFunction(void* function, const std::vector<std::uintptr_t>& arguments)
{
    // The assembly routine reads 32-bit words, so it needs a contiguous array of them; on i386
    // uintptr_t is already 32 bits, so nothing is lost.
    std::vector<std::uint32_t> words(arguments.begin(), arguments.end());
    std::int32_t result = 0;
    // The return value is the esp difference from just before the call to just after it. A method
    // that pops its own arguments gives 4 per argument, and a caller-cleans function gives 0.
    const std::int32_t removed =
        CallMeasuringRemoval(function, words.data(), static_cast<std::uint32_t>(words.size()), &result);
    return {static_cast<HRESULT>(result), removed};
}

#else

SlotCall CallFunction(void* function, const std::vector<std::uintptr_t>& a)
{
    using U = std::uintptr_t;
    // More than six arguments reach the default case: nothing is called and the result stays
    // E_UNEXPECTED.
    HRESULT result = E_UNEXPECTED;
    switch (a.size()) {
    case 0:
        result = reinterpret_cast<HRESULT (*)()>(function)();
        break;
    case 1:
        result = reinterpret_cast<HRESULT (*)(U)>(function)(a[0]);
        break;
    case 2:
        result = reinterpret_cast<HRESULT (*)(U, U)>(function)(a[0], a[1]);
        break;
    case 3:
        result = reinterpret_cast<HRESULT (*)(U, U, U)>(function)(a[0], a[1], a[2]);
        break;
    case 4:
        result = reinterpret_cast<HRESULT (*)(U, U, U, U)>(function)(a[0], a[1], a[2], a[3]);
        break;
    case 5:
        result = reinterpret_cast<HRESULT (*)(U, U, U, U, U)>(function)(a[0], a[1], a[2], a[3], a[4]);
        break;
    case 6:
        result = reinterpret_cast<HRESULT (*)(U, U, U, U, U, U)>(function)(a[0], a[1], a[2], a[3], a[4], a[5]);
        break;
    default:
        break;
    }
    // -1 because this path cannot observe the stack.
    return {result, -1};
}

#endif

// The slot is a zero-based index into the vtable; slots 0 to 2 are QueryInterface, AddRef and
// Release.
SlotCall CallSlot(void* object, int slot, const std::vector<std::uintptr_t>& arguments)
{
    void** vtable = *static_cast<void***>(object);
    std::vector<std::uintptr_t> withThis;
    // The interface pointer goes first, where a method expects its hidden this argument. For
    // example, slot 3 with one argument calls the function with two words, and on i686 a method of
    // the standard convention then pops 8 bytes.
    withThis.push_back(reinterpret_cast<std::uintptr_t>(object));
    withThis.insert(withThis.end(), arguments.begin(), arguments.end());
    return CallFunction(vtable[slot], withThis);
}
