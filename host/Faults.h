#pragma once

#include <windows.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// What a host method is told to do instead of its normal work, for fault
// tests. Keys are journal names such as "document.GetEditContext"; a key
// "bone:*.AddChildBone" applies to every bone that has no fault of its own.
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
        if (it == m_faults.end()) {
            // "bone:hip.SetBoneStyle" falls back on "bone:*.SetBoneStyle".
            size_t colon = method.find(':'), dot = method.rfind('.');
            if (colon != std::string::npos && dot != std::string::npos && colon < dot)
                it = m_faults.find(method.substr(0, colon + 1) + "*" + method.substr(dot));
        }
        return it == m_faults.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Fault> m_faults;
};

// A host method that can be told to fail, as a plug-in author names it
// ("IHostDocument::GetEditContext"), with the key of its fault.
struct FaultableMethod {
    const char* interfaceName;
    const char* method;
    const char* faultKey;        // the FaultPlan key: journal name of the object, a dot, the method
    bool handsBackInterface;     // whether "null" (a null interface pointer) applies
};

// Every host method that honours a fault, in interface order.
inline const std::vector<FaultableMethod>& FaultableMethods()
{
    static const std::vector<FaultableMethod> methods = {
        {"IHostDocument", "GetSkeleton", "document.GetSkeleton", true},
        {"IHostDocument", "BeginChange", "document.BeginChange", false},
        {"IHostDocument", "EndChange", "document.EndChange", false},
        {"IHostDocument", "GetFeedbackMesh", "document.GetFeedbackMesh", true},
        {"IHostDocument", "GetEditContext", "document.GetEditContext", true},
        {"IHostEditContext", "BeginEdit", "context.BeginEdit", false},
        {"IHostViews", "GetSnapEnabled", "views.GetSnapEnabled", false},
        {"IHostViews", "ScreenToWorld", "views.ScreenToWorld", false},
        {"IHostViews", "GetViewMatrix", "views.GetViewMatrix", false},
        {"IHostViews", "SnapPoint", "views.SnapPoint", false},
        {"IHostViews", "DrawMesh", "views.DrawMesh", false},
        {"IHostMesh", "Clear", "mesh.Clear", false},
        {"IHostMesh", "AddVertex", "mesh.AddVertex", false},
        {"IHostMesh", "AddFace", "mesh.AddFace", false},
        {"IHostSkeleton", "IsBoneIdUsed", "skeleton.IsBoneIdUsed", false},
        {"IHostSkeleton", "CreateRootBone", "skeleton.CreateRootBone", true},
        {"IHostBone", "SetBoneStyle", "bone:*.SetBoneStyle", false},
        {"IHostBone", "AddChildBone", "bone:*.AddChildBone", true},
    };
    return methods;
}

// How an injected fault reads in the journal: "fails with E_FAIL (0x80004005)",
// "answers S_OK and writes nothing", "answers S_OK and hands back null".
inline std::string DescribeFault(const Fault& fault)
{
    char code[16];
    std::snprintf(code, sizeof(code), "0x%08lX", static_cast<unsigned long>(fault.result));
    std::string result = fault.result == S_OK ? "S_OK" : fault.result == E_FAIL ? "E_FAIL (" + std::string(code) + ")"
                                                                                 : std::string(code);
    if (fault.handBackNull)
        return "answers " + result + " and hands back null";
    if (fault.writeNothing)
        return "answers " + result + " and writes nothing";
    return (FAILED(fault.result) ? "fails with " : "answers ") + result;
}
