#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "WindowSession.h"

// The window's side panel: the tool's properties under their category names
// (from the same reading of the type information and ICategorizeProperties
// as the printed panel), each edited in place and written through
// IDispatch::Invoke: a boolean as a check box, anything else as a number
// box (Enter or leaving the box writes it, Escape shows the tool's value
// again; the box selects its whole text when it takes the focus, on Ctrl+A
// and on a triple click; Tab moves on). After every write the panel reads
// the value back and shows the tool's own answer. Help strings are
// tooltips and go to the status bar when a box gets the focus. Below them,
// the host's snap switch and grid size.
HWND CreateSidePanel(HWND parent, WindowSession& session);

constexpr int kSidePanelWidth = 250;

// Shows the host's snap setting and grid size again (after a menu changed them).
void ShowHostSettings(HWND panel);

// The panel's edit boxes and check boxes by name ("NumSides", "Snap", ...).
std::vector<std::pair<std::string, HWND>> SidePanelControls(HWND panel);
