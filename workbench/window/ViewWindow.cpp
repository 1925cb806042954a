#include "ViewWindow.h"

#include <windowsx.h>

#include "BindingThread.h"
#include "JointEditing.h"
#include "PoseMode.h"
#include "PrintLine.h"
#include "Text.h"
#include "ToolEvents.h"
#include "ViewDrawing.h"
#include "ViewNavigation.h"
#include "ViewSetup.h"
#include "WindowCommands.h"

namespace {
const wchar_t kViewClass[] = L"TarsivenWorkbenchView";

struct ViewState {
    WindowSession* session = nullptr;
    bool dragging = false;  // the left button is held: the tool's drag
    bool turning = false;   // the left button is held in pose mode: a bone turns
    JointTurn turn;         // the turn under way, while turning
    bool movingJoint = false;  // the left button is held in joint editing: a joint moves
    JointMove move;         // the move under way, while moving a joint
    bool panning = false;   // the middle button is held: the hand moves the view
    POINT panFrom{};        // the pixel the last pan move started from
};

// The view as this window shows it now.
ViewFrame FrameOf(const WindowSession& session, HWND hwnd)
{
    RECT area;
    GetClientRect(hwnd, &area);
    ViewFrame frame = session.viewFrame;
    frame.widthPixels = area.right;
    frame.heightPixels = area.bottom;
    return frame;
}

// Before every event and paint: the host converts this window's pixels.
void SyncCamera(WindowSession& session, HWND hwnd)
{
    SetUpView(session.host.views, session.view, session.viewType, FrameOf(session, hwnd));
}

// The view moved: the host converts with the new camera from now on, the
// view shows it, and a line on stdout tells where the world now lies.
void MoveView(HWND hwnd, WindowSession& session, const ViewFrame& moved)
{
    const ViewFrame before = FrameOf(session, hwnd);
    session.viewFrame = moved;
    SyncCamera(session, hwnd);
    RepaintView(session);
    if (moved.pixelsPerUnit != before.pixelsPerUnit || moved.originRight != before.originRight ||
        moved.originDown != before.originDown)
        ReportViewMoved(session);
}

void EndPan(HWND hwnd, ViewState& state)
{
    if (!state.panning)
        return;
    state.panning = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

void Paint(HWND hwnd, ViewState& state)
{
    WindowSession& session = *state.session;
    PAINTSTRUCT ps;
    HDC screen = BeginPaint(hwnd, &ps);
    RECT area;
    GetClientRect(hwnd, &area);

    // The host shows what this paint's DrawMesh calls hand it.
    SyncCamera(session, hwnd);
    SendPaint(session.tool, session.host, session.view, session.viewType);

    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, area.right, area.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    ViewDrawingOptions options;
    options.view = session.view;
    options.gridSize = session.host.views.gridSize;
    options.boneNames = session.showBoneNames;
    options.meshes = &DrawnMeshes(session);
    const std::vector<float> weights = ShownWeights(session);
    options.meshWeights = weights.empty() ? nullptr : &weights;
    options.pose = &FollowDocument(session).pose;
    DrawView(dc, area, session.host, options);
    BitBlt(screen, 0, 0, area.right, area.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EndPaint(hwnd, &ps);
}

// Ends a drag without a button-up: the tool builds nothing, and the host
// empties the preview mesh it lent so that no disc stays on screen.
void CancelDrag(HWND hwnd, ViewState& state, const char* why)
{
    if (!state.dragging)
        return;
    state.dragging = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    HostMesh& mesh = state.session->host.document.feedbackMesh;
    mesh.vertices.clear();
    mesh.faces.clear();
    ShowMessage(*state.session, std::string("Drag cancelled: ") + why + "; nothing was built");
    RepaintView(*state.session);
}

// Ends a joint's move: kept as one undo step, or (cancelled) put back.
void StopJointMove(HWND hwnd, ViewState& state, bool keep)
{
    if (!state.movingJoint)
        return;
    state.movingJoint = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    if (keep)
        EndJointMove(*state.session, state.move);
    else
        CancelJointMove(*state.session, state.move);
    RepaintView(*state.session);
    RefreshStatus(*state.session);
}

// Ends a bone's turn where it is: the pose keeps it.
void StopTurn(HWND hwnd, ViewState& state)
{
    if (!state.turning)
        return;
    state.turning = false;
    if (GetCapture() == hwnd)
        ReleaseCapture();
    EndTurn(*state.session, state.turn);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* state = new ViewState();
        state->session = static_cast<WindowSession*>(create->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* statePointer = reinterpret_cast<ViewState*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!statePointer)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    ViewState& state = *statePointer;
    WindowSession& session = *state.session;
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);

    switch (message) {
    case WM_PAINT:
        Paint(hwnd, state);
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the paint covers everything
    case WM_SIZE:
        // The world point at the centre stays there; the origin moves on the screen.
        InvalidateRect(hwnd, nullptr, FALSE);
        if (IsWindowVisible(hwnd))
            ReportViewMoved(session);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        if (state.panning) {
            if (wParam & MK_MBUTTON)
                return 0;  // the hand is moving the view: no drag meanwhile
            EndPan(hwnd, state);  // the middle button's release was lost
        }
        if (state.dragging || state.turning || state.movingJoint)
            return 0;  // a second press before the release: the drag goes on
        SyncCamera(session, hwnd);
        // A skeleton made or a joint moved would change what a running
        // binding reads; a pose changes nothing in the document.
        if (!FollowDocument(session).posing &&
            BindingBlocks(session, session.editingJoints ? "move a joint" : "make a skeleton"))
            return 0;
        if (session.editingJoints) {
            // Joint editing: the press takes a joint, and the tool hears nothing.
            if (BeginJointMove(session, CameraFor(session, hwnd), x, y, (wParam & MK_SHIFT) != 0, state.move)) {
                state.movingJoint = true;
                SetCapture(hwnd);
                RepaintView(session);
            }
            return 0;
        }
        if (FollowDocument(session).posing) {
            // Pose mode: the press takes a joint, and the tool hears nothing.
            if (BeginTurn(session, CameraFor(session, hwnd), x, y, state.turn)) {
                state.turning = true;
                SetCapture(hwnd);
                RepaintView(session);
            }
            return 0;
        }
        state.dragging = true;
        SetCapture(hwnd);
        SendButtonDown(session.tool, session.host, session.view, ScreenPoint{x, y});
        RepaintView(session);
        return 0;
    case WM_MOUSEMOVE:
        ShowCursorPosition(session, CameraFor(session, hwnd).PixelToWorld(x, y));
        if (state.panning) {
            if (!(wParam & MK_MBUTTON)) {
                EndPan(hwnd, state);  // released where this view did not hear it
            } else if (x != state.panFrom.x || y != state.panFrom.y) {
                const ViewFrame moved = PannedBy(FrameOf(session, hwnd), x - state.panFrom.x, y - state.panFrom.y);
                state.panFrom = POINT{x, y};
                session.framedToDocument = false;
                MoveView(hwnd, session, moved);
            }
        }
        if (state.turning) {
            TurnTo(session, CameraFor(session, hwnd), state.turn, x, y);
            RepaintView(session);
        }
        if (state.movingJoint) {
            MoveJointTo(session, CameraFor(session, hwnd), state.move, x, y);
            RepaintView(session);
        }
        if (state.dragging) {
            SyncCamera(session, hwnd);
            SendDrag(session.tool, session.host, session.view, ScreenPoint{x, y});
            RepaintView(session);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state.turning) {
            StopTurn(hwnd, state);
            return 0;
        }
        if (state.movingJoint) {
            StopJointMove(hwnd, state, true);
            return 0;
        }
        if (!state.dragging)
            return 0;  // a release whose press this view never saw
        state.dragging = false;
        ReleaseCapture();
        SendButtonUp(session.tool, session.host, session.view, session.viewType);
        RepaintView(session);
        RefreshStatus(session);
        return 0;
    case WM_MBUTTONDOWN:
        if (state.turning) {
            StopTurn(hwnd, state);
            return 0;
        }
        if (state.movingJoint) {
            StopJointMove(hwnd, state, false);
            return 0;
        }
        if (state.dragging) {
            CancelDrag(hwnd, state, "a second button was pressed");
            return 0;
        }
        SetFocus(hwnd);
        state.panning = true;
        state.panFrom = POINT{x, y};
        SetCapture(hwnd);
        return 0;
    case WM_MBUTTONUP:
        EndPan(hwnd, state);
        return 0;
    case WM_RBUTTONDOWN:
        StopTurn(hwnd, state);
        StopJointMove(hwnd, state, false);
        CancelDrag(hwnd, state, "a second button was pressed");
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel's position is on the screen; one notch is WHEEL_DELTA.
        POINT at{x, y};
        ScreenToClient(hwnd, &at);
        RECT area;
        GetClientRect(hwnd, &area);
        if (!PtInRect(&area, at))
            return 0;  // the view has the focus, the cursor is elsewhere
        const double notches = static_cast<double>(GET_WHEEL_DELTA_WPARAM(wParam)) / WHEEL_DELTA;
        session.framedToDocument = false;
        MoveView(hwnd, session, ZoomedAbout(FrameOf(session, hwnd), at.x, at.y, notches));
        ShowCursorPosition(session, CameraFor(session, hwnd).PixelToWorld(at.x, at.y));
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam != VK_ESCAPE)
            return 0;
        if (state.dragging) {
            CancelDrag(hwnd, state, "Escape");
        } else if (state.movingJoint) {
            StopJointMove(hwnd, state, false);
        } else if (FollowDocument(session).posing || FollowDocument(session).playback.clip) {
            StopTurn(hwnd, state);
            SendMessageW(session.frame, WM_COMMAND, kCommandRestPose, 0);
        }
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lParam) != hwnd) {
            StopTurn(hwnd, state);
            StopJointMove(hwnd, state, false);
            CancelDrag(hwnd, state, "the view lost the mouse");
            state.panning = false;
        }
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete statePointer;
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
}  // namespace

ViewCamera CameraFor(const WindowSession& session, HWND viewWindow)
{
    return CameraOf(session.viewType, FrameOf(session, viewWindow));
}

std::string ViewMappingText(const WindowSession& session)
{
    const ViewCamera camera = CameraFor(session, session.viewWindow);
    POINT corner{0, 0};
    ClientToScreen(session.viewWindow, &corner);
    return "world origin at screen (" + ExactDecimal(corner.x + camera.originX) + ", " +
           ExactDecimal(corner.y + camera.originY) + "), " + ExactDecimal(camera.pixelsPerUnit) + " pixels per unit";
}

void ReportViewMoved(const WindowSession& session)
{
    PrintLine("View: " + ViewMappingText(session));
}

void FrameDocument(WindowSession& session)
{
    FrameAll(session);
    session.framedToDocument = true;
}

void FrameAll(WindowSession& session)
{
    HWND hwnd = session.viewWindow;
    const ViewFrame framed = Framed(FrameOf(session, hwnd), BoxInView(PointsToFrame(session.host, session.view, &session.meshes),
                                                                      session.viewType));
    MoveView(hwnd, session, framed);
}

bool ViewIsDragging(HWND viewWindow)
{
    auto* state = reinterpret_cast<ViewState*>(GetWindowLongPtrW(viewWindow, GWLP_USERDATA));
    return state && (state->dragging || state->turning || state->movingJoint);
}

void CancelViewDrag(HWND viewWindow, const char* why)
{
    if (auto* state = reinterpret_cast<ViewState*>(GetWindowLongPtrW(viewWindow, GWLP_USERDATA))) {
        StopTurn(viewWindow, *state);
        StopJointMove(viewWindow, *state, false);
        CancelDrag(viewWindow, *state, why);
    }
}

HWND CreateViewWindow(HWND parent, WindowSession& session)
{
    RegisterWindowClass(kViewClass, ViewProc, IDC_CROSS, nullptr);
    return CreateWindowExW(WS_EX_CLIENTEDGE, kViewClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent, nullptr,
                           GetModuleHandleW(nullptr), &session);
}
