// A module that does nothing, built as Tarsiven.DLL is: what loading and
// unloading any module built this way costs the process.

#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
