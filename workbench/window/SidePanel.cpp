/*
 * Builds and runs the side panel, a child window with two parts. The first lists the tool's
 * properties, read through its IDispatch, each as a check box or an edit box; the second holds the
 * host's snap and grid settings. The panel's state is made on WM_NCCREATE, kept in the window's
 * user data and deleted on WM_NCDESTROY; Build lays out the controls on WM_CREATE, and their
 * notifications reach OnCommand by control id. An edited box is written when it loses the focus
 * (or on Enter, which sends the same notification), then read back so that the box and status line
 * show what the tool kept.
 */
#include "SidePanel.h"

#include <commctrl.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>

#include "JournaledDispatch.h"
#include "PropertyPanel.h"
#include "Text.h"
#include "ToolProperties.h"
#include "ViewSetup.h"

namespace {
const wchar_t kPanelClass[] = L"TarsivenWorkbenchPanel";
// Property controls take ids from here by their index in `entries`, e.g. the third gets 1002;
// EntryFor turns an id back into its entry.
constexpr int kFirstPropertyId = 1000;
// Kept below kFirstPropertyId so no property's id can equal it.
constexpr int kSnapId = 900;
constexpr int kGridId = 901;
// The WM_CHAR code the Escape key types, swallowed by NumberBoxKeys.
constexpr wchar_t kEscapeCharacter = 0x1B;
constexpr wchar_t kControlACharacter = 0x01;  // what Ctrl+A types

// One row of the panel: a tool property and the control that shows it.
struct PanelEntry {
    DISPID dispid = 0;
    std::string name;
    std::wstring help;
    PropertyType type;  // as the tool's type information gives the property put
    HWND control = nullptr;
    std::wstring shown;  // the tool's answer last shown
};

// Owned by the panel window through GWLP_USERDATA, from WM_NCCREATE to WM_NCDESTROY.
struct PanelState {
    WindowSession* session = nullptr;
    OwningRef<IDispatch> dispatch;  // released with the panel
    std::vector<PanelEntry> entries;
    HWND snapBox = nullptr;
    HWND gridBox = nullptr;
    HWND helpText = nullptr;
    HWND tooltip = nullptr;
    // Where the next row goes: each heading adds 22 pixels, each property 30.
    int nextY = 8;
    // The last double click in a number box: a press soon after it in the
    // same box is a triple click.
    HWND doubleClickBox = nullptr;
    LONG doubleClickTime = 0;
};

PanelState* StateOf(HWND panel) { return reinterpret_cast<PanelState*>(GetWindowLongPtrW(panel, GWLP_USERDATA)); }

// Every control is a visible child of the panel, with `id` as its control id and the stock GUI
// font.
HWND AddControl(HWND panel, const wchar_t* className, const std::wstring& text, DWORD style, int x, int y, int width,
                int height, int id, DWORD exStyle = 0)
{
    HWND control = CreateWindowExW(exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | style, x, y, width, height,
                                   panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                   nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    return control;
}

// With TTF_IDISHWND the tool is the control's whole window; TTF_SUBCLASS lets the tooltip see the
// mouse over it without relaying messages. With no tooltip window or no help text, nothing is
// added.
void AddTooltip(PanelState& state, HWND control, const std::wstring& text)
{
    if (!state.tooltip || text.empty())
        return;
    TOOLINFOW info{};
    info.cbSize = sizeof(info);
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = GetParent(control);
    info.uId = reinterpret_cast<UINT_PTR>(control);
    info.lpszText = const_cast<wchar_t*>(text.c_str());
    SendMessageW(state.tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

std::wstring TextOf(HWND control)
{
    // Text longer than 255 characters comes back cut short.
    wchar_t buffer[256] = {};
    GetWindowTextW(control, buffer, 255);
    return buffer;
}

// Reads the property and shows the tool's answer; true when it could be read.
bool ShowValue(PanelState& state, PanelEntry& entry)
{
    OwnedVariant value;
    // `shown` is left as it was when the read fails, so ApplyEntry's comparison keeps using the
    // last value read.
    HRESULT hr = ReadProperty(*state.dispatch.Get(), entry.dispid, value);
    if (FAILED(hr)) {
        ShowMessage(*state.session, entry.name + " cannot be read: " + ErrorText(hr));
        return false;
    }
    entry.shown = Wide(DisplayText(value.Get()));
    // A check box shows only whether the value is a true VT_BOOL; anything else leaves it
    // unchecked.
    if (entry.type.IsBoolean())
        SendMessageW(entry.control, BM_SETCHECK, value->vt == VT_BOOL && value->boolVal ? BST_CHECKED : BST_UNCHECKED,
                     0);
    else
        SetWindowTextW(entry.control, entry.shown.c_str());
    return true;
}

// Writes what the user entered, reads it back and says what the tool kept.
void ApplyEntry(PanelState& state, PanelEntry& entry)
{
    std::wstring typed;
    // A check box is always written, since its notification comes from a click. A box whose text
    // still matches what was last read is skipped, so merely leaving the box writes nothing.
    if (entry.type.IsBoolean()) {
        typed = SendMessageW(entry.control, BM_GETCHECK, 0, 0) == BST_CHECKED ? L"True" : L"False";
    } else {
        typed = TextOf(entry.control);
        if (typed == entry.shown)
            return;
    }
    // The command line's path: checked against the property's type, and a
    // tool event in the journal, as a script's puts are.
    JournaledDispatch journaled(*state.dispatch.Get(), state.session->host.journal(), "panel");
    std::string problem;
    // `typed` goes as text, for WriteTypedProperty to parse by the property's type; on failure
    // `problem` says why.
    const HRESULT hr = WriteTypedProperty(journaled, entry.dispid, entry.name, entry.type, typed, problem);
    std::string outcome = FAILED(hr) ? "not written: " + problem : "wrote " + Utf8(typed);
    // Read back after success and failure alike, so the box shows the tool's value rather than
    // what was typed.
    if (ShowValue(state, entry))
        outcome += ", the tool holds " + Utf8(entry.shown);
    ShowMessage(*state.session, entry.name + ": " + outcome);
}

void ApplyGrid(PanelState& state)
{
    SubstituteHost& host = state.session->host;
    std::wstring typed = TextOf(state.gridBox);
    float grid = 0.0f;
    // A grid size that does not parse leaves the host unchanged; the line at the end then puts the
    // current size back in the box.
    if (!ParseGridSize(typed, grid)) {
        ShowMessage(*state.session, "Grid size: '" + Utf8(typed) + "' is not " + kGridSizeRange);
    } else if (grid != host.views.gridSize) {
        host.views.gridSize = grid;
        ShowMessage(*state.session, "Grid size " + Decimal(host.views.gridSize));
        RepaintView(*state.session);
    }
    // Rewrites both host controls every time, so the box always shows the size held in the host's
    // exact digits.
    ShowHostSettings(GetParent(state.gridBox));
}

// Escape in a box: it shows again what it showed before the typing, the
// tool's current value (or the host's grid size), read afresh.
void RestoreBox(PanelState& state, HWND box)
{
    // The grid box has no entry; its current value comes from the host.
    if (box == state.gridBox) {
        ShowHostSettings(GetParent(box));
        ShowMessage(*state.session, "Grid size kept at " + Decimal(state.session->host.views.gridSize));
        return;
    }
    // Each box belongs to one entry at most, so at most one value is read again.
    for (PanelEntry& entry : state.entries)
        if (entry.control == box && ShowValue(state, entry))
            ShowMessage(*state.session, entry.name + ": kept " + Utf8(entry.shown));
}

void SelectAll(HWND box) { SendMessageW(box, EM_SETSEL, 0, -1); }

// Tab and Shift+Tab move the focus round the panel's controls, as in a dialog.
bool MovedByTab(HWND control, UINT message, WPARAM wParam)
{
    // Tab is taken even when no next control is found, so the key never reaches the control's own
    // handler.
    if (message != WM_KEYDOWN || wParam != VK_TAB)
        return false;
    // A negative key state means Shift is held, which moves the focus backwards.
    HWND next = GetNextDlgTabItem(GetParent(control), control, GetKeyState(VK_SHIFT) < 0);
    if (next)
        SetFocus(next);
    return true;
}

// A check box's keys: Tab moves on.
LRESULT CALLBACK CheckBoxKeys(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (MovedByTab(box, message, wParam))
        return 0;
    return DefSubclassProc(box, message, wParam, lParam);
}

// A number box as people expect one: it selects its whole text when it takes
// the focus (by a click, Tab or the program), on Ctrl+A and on a triple
// click, so that what is typed replaces the value; Enter writes it, as
// leaving the box does; Escape shows the current value again.
LRESULT CALLBACK NumberBoxKeys(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    HWND panel = GetParent(box);
    // State may be null while the panel is being torn down, so every use below checks it.
    PanelState* state = StateOf(panel);
    switch (message) {
    case WM_SETFOCUS: {
        // The default handling takes the focus first; selecting after it keeps the selection from
        // being reset.
        const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
        SelectAll(box);
        return result;
    }
    case WM_LBUTTONDOWN:
        if (GetFocus() != box) {
            // The click that brings the focus selects everything; placing
            // the caret would undo that.
            SetFocus(box);
            return 0;
        }
        // A press within the double-click time of a double click in this same box is a triple
        // click. The mark is cleared so that a fourth press places the caret again.
        if (state && state->doubleClickBox == box &&
            GetMessageTime() - state->doubleClickTime <= static_cast<LONG>(GetDoubleClickTime())) {
            state->doubleClickBox = nullptr;
            SelectAll(box);
            return 0;
        }
        break;
    case WM_LBUTTONDBLCLK:
        if (state) {
            state->doubleClickBox = box;
            state->doubleClickTime = GetMessageTime();
        }
        break;
    case WM_KEYDOWN:
        if (MovedByTab(box, message, wParam))
            return 0;
        if (wParam == VK_RETURN) {
            // Sends the panel the same notification that leaving the box sends, so Enter writes
            // through OnCommand's usual path while the focus stays in the box.
            SendMessageW(panel, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(box), EN_KILLFOCUS), reinterpret_cast<LPARAM>(box));
            SelectAll(box);
            return 0;
        }
        if (wParam == VK_ESCAPE) {
            if (state)
                RestoreBox(*state, box);
            SelectAll(box);
            return 0;
        }
        if (wParam == 'A' && GetKeyState(VK_CONTROL) < 0) {
            SelectAll(box);
            return 0;
        }
        break;
    // Without this, the box would also receive the characters of Enter, Tab, Escape and Ctrl+A as
    // typed text.
    case WM_CHAR:
        // The characters of the keys handled above are not typed into the box.
        if (wParam == L'\r' || wParam == L'\n' || wParam == L'\t' || wParam == kEscapeCharacter ||
            wParam == kControlACharacter)
            return 0;
        break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
}

void AddHeading(HWND panel, PanelState& state, const std::string& text)
{
    // Headings get id -1, so OnCommand finds no entry for them.
    AddControl(panel, L"STATIC", Wide(text), SS_LEFT, 8, state.nextY, kSidePanelWidth - 16, 18, -1);
    state.nextY += 22;
}

void AddProperty(HWND panel, PanelState& state, const PanelProperty& property)
{
    PanelEntry entry;
    entry.dispid = property.dispid;
    entry.name = property.name;
    entry.help = Wide(property.help);
    entry.type = PutTypeOf(*state.dispatch.Get(), property.dispid);

    // Taken before push_back, so the id matches the index the entry will have.
    const int id = kFirstPropertyId + static_cast<int>(state.entries.size());
    // SS_NOTIFY makes the label answer mouse hit tests, so its tooltip can appear; a static
    // without it lets the mouse pass through.
    HWND label = AddControl(panel, L"STATIC", Wide(property.name), SS_LEFT | SS_NOTIFY, 20, state.nextY + 3, 100, 18, -1);
    // Boolean properties get a check box with BS_NOTIFY, so that OnCommand gets BN_SETFOCUS and
    // can show their help; all others get an edit box.
    entry.control = entry.type.IsBoolean()
                        ? AddControl(panel, L"BUTTON", L"", BS_AUTOCHECKBOX | BS_NOTIFY | WS_TABSTOP, 130, state.nextY,
                                     20, 22, id)
                        : AddControl(panel, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, 130, state.nextY, 80, 22, id,
                                     WS_EX_CLIENTEDGE);
    SetWindowSubclass(entry.control, entry.type.IsBoolean() ? CheckBoxKeys : NumberBoxKeys, 1, 0);
    AddTooltip(state, label, entry.help);
    AddTooltip(state, entry.control, entry.help);
    // The vector holds a copy; the value is shown through back(), the copy the panel keeps.
    // Entries are found by index, never by a kept pointer, because the vector may move them.
    state.entries.push_back(entry);
    ShowValue(state, state.entries.back());
    state.nextY += 30;
}

void Build(HWND panel, PanelState& state)
{
    // Owned by the panel, so it is destroyed with it.
    state.tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, panel, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
    if (state.tooltip)
        SendMessageW(state.tooltip, TTM_SETMAXTIPWIDTH, 0, 300);

    PropertyPanel properties = ReadPropertyPanel(state.session->tool);
    AddHeading(panel, state, "Tool properties");
    // The heading carries the problem text as it stands, and is also shown when the tool gave no
    // IDispatch.
    if (!properties.problem.empty() || !state.dispatch)
        AddHeading(panel, state, "  (" + properties.problem + ")");
    for (const PanelCategory& category : properties.categories) {
        AddHeading(panel, state, category.name);
        // Without an IDispatch the category headings still appear, but with no property rows under
        // them.
        for (const PanelProperty& property : category.properties)
            if (state.dispatch)
                AddProperty(panel, state, property);
        state.nextY += 6;
    }

    state.nextY += 8;
    AddHeading(panel, state, "Host");
    state.snapBox = AddControl(panel, L"BUTTON", L"Snap to grid", BS_AUTOCHECKBOX | WS_TABSTOP, 20, state.nextY, 150,
                               22, kSnapId);
    state.nextY += 30;
    AddControl(panel, L"STATIC", L"Grid size", SS_LEFT, 20, state.nextY + 3, 100, 18, -1);
    state.gridBox = AddControl(panel, L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP, 130, state.nextY, 80, 22, kGridId,
                               WS_EX_CLIENTEDGE);
    SetWindowSubclass(state.snapBox, CheckBoxKeys, 1, 0);
    SetWindowSubclass(state.gridBox, NumberBoxKeys, 1, 0);
    AddTooltip(state, state.snapBox, L"Snap the points of a drag to the grid");
    AddTooltip(state, state.gridBox, L"The grid's spacing in world units, for snapping and drawing");
    state.nextY += 40;
    // Filled with a property's name and help when its control takes the focus.
    state.helpText = AddControl(panel, L"STATIC", L"", SS_LEFT, 8, state.nextY, kSidePanelWidth - 16, 64, -1);
    ShowHostSettings(panel);
}

PanelEntry* EntryFor(PanelState& state, int id)
{
    // Ids below kFirstPropertyId (snap, grid, headings) fall outside the range and give null.
    const int index = id - kFirstPropertyId;
    if (index < 0 || index >= static_cast<int>(state.entries.size()))
        return nullptr;
    return &state.entries[static_cast<size_t>(index)];
}

void OnCommand(HWND panel, PanelState& state, int id, int code)
{
    WindowSession& session = *state.session;
    if (id == kSnapId && code == BN_CLICKED) {
        // Read from the check box, which BS_AUTOCHECKBOX has already toggled by the time the click
        // is reported.
        session.host.views.snapEnabled = SendMessageW(state.snapBox, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
        ShowMessage(session, session.host.views.snapEnabled ? "Snap on" : "Snap off");
        return;
    }
    if (id == kGridId && code == EN_KILLFOCUS) {
        ApplyGrid(state);
        return;
    }
    PanelEntry* entry = EntryFor(state, id);
    if (!entry)
        return;
    // A check box writes on its click and an edit box when it loses the focus; other notifications
    // do not write.
    if ((entry->type.IsBoolean() && code == BN_CLICKED) || (!entry->type.IsBoolean() && code == EN_KILLFOCUS))
        ApplyEntry(state, *entry);
    // Both focus notifications put the help in the panel's text and on the status line.
    if (code == EN_SETFOCUS || code == BN_SETFOCUS) {
        SetWindowTextW(state.helpText, (Wide(entry->name) + L": " + entry->help).c_str());
        ShowMessage(session, entry->name + ": " + Utf8(entry->help));
    }
    (void)panel;
}

LRESULT CALLBACK PanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state is attached at WM_NCCREATE so that it exists before WM_CREATE runs Build. If the
    // tool gives no IDispatch, `dispatch` stays empty, and Build and every write go without it.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* state = new PanelState;
        state->session = static_cast<WindowSession*>(create->lpCreateParams);
        state->session->tool.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(state->dispatch.Put()));
        SetWindowLongPtrW(panel, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        return DefWindowProcW(panel, message, wParam, lParam);
    }
    // Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY, have no state and get the
    // default handling.
    PanelState* state = StateOf(panel);
    if (!state)
        return DefWindowProcW(panel, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        Build(panel, *state);
        return 0;
    case WM_COMMAND:
        OnCommand(panel, *state, LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NCDESTROY:
        // Cleared before the delete, so that any later StateOf on this window gives null.
        SetWindowLongPtrW(panel, GWLP_USERDATA, 0);
        delete state;  // and with it the panel's reference to the tool
        return 0;
    }
    return DefWindowProcW(panel, message, wParam, lParam);
}
}  // namespace

HWND CreateSidePanel(HWND parent, WindowSession& session)
{
    RegisterWindowClass(kPanelClass, PanelProc, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    // The session's address travels as the creation parameter and is taken up at WM_NCCREATE.
    return CreateWindowExW(0, kPanelClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, kSidePanelWidth, 100,
                           parent, nullptr, GetModuleHandleW(nullptr), &session);
}

// Does nothing for a window with no panel state.
void ShowHostSettings(HWND panel)
{
    PanelState* state = StateOf(panel);
    if (!state)
        return;
    const HostViews& views = state->session->host.views;
    SendMessageW(state->snapBox, BM_SETCHECK, views.snapEnabled ? BST_CHECKED : BST_UNCHECKED, 0);
    // Every digit of the grid, so that the text read back when the box loses
    // the focus is the same float.
    SetWindowTextW(state->gridBox, Wide(ExactDecimal(views.gridSize)).c_str());
}

// Every property's control in panel order under its property's name, then the snap box and the
// grid box; empty for a window with no panel state.
std::vector<std::pair<std::string, HWND>> SidePanelControls(HWND panel)
{
    std::vector<std::pair<std::string, HWND>> controls;
    PanelState* state = StateOf(panel);
    if (!state)
        return controls;
    for (const PanelEntry& entry : state->entries)
        controls.emplace_back(entry.name, entry.control);
    controls.emplace_back("Snap", state->snapBox);
    controls.emplace_back("Grid", state->gridBox);
    return controls;
}
