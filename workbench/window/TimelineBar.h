#pragma once

#include <windows.h>

#include "WindowSession.h"

// Below the view: the clip's time slider, a position per frame, and the
// frame shown as words ("Frame 312 of 733 (10.40 s): squat"). Greyed, with
// "No motion", while no clip is shown; dragging or clicking the slider
// shows that frame, paused (MotionPlayer.h).
HWND CreateTimelineBar(HWND parent, WindowSession& session);

constexpr int kTimelineHeight = 30;

// The slider and the words as the session's playback stands.
void ShowTimeline(WindowSession& session);

// The slider's place on the screen: its track's left and right ends and
// its middle's height, for whoever drives the window (a test).
RECT TimelineTrack(const WindowSession& session);
