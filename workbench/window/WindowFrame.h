#pragma once

#include <windows.h>

#include "WindowSession.h"

// The workbench's top-level window: a menu (File with new, open, save and
// export, Edit with undo and redo, View with the view types the host offers,
// frame all, bone names and snapping), the view, the side panel and a status
// bar with the cursor's world position, the view type, the number of
// skeletons and the last message. Closing it (close box, Alt+F4, File >
// Quit) ends the message loop once unsaved changes have been saved or given
// up. The title names the document.
HWND CreateFrameWindow(WindowSession& session);

// The keyboard shortcuts of the menu: Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S,
// Ctrl+Z, Ctrl+Y, Ctrl+Q, 0-6, Home, N, S.
HACCEL CreateFrameShortcuts();
