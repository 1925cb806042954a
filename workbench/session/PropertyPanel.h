#pragma once

#include <string>
#include <vector>

#include "IVisualPlugin.h"

// The property panel as a host shows it: the tool's automation properties
// found through its type information, filed under the categories that
// ICategorizeProperties names, each with its current value read through
// IDispatch and what IPerPropertyBrowsing says about presenting it.

struct PanelProperty {
    DISPID dispid = 0;
    std::string name;
    std::string help;      // the type library's help string
    int category = 0;      // the category number the tool gave
    std::string value;     // the current value as text, or why it cannot be read
    std::string browsing;  // display string, property page and predefined values
};

struct PanelCategory {
    int number = 0;
    std::string name;
    std::vector<PanelProperty> properties;
};

struct PropertyPanel {
    std::vector<PanelCategory> categories;  // in ascending category number
    std::string problem;                    // why nothing can be shown, if so
};

PropertyPanel ReadPropertyPanel(IVisualPlugin& tool);
std::string PanelText(const PropertyPanel& panel);

// The readable properties that a tool's type information lists, in its
// order, with their names and help strings.
std::vector<PanelProperty> ListProperties(ITypeInfo& typeInfo);
