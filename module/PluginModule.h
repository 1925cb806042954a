#pragma once

#include <windows.h>
#include <unknwn.h>

#include "ScopedLock.h"

// Module-wide state: the instance handle, the count of live tool objects, the
// class table, the two locks and the callbacks to run when the module unloads.

// Creates a class's class object: (argument, interface asked for, out pointer).
typedef HRESULT (*ClassObjectCreator)(void* argument, REFIID riid, void** ppv);
// Told true when the module initialises and false when it exits.
typedef void (*ClassNotification)(bool initialising);

// One class that DllGetClassObject can serve. A table of these ends with an
// entry whose class identifier is null.
struct ClassEntry {
    const CLSID* clsid;
    ClassObjectCreator createClassObject;
    void* argument;
    IUnknown* classObject;  // owned once created
    ClassNotification notify;
};

typedef void (*ExitFunction)(void* argument);

struct ExitCallback {
    ExitFunction function;
    void* argument;
    ExitCallback* next;
};

class PluginModule {
public:
    // Process attach: sets the fields, initialises both locks and tells the
    // table's classes. The table must outlive the module state.
    void Initialize(HINSTANCE instance, ClassEntry* classTable);

    // Process detach: releases class objects, deletes both locks, then runs the
    // exit callbacks newest first and frees them. The callbacks run without
    // the locks and must not take them.
    void Exit();

    // Adds a callback for Exit, at the head of the list. The same function and
    // argument may be registered any number of times; each runs once per
    // registration. E_OUTOFMEMORY when no node can be allocated.
    HRESULT RegisterExitCallback(ExitFunction function, void* argument);

    // The class lookup behind DllGetClassObject.
    HRESULT GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv);

    LONG AddLiveObject() { return InterlockedIncrement(&m_lockCount); }
    LONG RemoveLiveObject() { return InterlockedDecrement(&m_lockCount); }
    bool HasLiveObjects() const { return m_lockCount != 0; }
    LONG LiveObjectCount() const { return m_lockCount; }

    // The module's own instance handle, received at process attach.
    HINSTANCE Instance() const { return m_instance; }

    // Holds the module lock for the caller's scope: it serialises the list
    // of exit callbacks and the one-time loading of the type information.
    ScopedLock LockModule() { return ScopedLock(m_moduleLock); }

    // How many exit callbacks are registered, each registration counted;
    // only between Initialize and Exit (it takes the module lock).
    int ExitCallbackCount();

private:
    HINSTANCE m_instance = nullptr;
    volatile LONG m_lockCount = 0;
    ClassEntry* m_classTable = nullptr;
    CRITICAL_SECTION m_moduleLock = {};
    CRITICAL_SECTION m_classTableLock = {};
    ExitCallback* m_exitCallbacks = nullptr;
};

// The state of this module, set up by DllMain. Constant-initialised and
// trivially destructible: no code runs before DllMain or after it.
extern PluginModule g_module;
