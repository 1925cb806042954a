/*
 * Runs the strip below the view: a trackbar with one position per clip frame and a static label
 * beside it. Each bar's state is allocated on WM_NCCREATE from the WindowSession passed as the
 * create parameter, kept in GWLP_USERDATA, and freed on WM_NCDESTROY. Slider moves call
 * ShowClipFrame, while ShowTimeline pushes the session's playback into the slider and the label.
 * ShowTimeline and TimelineTrack do nothing until session.timeline holds the handle
 * CreateTimelineBar returned.
 */
#include "TimelineBar.h"

#include <commctrl.h>

#include <cmath>

#include "MotionPlayer.h"
#include "PoseMode.h"
#include "Text.h"

namespace {
const wchar_t kTimelineClass[] = L"TarsivenWorkbenchTimeline";
constexpr int kLabelWidth = 290;
constexpr int kMargin = 4;

struct TimelineState {
    WindowSession* session = nullptr;
    HWND slider = nullptr;
    HWND label = nullptr;
};

// Returns null before WM_NCCREATE has stored the state and after WM_NCDESTROY has cleared it.
TimelineState* StateOf(HWND bar) { return reinterpret_cast<TimelineState*>(GetWindowLongPtrW(bar, GWLP_USERDATA)); }

// The slider's position under the cursor, along its channel.
LPARAM FrameUnderCursor(HWND slider)
{
    RECT channel{};
    SendMessageW(slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(slider, &cursor);
    const LRESULT low = SendMessageW(slider, TBM_GETRANGEMIN, 0, 0), high = SendMessageW(slider, TBM_GETRANGEMAX, 0, 0);
    const double width = channel.right - channel.left;
    // The cursor's share of the channel, clamped to 0..1 so a point past either end gives that
    // end. For example, a channel from 10 to 210, a cursor at 110 and a range of 0..732 give 0.5
    // and frame 366. A zero-width channel gives the range's low end.
    const double share = width > 0 ? std::fmin(1.0, std::fmax(0.0, (cursor.x - channel.left) / width)) : 0.0;
    return static_cast<LPARAM>(std::lround(static_cast<double>(low) + share * static_cast<double>(high - low)));
}

LRESULT CALLBACK TimelineProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE is the first message that carries lpCreateParams, so the state is attached here
    // for every later message to find.
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* state = new TimelineState();
        state->session = static_cast<WindowSession*>(create->lpCreateParams);
        SetWindowLongPtrW(bar, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
        return DefWindowProcW(bar, message, wParam, lParam);
    }
    TimelineState* state = StateOf(bar);
    // Messages that arrive before WM_NCCREATE have no state yet and get default handling.
    if (!state)
        return DefWindowProcW(bar, message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        state->slider = CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | TBS_HORZ | TBS_NOTICKS, 0, 0,
                                        100, kTimelineHeight, bar, nullptr, GetModuleHandleW(nullptr), nullptr);
        state->label = CreateWindowExW(0, L"STATIC", L"No motion", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_CENTERIMAGE, 0, 0,
                                       kLabelWidth, kTimelineHeight, bar, nullptr, GetModuleHandleW(nullptr), nullptr);
        SendMessageW(state->label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        // The slider stays disabled until ShowTimeline finds a clip to show.
        EnableWindow(state->slider, FALSE);
        // Returning -1 from WM_CREATE makes CreateWindowExW fail and return null.
        return state->slider && state->label ? 0 : -1;
    case WM_SIZE: {
        const int width = LOWORD(lParam), height = HIWORD(lParam);
        // The label takes a fixed width at the right, and the slider gets the rest minus two
        // margins. A width of 800 gives 800 - 290 - 8 = 502, and a negative result is held at 0.
        const int sliderWidth = width - kLabelWidth - 2 * kMargin;
        MoveWindow(state->slider, 0, 0, sliderWidth > 0 ? sliderWidth : 0, height, TRUE);
        MoveWindow(state->label, width - kLabelWidth - kMargin, 0, kLabelWidth, height, TRUE);
        return 0;
    }
    case WM_HSCROLL:
        // The slider moved by the mouse: that frame, paused. Once let go,
        // the keys are the view's again (Escape, the arrows' frames).
        if (reinterpret_cast<HWND>(lParam) != state->slider)
            return 0;
        // When the thumb is released, the focus goes back to the view so that its keys work again.
        if (LOWORD(wParam) == TB_ENDTRACK) {
            SetFocus(state->session->viewWindow);
        } else {
            // A click beside the thumb goes straight to the frame under the
            // cursor, not a page towards it.
            if (LOWORD(wParam) == TB_PAGEUP || LOWORD(wParam) == TB_PAGEDOWN)
                SendMessageW(state->slider, TBM_SETPOS, TRUE, FrameUnderCursor(state->slider));
            ShowClipFrame(*state->session, static_cast<std::size_t>(SendMessageW(state->slider, TBM_GETPOS, 0, 0)));
        }
        return 0;
    case WM_NCDESTROY:
        // The userdata is cleared before the delete, so any later message finds no state rather
        // than freed memory.
        SetWindowLongPtrW(bar, GWLP_USERDATA, 0);
        delete state;
        return 0;
    }
    return DefWindowProcW(bar, message, wParam, lParam);
}
}  // namespace

HWND CreateTimelineBar(HWND parent, WindowSession& session)
{
    RegisterWindowClass(kTimelineClass, TimelineProc, IDC_ARROW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    return CreateWindowExW(0, kTimelineClass, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 100, kTimelineHeight,
                           parent, nullptr, GetModuleHandleW(nullptr), &session);
}

void ShowTimeline(WindowSession& session)
{
    TimelineState* state = session.timeline ? StateOf(session.timeline) : nullptr;
    if (!state)
        return;
    const Playback& playback = FollowDocument(session).playback;
    // With no clip in the playback, the label still tells apart a document that holds a clip from
    // one that has none.
    if (!playback.clip) {
        EnableWindow(state->slider, FALSE);
        SendMessageW(state->slider, TBM_SETPOS, TRUE, 0);
        SetWindowTextW(state->label, session.document.clip ? L"Motion at rest: Space plays it" : L"No motion");
        return;
    }
    EnableWindow(state->slider, TRUE);
    SendMessageW(state->slider, TBM_SETRANGEMIN, FALSE, 0);
    // The maximum is the last frame index: 733 frames give a range of 0..732.
    SendMessageW(state->slider, TBM_SETRANGEMAX, FALSE, static_cast<LPARAM>(playback.clip->motion.FrameCount() - 1));
    SendMessageW(state->slider, TBM_SETPOS, TRUE, static_cast<LPARAM>(playback.frame));
    SetWindowTextW(state->label, Wide(FrameText(*playback.clip, playback.frame) + (playback.playing ? "" : ", paused")).c_str());
}

RECT TimelineTrack(const WindowSession& session)
{
    RECT track{};
    TimelineState* state = session.timeline ? StateOf(session.timeline) : nullptr;
    if (!state)
        return track;
    SendMessageW(state->slider, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&track));
    POINT corners[2] = {{track.left, track.top}, {track.right, track.bottom}};
    // Mapping to the null window converts both channel corners to screen coordinates.
    MapWindowPoints(state->slider, nullptr, corners, 2);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}
