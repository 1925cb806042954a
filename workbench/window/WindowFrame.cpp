/*
 * Builds and runs the workbench's top-level window: CreateFrameWindow registers its class and
 * creates it with the menu from BuildMenu, handing the session through the create parameters.
 * FrameProc keeps that pointer in the window's user data, makes the status bar, view, timeline and
 * side panel in WM_CREATE, and lays them out again on every resize. Menu picks and shortcut keys
 * both reach OnCommand, which first refuses commands that would cut into a drag or change what a
 * running binding reads, then dispatches and ends with RefreshStatus. RefreshStatus brings the
 * status bar, menu checks, timeline and title in line with the session after each change.
 */
#include "WindowFrame.h"

#include <commctrl.h>
#include <windowsx.h>

#include <vector>

#include "BindingThread.h"
#include "DocumentFile.h"
#include "JointEditing.h"
#include "MotionPlayer.h"
#include "PoseMode.h"
#include "PrintLine.h"
#include "RigCommands.h"
#include "SidePanel.h"
#include "Text.h"
#include "TimelineBar.h"
#include "ViewTypes.h"
#include "ViewWindow.h"
#include "WindowCommands.h"

namespace {
const wchar_t kFrameClass[] = L"TarsivenWorkbenchWindow";

// Indices of the status bar's parts, in the order of the four right edges Layout sets.
enum StatusPart { kPartCursor, kPartViewType, kPartSkeletons, kPartMessage };

// Null until WM_NCCREATE has stored the session; FrameProc hands such messages to DefWindowProcW.
WindowSession* SessionOf(HWND frame)
{
    return reinterpret_cast<WindowSession*>(GetWindowLongPtrW(frame, GWLP_USERDATA));
}

// Does nothing before the status bar exists. The wide string is a temporary that lives to the end
// of the statement, which is long enough because SendMessageW returns only once the bar has copied
// the text.
void SetStatus(WindowSession& session, StatusPart part, const std::string& text)
{
    if (session.statusBar)
        SendMessageW(session.statusBar, SB_SETTEXTW, part, reinterpret_cast<LPARAM>(Wide(text).c_str()));
}

// The Export popup is built first so that File can take it as a submenu. Each popup becomes owned
// by the bar it is appended to, and the bar by the window CreateWindowExW attaches it to.
HMENU BuildMenu()
{
    HMENU exports = CreatePopupMenu();
    AppendMenuW(exports, MF_STRING, kCommandExportPicture, L"&Picture (SVG)...");
    AppendMenuW(exports, MF_STRING, kCommandExportGlb, L"&GLB...");
    AppendMenuW(exports, MF_STRING, kCommandExportBvh, L"&BVH...");
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, kCommandNew, L"&New\tCtrl+N");
    AppendMenuW(file, MF_STRING, kCommandOpen, L"&Open...\tCtrl+O");
    AppendMenuW(file, MF_STRING, kCommandSave, L"&Save\tCtrl+S");
    AppendMenuW(file, MF_STRING, kCommandSaveAs, L"Save &As...\tCtrl+Shift+S");
    AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(exports), L"&Export");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, kCommandQuit, L"&Quit\tCtrl+Q");
    HMENU edit = CreatePopupMenu();
    AppendMenuW(edit, MF_STRING, kCommandUndo, L"&Undo\tCtrl+Z");
    AppendMenuW(edit, MF_STRING, kCommandRedo, L"&Redo\tCtrl+Y");
    HMENU view = CreatePopupMenu();
    for (const ViewType& type : OfferedViewTypes()) {
        // A type numbered 2 named X gives the item "&2 X\t2" with command 202, so the digit is
        // both its access key and the shortcut CreateFrameShortcuts adds.
        std::wstring item = L"&" + std::to_wstring(type.number) + L" " + Wide(type.name) + L"\t" +
                            std::to_wstring(type.number);
        AppendMenuW(view, MF_STRING, kCommandFirstViewType + type.number, item.c_str());
    }
    AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(view, MF_STRING, kCommandFrameAll, L"&Frame all\tHome");
    AppendMenuW(view, MF_STRING, kCommandBoneNames, L"Bone &names\tN");
    AppendMenuW(view, MF_STRING, kCommandSnap, L"&Snap to grid\tS");
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), L"&Edit");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(view), L"&View");
    HMENU rig = CreatePopupMenu();
    AppendMenuW(rig, MF_STRING, kCommandFitSkeleton, L"&Fit skeleton\tCtrl+F");
    AppendMenuW(rig, MF_STRING, kCommandEditJoints, L"&Edit joints\tJ");
    AppendMenuW(rig, MF_STRING, kCommandBind, L"&Bind with automatic weights\tCtrl+B");
    AppendMenuW(rig, MF_STRING, kCommandUnbind, L"&Unbind");
    AppendMenuW(rig, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(rig, MF_STRING, kCommandPose, L"&Pose\tP");
    AppendMenuW(rig, MF_STRING, kCommandRestPose, L"&Rest pose\tEsc");
    AppendMenuW(rig, MF_STRING, kCommandShowWeights, L"Show &weights");
    AppendMenuW(rig, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(rig, MF_STRING, kCommandApplyMotion, L"Apply &motion...");
    AppendMenuW(rig, MF_STRING, kCommandTestMotion, L"&Test motion\tT");
    AppendMenuW(rig, MF_STRING, kCommandPlayPause, L"Pl&ay or pause\tSpace");
    AppendMenuW(rig, MF_STRING, kCommandNextFrame, L"Ne&xt frame\tRight");
    AppendMenuW(rig, MF_STRING, kCommandPreviousFrame, L"Pre&vious frame\tLeft");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(rig), L"&Rig");
    return bar;
}

// Syncs the menu's labels, checks and graying with the session. It returns quietly when the frame
// has no menu yet.
void UpdateMenu(WindowSession& session)
{
    HMENU menu = GetMenu(session.frame);
    if (!menu)
        return;
    const UndoStack& undo = session.host.document.undo;
    // The labels name the step that would be undone or redone, as in "&Undo <label>", and the item
    // is grayed when its count is zero.
    std::wstring undoText = L"&Undo " + Wide(undo.UndoLabel()) + L"\tCtrl+Z";
    std::wstring redoText = L"&Redo " + Wide(undo.RedoLabel()) + L"\tCtrl+Y";
    ModifyMenuW(menu, kCommandUndo, MF_BYCOMMAND | MF_STRING | (undo.UndoCount() ? MF_ENABLED : MF_GRAYED),
                kCommandUndo, undoText.c_str());
    ModifyMenuW(menu, kCommandRedo, MF_BYCOMMAND | MF_STRING | (undo.RedoCount() ? MF_ENABLED : MF_GRAYED),
                kCommandRedo, redoText.c_str());
    // Only the item whose number equals session.viewType is checked, and every other offered type
    // is unchecked.
    for (const ViewType& type : OfferedViewTypes())
        CheckMenuItem(menu, kCommandFirstViewType + type.number,
                      MF_BYCOMMAND | (type.number == session.viewType ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, kCommandBoneNames, MF_BYCOMMAND | (session.showBoneNames ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, kCommandSnap, MF_BYCOMMAND | (session.host.views.snapEnabled ? MF_CHECKED : MF_UNCHECKED));
    const PoseState& posing = FollowDocument(session);
    EnableMenuItem(menu, kCommandUnbind, MF_BYCOMMAND | (session.document.bindings.empty() ? MF_GRAYED : MF_ENABLED));
    CheckMenuItem(menu, kCommandPose, MF_BYCOMMAND | (posing.posing ? MF_CHECKED : MF_UNCHECKED));
    CheckMenuItem(menu, kCommandEditJoints, MF_BYCOMMAND | (session.editingJoints ? MF_CHECKED : MF_UNCHECKED));
    EnableMenuItem(menu, kCommandRestPose, MF_BYCOMMAND | (posing.pose.AtRest() ? MF_GRAYED : MF_ENABLED));
    CheckMenuItem(menu, kCommandShowWeights, MF_BYCOMMAND | (posing.showWeights ? MF_CHECKED : MF_UNCHECKED));
    // Play, next and previous frame need a clip, so all three are grayed when the document has
    // none.
    const UINT clip = session.document.clip ? MF_ENABLED : MF_GRAYED;
    for (int command : {kCommandPlayPause, kCommandNextFrame, kCommandPreviousFrame})
        EnableMenuItem(menu, command, MF_BYCOMMAND | clip);
}

// The status bar sizes itself to the frame's bottom edge when it gets WM_SIZE, so it must go first
// for its height to be read here.
void Layout(WindowSession& session)
{
    RECT client;
    GetClientRect(session.frame, &client);
    SendMessageW(session.statusBar, WM_SIZE, 0, 0);
    RECT status;
    GetWindowRect(session.statusBar, &status);
    const int statusHeight = status.bottom - status.top;
    // For example, a client 700 pixels high over a 22-pixel status bar leaves 678. The view then
    // gets 678 minus kTimelineHeight, and the timeline sits just below it.
    const int height = client.bottom - statusHeight;
    const int viewWidth = client.right - kSidePanelWidth;
    const int viewHeight = height - kTimelineHeight;
    // A frame narrower than the panel or shorter than the timeline would give a negative size, so
    // each size is clamped at zero.
    MoveWindow(session.viewWindow, 0, 0, viewWidth > 0 ? viewWidth : 0, viewHeight > 0 ? viewHeight : 0, TRUE);
    MoveWindow(session.timeline, 0, viewHeight > 0 ? viewHeight : 0, viewWidth > 0 ? viewWidth : 0, kTimelineHeight, TRUE);
    MoveWindow(session.panel, viewWidth > 0 ? viewWidth : 0, 0, kSidePanelWidth, height > 0 ? height : 0, TRUE);
    // Right edges of the four parts in pixels; -1 stretches the message part to the bar's end.
    const int parts[] = {230, 360, 560, -1};
    SendMessageW(session.statusBar, SB_SETPARTS, 4, reinterpret_cast<LPARAM>(parts));
}

// Undo, redo, the file commands, a change of view type and Frame all must
// not cut into a drag: its step is not complete, and its view must stay as
// it began.
bool WaitsForTheDrag(int command)
{
    // Covers the whole block of view-type commands, 200 to 299, not only the types offered.
    if (command >= kCommandFirstViewType && command < kCommandFirstViewType + kViewTypeCommands)
        return true;
    switch (command) {
    case kCommandNew:
    case kCommandOpen:
    case kCommandSave:
    case kCommandSaveAs:
    case kCommandExportPicture:
    case kCommandExportGlb:
    case kCommandExportBvh:
    case kCommandUndo:
    case kCommandRedo:
    case kCommandFrameAll:
    case kCommandFitSkeleton:
    case kCommandBind:
    case kCommandUnbind:
    case kCommandPose:
    case kCommandRestPose:
    case kCommandEditJoints:
    case kCommandApplyMotion:
    case kCommandTestMotion:
    case kCommandPlayPause:
    case kCommandNextFrame:
    case kCommandPreviousFrame:
        return true;
    default:
        return false;
    }
}

// What a command would change that a running binding reads: its name in
// the refusal, or null for a command that may run meanwhile.
const char* ChangeDuringBinding(int command)
{
    switch (command) {
    case kCommandNew:
        return "start a new document";
    case kCommandOpen:
        return "open a document";
    case kCommandUndo:
        return "undo";
    case kCommandRedo:
        return "redo";
    case kCommandFitSkeleton:
        return "fit a skeleton";
    case kCommandBind:
        return "bind again";
    case kCommandUnbind:
        return "unbind";
    case kCommandApplyMotion:
        return "apply a motion";
    case kCommandTestMotion:
        return "make the test motion";
    default:
        return nullptr;
    }
}

// The drag check comes before the binding check, so during a drag a command that both refuse only
// reports the drag. Refused commands return before RefreshStatus.
void OnCommand(WindowSession& session, int command)
{
    if (WaitsForTheDrag(command) && ViewIsDragging(session.viewWindow)) {
        ShowMessage(session, "Finish the drag first");
        return;
    }
    if (const char* change = ChangeDuringBinding(command); change && BindingBlocks(session, change))
        return;
    UndoStack& undo = session.host.document.undo;
    // Quit goes through WM_CLOSE so that it takes the same path as the close box, ending a drag
    // and asking about unsaved changes.
    if (command == kCommandQuit) {
        SendMessageW(session.frame, WM_CLOSE, 0, 0);
    } else if (command == kCommandNew) {
        NewDocument(session);
    } else if (command == kCommandOpen) {
        OpenDocument(session);
    } else if (command == kCommandSave || command == kCommandSaveAs) {
        SaveDocument(session, command == kCommandSaveAs);
    } else if (command == kCommandExportPicture || command == kCommandExportGlb || command == kCommandExportBvh) {
        ExportDocument(session, command == kCommandExportPicture ? FileKind::Picture
                                : command == kCommandExportGlb   ? FileKind::Glb
                                                                 : FileKind::Bvh);
    } else if (command == kCommandUndo) {
        // The label is read before Undo moves the history; afterwards UndoLabel would name the
        // step below.
        std::string label = undo.UndoLabel();
        ShowMessage(session, undo.Undo() ? "Undid " + label : std::string("Nothing to undo"));
        RepaintView(session);
    } else if (command == kCommandRedo) {
        std::string label = undo.RedoLabel();
        ShowMessage(session, undo.Redo() ? "Redid " + label : std::string("Nothing to redo"));
        RepaintView(session);
    } else if (command == kCommandFrameAll) {
        FrameAll(session);
        ShowMessage(session, "Framed everything");
    } else if (command == kCommandFitSkeleton) {
        FitSkeletonInView(session);
    } else if (command == kCommandBind) {
        StartBinding(session);
    } else if (command == kCommandUnbind) {
        UnbindAll(session);
    } else if (command == kCommandEditJoints) {
        ToggleJointEditing(session);
    } else if (command == kCommandPose) {
        TogglePoseMode(session);
    } else if (command == kCommandRestPose) {
        RestPose(session);
    } else if (command == kCommandShowWeights) {
        ToggleShowWeights(session);
    } else if (command == kCommandApplyMotion) {
        ApplyMotionInView(session);
    } else if (command == kCommandTestMotion) {
        TestMotionInView(session);
    } else if (command == kCommandPlayPause) {
        PlayOrPause(session);
    } else if (command == kCommandNextFrame || command == kCommandPreviousFrame) {
        StepFrame(session, command == kCommandNextFrame ? 1 : -1);
    } else if (command == kCommandBoneNames) {
        session.showBoneNames = !session.showBoneNames;
        RepaintView(session);
    } else if (command == kCommandSnap) {
        // The setting holds 0 or 1 rather than a bool. The panel is told because it shows the
        // host's settings too.
        session.host.views.snapEnabled = session.host.views.snapEnabled ? 0 : 1;
        ShowHostSettings(session.panel);
        ShowMessage(session, session.host.views.snapEnabled ? "Snap on" : "Snap off");
    } else if (command >= kCommandFirstViewType && command < kCommandFirstViewType + kViewTypeCommands) {
        // FindViewType gives null for a number the host does not offer, and such a command then
        // changes nothing and skips RefreshStatus.
        const ViewType* type = FindViewType(static_cast<std::int16_t>(command - kCommandFirstViewType));
        if (!type)
            return;
        session.viewType = type->number;
        ShowMessage(session, std::string("Looking ") + type->looksAt);
        // Only a view still framed round the document is refitted, so a view the user has zoomed
        // or panned keeps its place.
        if (session.framedToDocument)
            FrameDocument(session);
        RepaintView(session);
    }
    RefreshStatus(session);
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Stores the pointer CreateFrameWindow passed as the create parameter. Any message before this
    // one finds no session and goes to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(frame, message, wParam, lParam);
    }
    WindowSession* session = SessionOf(frame);
    if (!session)
        return DefWindowProcW(frame, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        session->frame = frame;
        // The status bar is made first because Layout measures it.
        session->statusBar = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0,
                                             0, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
        session->viewWindow = CreateViewWindow(frame, *session);
        session->timeline = CreateTimelineBar(frame, *session);
        session->panel = CreateSidePanel(frame, *session);
        // Returning -1 makes CreateWindowExW fail and destroys the frame, so CreateFrameWindow
        // returns null if any child could not be made.
        if (!session->statusBar || !session->viewWindow || !session->timeline || !session->panel)
            return -1;
        Layout(*session);
        RefreshStatus(*session);
        ShowMessage(*session, "Drag in the view to create a skeleton");
        return 0;
    case WM_SIZE:
        Layout(*session);
        return 0;
    case WM_SETFOCUS:
        // The frame passes its focus on to the view, which then gets the keys.
        SetFocus(session->viewWindow);
        return 0;
    case WM_COMMAND:
        // LOWORD is the command id whether it came from the menu (high word 0) or from a shortcut
        // (high word 1).
        OnCommand(*session, LOWORD(wParam));
        return 0;
    case WM_TIMER:
        if (wParam == kBindingTimer)
            FollowBinding(*session);
        else if (wParam == kPlaybackTimer)
            AdvancePlayback(*session);
        return 0;
    case WM_MOUSEWHEEL: {
        // The wheel goes to the focus (a box of the panel, say), which hands
        // it on to here: it zooms the view when the cursor is over the view.
        POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // The cursor position in the wheel message is in screen coordinates, which is what
        // WindowFromPoint takes. Over anything but the view the wheel does nothing.
        if (WindowFromPoint(at) == session->viewWindow)
            return SendMessageW(session->viewWindow, message, wParam, lParam);
        return 0;
    }
    case WM_CLOSE:
        // A drag under way ends first, building nothing; then unsaved
        // changes are kept unless the user agrees to lose them.
        CancelViewDrag(session->viewWindow, "the window is closing");
        // The binding's thread is stopped before MayClose asks about the document it reads.
        StopBinding(*session);
        if (MayClose(*session))
            DestroyWindow(frame);
        return 0;
    case WM_QUERYENDSESSION:
        CancelViewDrag(session->viewWindow, "the system is shutting down");
        StopBinding(*session);
        // Returning FALSE asks the system not to end the session while the user keeps unsaved
        // changes.
        return MayClose(*session) ? TRUE : FALSE;
    case WM_DESTROY:
        // Stops a binding that is still running, whatever path led to the destruction, before the
        // message loop ends.
        StopBinding(*session);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(frame, message, wParam, lParam);
}
}  // namespace

void ShowCursorPosition(WindowSession& session, const Vector3& world)
{
    // Writes the world position of the cursor as "x …  y …  z …" in the first part.
    SetStatus(session, kPartCursor, "x " + Decimal(world.x) + "  y " + Decimal(world.y) + "  z " + Decimal(world.z));
}

void ShowMessage(WindowSession& session, const std::string& message)
{
    SetStatus(session, kPartMessage, message);
    // Each message is also printed as "Status: <message>" for whoever watches the run.
    PrintLine("Status: " + message);
}

void RefreshStatus(WindowSession& session)
{
    const ViewType* type = FindViewType(session.viewType);
    SetStatus(session, kPartViewType,
              "View type " + std::to_string(session.viewType) + (type ? std::string(": ") + type->name : ""));
    // Counts the bones that have no parent, one per skeleton.
    const size_t skeletons = session.host.document.skeleton.ChildrenOf(nullptr).size();
    SetStatus(session, kPartSkeletons, "Skeletons: " + std::to_string(skeletons) +
                                           "  Triangles: " + std::to_string(session.meshes.TriangleCount()));
    const std::string counts = DocumentCountsText(session.host);
    // The counts are printed only when they differ from the last printed text, so repeated
    // refreshes add no lines.
    if (counts != session.printedCounts) {
        session.printedCounts = counts;
        PrintLine("Document: " + counts);
    }
    UpdateMenu(session);
    ShowTimeline(session);
    SetWindowTextW(session.frame, WindowTitle(session).c_str());
}

void RepaintView(WindowSession& session)
{
    if (!session.viewWindow)
        return;
    // FALSE leaves the background unerased, and UpdateWindow sends WM_PAINT at once rather than
    // waiting for the queue.
    InvalidateRect(session.viewWindow, nullptr, FALSE);
    UpdateWindow(session.viewWindow);
}

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, LPCWSTR cursor, HBRUSH background)
{
    WNDCLASSW windowClass{};
    // A class already registered in this module is left as it is, even if the procedure or cursor
    // given now differ.
    if (GetClassInfoW(GetModuleHandleW(nullptr), name, &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, cursor);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

HWND CreateFrameWindow(WindowSession& session)
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES | ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    // A system color index plus one is how a window class takes that color's brush.
    RegisterWindowClass(kFrameClass, FrameProc, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));

    // Room for a view of 720 x 640 pixels beside the panel, above the time
    // slider and the status bar.
    RECT size{0, 0, 720 + kSidePanelWidth, 640 + kTimelineHeight + 22};
    const DWORD style = WS_OVERLAPPEDWINDOW;
    // Turns the wanted client size into the window's outer size, counting the menu bar (TRUE) and
    // the frame's borders.
    AdjustWindowRectEx(&size, style, TRUE, 0);
    // The session's address travels as the create parameter, where FrameProc picks it up at
    // WM_NCCREATE.
    return CreateWindowExW(0, kFrameClass, kWindowName, style, 40, 30, size.right - size.left,
                           size.bottom - size.top, nullptr, BuildMenu(), GetModuleHandleW(nullptr), &session);
}

HACCEL CreateFrameShortcuts()
{
    // Plain N and S are told from Ctrl+N and Ctrl+S by the FCONTROL flag, and Ctrl+Shift+S from
    // Ctrl+S by FSHIFT.
    std::vector<ACCEL> keys = {
        {FCONTROL | FVIRTKEY, 'Z', kCommandUndo},   {FCONTROL | FVIRTKEY, 'Y', kCommandRedo},
        {FCONTROL | FVIRTKEY, 'Q', kCommandQuit},   {FVIRTKEY, 'N', kCommandBoneNames},
        {FCONTROL | FVIRTKEY, 'N', kCommandNew},    {FCONTROL | FVIRTKEY, 'O', kCommandOpen},
        {FCONTROL | FVIRTKEY, 'S', kCommandSave},   {FCONTROL | FSHIFT | FVIRTKEY, 'S', kCommandSaveAs},
        {FVIRTKEY, 'S', kCommandSnap},              {FVIRTKEY, VK_HOME, kCommandFrameAll},
        {FCONTROL | FVIRTKEY, 'F', kCommandFitSkeleton}, {FCONTROL | FVIRTKEY, 'B', kCommandBind},
        {FVIRTKEY, 'P', kCommandPose},              {FVIRTKEY, 'J', kCommandEditJoints},
        {FVIRTKEY, 'T', kCommandTestMotion},        {FVIRTKEY, VK_SPACE, kCommandPlayPause},
        {FVIRTKEY, VK_RIGHT, kCommandNextFrame},    {FVIRTKEY, VK_LEFT, kCommandPreviousFrame},
    };
    // Only types numbered 0 to 9 get a digit key. A type numbered 12 is reachable only from the
    // View menu.
    for (const ViewType& type : OfferedViewTypes())
        if (type.number >= 0 && type.number <= 9)
            keys.push_back({FVIRTKEY, static_cast<WORD>('0' + type.number),
                            static_cast<WORD>(kCommandFirstViewType + type.number)});
    return CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

bool TranslateFrameShortcut(WindowSession& session, HACCEL shortcuts, MSG& message)
{
    // Outside a drag the platform's own translation does the work.
    if (!ViewIsDragging(session.viewWindow))
        return TranslateAcceleratorW(session.frame, shortcuts, &message) != 0;
    // Only key presses can be shortcuts, so key releases and characters are left to the normal
    // dispatch.
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    // The key with the modifiers held now, looked up in the table.
    const auto held = [](int key) { return GetKeyState(key) < 0; };
    // GetKeyState is negative while a key is down. The flags are built the same way as the
    // table's.
    const BYTE modifiers = (held(VK_CONTROL) ? FCONTROL : 0) | (held(VK_SHIFT) ? FSHIFT : 0) |
                           (held(VK_MENU) ? FALT : 0);
    // A first call with no buffer returns the number of entries, and a second call copies them.
    std::vector<ACCEL> keys(static_cast<size_t>(CopyAcceleratorTableW(shortcuts, nullptr, 0)));
    CopyAcceleratorTableW(shortcuts, keys.data(), static_cast<int>(keys.size()));
    for (const ACCEL& key : keys)
        if (key.key == message.wParam && (key.fVirt & (FCONTROL | FSHIFT | FALT)) == modifiers) {
            // The high word 1 marks the command as a shortcut. It is sent at once, so OnCommand's
            // drag check applies: Quit ends the drag through WM_CLOSE, and commands that wait
            // report that they do.
            SendMessageW(session.frame, WM_COMMAND, MAKEWPARAM(key.cmd, 1), 0);
            return true;
        }
    return false;
}
