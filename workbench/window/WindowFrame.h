#pragma once

#include <windows.h>

#include "WindowSession.h"

// The workbench's top-level window: a menu (File with new, open, save and
// export, Edit with undo and redo, View with the view types the host offers,
// frame all, bone names and snapping, Rig with fitting, binding, pose mode
// and weights), the view, the side panel and a status bar with the
// cursor's world position, the view type, the number of skeletons and the
// last message. Closing it (close box, Alt+F4, File >
// Quit) ends a drag under way, as Escape does, and then the message loop
// once unsaved changes have been saved or given up. The title names the
// document.
HWND CreateFrameWindow(WindowSession& session);

// The keyboard shortcuts of the menu: Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S,
// Ctrl+Z, Ctrl+Y, Ctrl+Q, 0-6, Home, N, S, Ctrl+F, Ctrl+B, P (Escape, for
// the rest pose, is the view's: during a drag it cancels the drag).
HACCEL CreateFrameShortcuts();

// Sends the frame the command of a shortcut key, as TranslateAcceleratorW
// does; true when the message was one. During a drag too, when the
// platform sends none (the mouse is captured): Ctrl+Q then ends the drag and
// asks about closing, and the commands that must wait say so.
bool TranslateFrameShortcut(WindowSession& session, HACCEL shortcuts, MSG& message);
