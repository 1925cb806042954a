#pragma once

#include <windows.h>

#include <map>
#include <string>

// What a host method is told to do instead of its normal work, for fault
// tests. Keys are journal names such as "document.GetEditContext".
struct Fault {
    HRESULT result = E_FAIL;   // returned by the method
    bool writeNothing = false;  // leave every output untouched
    bool handBackNull = false;  // write null to the returned interface pointer
};

class FaultPlan {
public:
    void Set(const std::string& method, const Fault& fault) { m_faults[method] = fault; }
    void Remove(const std::string& method) { m_faults.erase(method); }
    void Clear() { m_faults.clear(); }
    const Fault* Find(const std::string& method) const
    {
        auto it = m_faults.find(method);
        return it == m_faults.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Fault> m_faults;
};
