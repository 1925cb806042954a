#pragma once

#include <windows.h>

#include <string>

#include "IVisualPlugin.h"

// A tool module loaded as a host loads it: by path with LoadLibrary, asked
// through CreateVisualPlugins how many tools it offers, and then for the tool.
// Holds the tool's one reference and the module; releases the tool before the
// module is unloaded.
class ToolModule {
public:
    // Throws WorkbenchError: kExitModuleMissing when the module cannot be
    // loaded, kExitNotAToolModule when it has no CreateVisualPlugins or hands
    // out no tool.
    explicit ToolModule(const std::wstring& path);
    ~ToolModule();
    ToolModule(const ToolModule&) = delete;
    ToolModule& operator=(const ToolModule&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::int32_t ToolCount() const { return m_toolCount; }
    IVisualPlugin& Tool() const { return *m_tool; }

private:
    std::wstring m_path;
    HMODULE m_module = nullptr;
    std::int32_t m_toolCount = 0;
    IVisualPlugin* m_tool = nullptr;
};

// The default module: Tarsiven.DLL in the workbench's own directory.
std::wstring DefaultModulePath();

// What the tool says about itself, as a host's tool palette shows it.
struct ToolIdentity {
    std::string name;
    std::string version;
    std::string description;
    std::string icon;  // "16 x 16", or why there is none
};
ToolIdentity AskIdentity(IVisualPlugin& tool);
