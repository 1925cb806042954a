/*
 * Runs the interactive workbench window: it fills a WindowSession from the tool, host and
 * document, opens the frame, prints where the view, slider and panel boxes lie on screen, then
 * pumps messages until the window closes. Each message may first cancel a binding on Escape, then
 * act as a frame shortcut unless a panel edit box has the focus without Ctrl, and otherwise is
 * dispatched normally. On exit the session's view settings go back into the caller's gesture, and
 * a summary of skeleton, undo and redo counts is printed.
 */
#include "WorkbenchWindow.h"

#include "BindingThread.h"
#include "Failure.h"
#include "PrintLine.h"
#include "SidePanel.h"
#include "Text.h"
#include "TimelineBar.h"
#include "ViewWindow.h"
#include "WindowFrame.h"
#include "WindowSession.h"

namespace {
POINT OnScreen(HWND window, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(window, &p);
    return p;
}

std::string At(POINT p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// Where things are, for people and for tests that drive the window with
// real input: the view's corners and world origin, the panel's boxes.
void PrintLayout(const WindowSession& session)
{
    RECT area;
    GetClientRect(session.viewWindow, &area);
    PrintText("Window: \"Tarsiven workbench\", view " + std::to_string(session.view) + " of " +
          std::to_string(area.right) + " x " + std::to_string(area.bottom) + " pixels at screen " +
          At(OnScreen(session.viewWindow, 0, 0)) + ", " + ViewMappingText(session) + "\n");
    const RECT track = TimelineTrack(session);
    // The slider points are printed on the track's vertical centre line; for example, a track from
    // top 500 to bottom 520 gives y 510.
    const int middle = (track.top + track.bottom) / 2;
    PrintText("  time slider from screen " + At(POINT{track.left, middle}) + " to " + At(POINT{track.right, middle}) +
              "\n");
    // Each control pairs a box name with its window, and the printed point is the centre of that
    // window's client area, converted to the screen.
    for (const auto& control : SidePanelControls(session.panel)) {
        RECT box;
        GetClientRect(control.second, &box);
        PrintText("  panel box " + control.first + " at screen " +
              At(OnScreen(control.second, box.right / 2, box.bottom / 2)) + "\n");
    }
}

// Keys typed into a box of the panel stay there; with Ctrl held they are
// the window's shortcuts wherever the focus is.
bool TypingInBox()
{
    wchar_t className[16] = {};
    HWND focus = GetFocus();
    // GetKeyState is negative while the key is down, so a value of zero or more means Ctrl is up.
    return focus && GetClassNameW(focus, className, 16) && lstrcmpiW(className, L"Edit") == 0 &&
           GetKeyState(VK_CONTROL) >= 0;
}
}  // namespace

void RunWindow(IVisualPlugin& tool, SubstituteHost& host, Document& document, Gesture& view,
               const CloseWriter& writeOnClose, const std::wstring& documentPath)
{
    WindowSession session{tool, host, document};
    session.meshes = document.Triangles();
    session.writeOnClose = writeOnClose;
    session.documentPath = documentPath;
    // The undo revision at opening is recorded as the saved one.
    session.savedRevision = host.document.undo.Revision();
    session.view = view.view;
    session.viewType = view.viewType;
    host.views.snapEnabled = view.snap ? 1 : 0;
    host.views.gridSize = view.gridSize;

    HWND frame = CreateFrameWindow(session);
    if (!frame)
        throw WorkbenchError{kExitFailure, "cannot open the window (is there a display?): " +
                                               ErrorText(HRESULT_FROM_WIN32(GetLastError()))};
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    SetForegroundWindow(frame);
    SetFocus(session.viewWindow);
    // Only a document read from a file is framed.
    if (document.FromFile())
        FrameDocument(session);
    PrintLayout(session);

    HACCEL shortcuts = CreateFrameShortcuts();
    MSG message;
    // GetMessageW returns 0 on WM_QUIT and -1 on error, and either one ends the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // Escape is checked before the shortcuts, so while a binding is active it cancels that
        // binding instead.
        if (CancelBindingOnEscape(session, message))
            continue;
        if (!TypingInBox() && TranslateFrameShortcut(session, shortcuts, message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DestroyAcceleratorTable(shortcuts);
    view = WindowGesture(session);
    PrintText(WindowClosedText(host) + "\n");
}

// Only the view settings are filled in, and byHand marks the gesture as one made by the user
// rather than one carrying pixels.
Gesture WindowGesture(const WindowSession& session)
{
    Gesture gesture;
    gesture.view = session.view;
    gesture.viewType = session.viewType;
    gesture.snap = session.host.views.snapEnabled != 0;
    gesture.gridSize = session.host.views.gridSize;
    gesture.byHand = true;
    return gesture;
}

std::string DocumentCountsText(const SubstituteHost& host)
{
    // Top-level skeletons are counted as the children of null.
    const size_t skeletons = host.document.skeleton.ChildrenOf(nullptr).size();
    const UndoStack& undo = host.document.undo;
    return Counted(skeletons, "skeleton", "skeletons") + ", " + Counted(undo.UndoCount(), "undo step", "undo steps") +
           ", " + Counted(undo.RedoCount(), "redo step", "redo steps");
}

std::string WindowClosedText(const SubstituteHost& host) { return "Window closed: " + DocumentCountsText(host) + "\n"; }
