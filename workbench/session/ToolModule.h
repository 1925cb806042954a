#pragma once

#include <windows.h>

#include <string>

#include "IVisualPlugin.h"
#include "Owning.h"

// A tool module loaded as a host loads it: by path with LoadLibrary, asked
// through CreateVisualPlugins how many tools it offers, and then for the tool.
// Holds the module and the tool's one reference; the tool, declared after the
// module, is released before the module is unloaded.
class ToolModule {
public:
    // Throws WorkbenchError: kExitModuleMissing when the module cannot be
    // loaded, kExitNotAToolModule when it has no CreateVisualPlugins or hands
    // out no tool.
    explicit ToolModule(const std::wstring& path);
    ToolModule(const ToolModule&) = delete;
    ToolModule& operator=(const ToolModule&) = delete;

    const std::wstring& Path() const { return m_path; }
    std::int32_t ToolCount() const { return m_toolCount; }
    IVisualPlugin& Tool() const { return *m_tool.Get(); }

private:
    std::wstring m_path;
    OwnedLibrary m_module;
    std::int32_t m_toolCount = 0;
    OwningRef<IVisualPlugin> m_tool;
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
