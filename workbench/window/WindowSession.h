#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "IVisualPlugin.h"
#include "SubstituteHost.h"
#include "ViewSetup.h"

// What the workbench window's parts share: the attached tool, the host it is
// attached to, the view the user works in and the window handles.
struct WindowSession {
    IVisualPlugin& tool;
    SubstituteHost& host;
    std::int16_t view = 0;      // the host's number for the one view shown
    std::int16_t viewType = 0;  // one the host offers (ViewTypes.h)
    // The view's scale and where its world origin lies, as zooming and
    // panning left them; the size is the view window's own.
    ViewFrame viewFrame{0, 0, kWindowPixelsPerUnit, 0.0, 0.0};
    bool showBoneNames = true;

    HWND frame = nullptr;
    HWND viewWindow = nullptr;
    HWND panel = nullptr;
    HWND statusBar = nullptr;
};

// Registers one of the window's classes, once per process: a later call for
// the same name (a second window in one run) finds it registered.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, LPCWSTR cursor, HBRUSH background);

// Status bar and menu upkeep, done by the frame (WindowFrame.cpp).
void ShowCursorPosition(WindowSession& session, const Vector3& world);
void ShowMessage(WindowSession& session, const std::string& message);
void RefreshStatus(WindowSession& session);
// Repaints the view now: the tool's OnPaint, then the picture.
void RepaintView(WindowSession& session);
