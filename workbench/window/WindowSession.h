#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Document.h"
#include "Gesture.h"
#include "IVisualPlugin.h"
#include "PoseState.h"
#include "SubstituteHost.h"
#include "ViewSetup.h"
#include "WorkbenchWindow.h"

struct RunningBinding;  // BindingThread.cpp

// What the workbench window's parts share: the attached tool, the host it is
// attached to, the view the user works in and the window handles.
struct WindowSession {
    WindowSession(IVisualPlugin& attachedTool, SubstituteHost& hostOfTool, Document& openedDocument)
        : tool(attachedTool), host(hostOfTool), document(openedDocument)
    {
    }

    IVisualPlugin& tool;
    SubstituteHost& host;
    Document& document;  // what the file the host's bones came from holds besides them
    TriangleMesh meshes;  // the document's meshes as the view draws them (Document::Triangles)
    std::int16_t view = 0;      // the host's number for the one view shown
    std::int16_t viewType = 0;  // one the host offers (ViewTypes.h)
    // The view's scale and where its world origin lies, as zooming and
    // panning left them; the size is the view window's own.
    ViewFrame viewFrame{0, 0, kWindowPixelsPerUnit, 0.0, 0.0};
    // Open framed the view round the document, and the user has not moved
    // it since: a change of view type frames the document again.
    bool framedToDocument = false;
    bool showBoneNames = true;
    PoseState posing;  // pose mode, the pose and the weights shown (PoseMode.h)
    bool editingJoints = false;  // Rig > Edit joints: the left button moves joints (JointEditing.h)
    std::shared_ptr<RunningBinding> binding;  // a binding on its own thread (BindingThread.h)

    std::wstring documentPath;        // where the document was last saved or opened from; empty before
    std::uint64_t savedRevision = 0;  // the undo history's revision when it was
    CloseWriter writeOnClose;         // the files the command line named, if any
    std::string printedCounts;        // the document's counts as last printed

    HWND frame = nullptr;
    HWND viewWindow = nullptr;
    HWND panel = nullptr;
    HWND statusBar = nullptr;
    HWND timeline = nullptr;  // the clip's time slider and frame, below the view
};

// The view as a gesture made by hand: its view, view type, snap setting and
// grid, with no pixels (for the picture, and for the report once the window
// closes).
Gesture WindowGesture(const WindowSession& session);

// Registers one of the window's classes, once per process: a later call for
// the same name (a second window in one run) finds it registered.
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, LPCWSTR cursor, HBRUSH background);

// Status bar and menu upkeep, done by the frame (WindowFrame.cpp). Each
// message also goes to stdout as "Status: <message>", and the document's
// counts as "Document: <counts>" whenever they change, for whoever watches
// the run (the window tests read them).
void ShowCursorPosition(WindowSession& session, const Vector3& world);
void ShowMessage(WindowSession& session, const std::string& message);
void RefreshStatus(WindowSession& session);

// "2 skeletons, 2 undo steps, 1 redo step"
std::string DocumentCountsText(const SubstituteHost& host);
// Repaints the view now: the tool's OnPaint, then the picture.
void RepaintView(WindowSession& session);
