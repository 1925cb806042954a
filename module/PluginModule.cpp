/*
 * Keeps the module-wide state in one global that DllMain sets up at attach and tears down at
 * detach. Initialize must run before any other member, since it initialises the two critical
 * sections that RegisterExitCallback, ExitCallbackCount and GetClassObject take. The class table
 * is walked up to its entry with a null class identifier, and a null table counts as empty. Exit
 * releases cached class objects and deletes the locks, then drains the exit-callback list.
 */
#include "PluginModule.h"

#include <type_traits>

// With constant initialisation, no constructor runs before DllMain and no destructor runs after
// Exit.
static_assert(std::is_trivially_destructible<PluginModule>::value, "the module state is never destroyed");
__constinit PluginModule g_module;

void PluginModule::Initialize(HINSTANCE instance, ClassEntry* classTable)
{
    m_instance = instance;
    m_lockCount = 0;
    m_classTable = classTable;
    m_exitCallbacks = nullptr;
    InitializeCriticalSection(&m_moduleLock);
    InitializeCriticalSection(&m_classTableLock);
    for (ClassEntry* entry = m_classTable; entry && entry->clsid; ++entry) {
        if (entry->notify)
            entry->notify(true);
    }
}

void PluginModule::Exit()
{
    for (ClassEntry* entry = m_classTable; entry && entry->clsid; ++entry) {
        if (entry->classObject) {
            entry->classObject->Release();
            entry->classObject = nullptr;
        }
        if (entry->notify)
            entry->notify(false);
    }
    DeleteCriticalSection(&m_moduleLock);
    DeleteCriticalSection(&m_classTableLock);

    // The list is detached first, so it is empty while the callbacks run; head insertion means
    // registering A then B runs B, then A.
    ExitCallback* node = m_exitCallbacks;
    m_exitCallbacks = nullptr;
    while (node) {
        ExitCallback* next = node->next;
        node->function(node->argument);
        HeapFree(GetProcessHeap(), 0, node);
        node = next;
    }
}

HRESULT PluginModule::RegisterExitCallback(ExitFunction function, void* argument)
{
    // The node is allocated before the lock is taken; if allocation fails, the list is left
    // unchanged.
    auto* node = static_cast<ExitCallback*>(HeapAlloc(GetProcessHeap(), 0, sizeof(ExitCallback)));
    if (!node)
        return E_OUTOFMEMORY;
    node->function = function;
    node->argument = argument;
    ScopedLock lock(m_moduleLock);
    node->next = m_exitCallbacks;
    m_exitCallbacks = node;
    return S_OK;
}

int PluginModule::ExitCallbackCount()
{
    ScopedLock lock(m_moduleLock);
    int count = 0;
    for (const ExitCallback* node = m_exitCallbacks; node; node = node->next)
        ++count;
    return count;
}

HRESULT PluginModule::GetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    HRESULT result = S_OK;
    // Entries without a creator are skipped; the first entry with a creator and a matching
    // identifier decides.
    for (ClassEntry* entry = m_classTable; entry && entry->clsid; ++entry) {
        if (!entry->createClassObject || !IsEqualCLSID(*entry->clsid, rclsid))
            continue;
        if (!entry->classObject) {
            // Created once; the second test sees an object another thread
            // created while this one waited.
            ScopedLock lock(m_classTableLock);
            if (!entry->classObject)
                result = entry->createClassObject(entry->argument, __uuidof(IUnknown),
                                                  reinterpret_cast<void**>(&entry->classObject));
        }
        if (entry->classObject)
            result = entry->classObject->QueryInterface(riid, ppv);
        break;
    }
    // No match leaves result at S_OK with *ppv null, which is reported as class not available; a
    // failing creator's or QueryInterface's HRESULT is returned as it is.
    if (!*ppv && result == S_OK)
        return CLASS_E_CLASSNOTAVAILABLE;
    return result;
}
