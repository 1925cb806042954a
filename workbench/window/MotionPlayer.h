#pragma once

#include <cstddef>
#include <string>

#include "WindowSession.h"

// Playing the document's clip in the window: every view shows the
// skeleton at the clip's frame and the bound meshes skinned by it, at the
// clip's own rate (frames are skipped when a repaint takes longer than a
// frame, so the time stays true), over and over. Space plays and pauses,
// the right and left arrows step a frame (pausing), the time slider below
// the view picks a frame, and the rest pose (Escape) stops the clip. The
// status line says what plays and, as the clip reaches each of its named
// parts, the part ("Test motion: squat"); paused or stepped, the frame
// ("Frame 312 of 733 (10.40 s): squat"). All of it is for looking, as a
// pose is: the frame shown is not saved and not on the undo history.

// The frame window's timer that moves a playing clip on.
constexpr UINT_PTR kPlaybackTimer = 2;  // the binding's is 1 (BindingThread.h)

// Plays the document's clip from its first frame.
void PlayDocumentClip(WindowSession& session);
// Space: plays the clip shown from where it stands, or pauses it; with
// none shown, plays the document's clip from its start.
void PlayOrPause(WindowSession& session);
// The arrows: a frame on (+1) or back (-1), pausing first; past either end
// it wraps round.
void StepFrame(WindowSession& session, int step);
// The slider: this frame, paused.
void ShowClipFrame(WindowSession& session, std::size_t frame);
// The timer: the frame the time has reached.
void AdvancePlayback(WindowSession& session);

// "Frame 312 of 733 (10.40 s): squat" (the part only when the clip has named parts).
std::string FrameText(const SkeletonClip& clip, std::size_t frame);
