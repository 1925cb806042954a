/*
 * Plays the document's clip through the PoseState that FollowDocument returns. Each entry point
 * first makes sure a clip is taken, then shows a frame through Show and either stops the frame
 * window's timer or starts it. While playing, AdvancePlayback works the frame out from the time
 * since Resume, not by counting ticks, so a slow repaint skips frames instead of slowing the clip.
 * Playback keeps the current named part, so the status line changes only when a new part is
 * reached.
 */
#include "MotionPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "PoseMode.h"
#include "Text.h"
#include "TimelineBar.h"

namespace {
// The timer's period: a frame's time, within what a timer and a repaint allow.
constexpr double kFastestTickMilliseconds = 10, kSlowestTickMilliseconds = 100;

std::string ClipName(const SkeletonClip& clip) { return PrintableText(clip.motion.name); }

std::string PartOf(const SkeletonClip& clip, std::size_t frame)
{
    const ClipMark* mark = clip.motion.MarkAt(frame);
    return mark ? mark->name : std::string();
}

// Shows a frame of the clip: its pose in every view, the slider there.
void Show(WindowSession& session, std::size_t frame)
{
    PoseState& state = FollowDocument(session);
    Playback& playback = state.playback;
    playback.frame = frame;
    state.pose = PoseAtFrame(*playback.clip, frame);
    ShowTimeline(session);
    RepaintView(session);
}

void StartTimer(WindowSession& session, const SkeletonClip& clip)
{
    // The clip's frame time is held between 10 and 100 ms: at 30 frames a second the timer ticks
    // every 33 ms, and at 120 it ticks every 10 ms, so some frames are skipped.
    const double milliseconds =
        std::fmin(kSlowestTickMilliseconds, std::fmax(kFastestTickMilliseconds, clip.motion.frameSeconds * 1000));
    SetTimer(session.frame, kPlaybackTimer, static_cast<UINT>(std::lround(milliseconds)), nullptr);
}

// Plays the clip shown on from its frame.
void Resume(WindowSession& session)
{
    Playback& playback = FollowDocument(session).playback;
    playback.playing = true;
    // startFrame and since are where AdvancePlayback counts from, so playing after a pause goes on
    // from the paused frame.
    playback.startFrame = playback.frame;
    playback.since = std::chrono::steady_clock::now();
    playback.part = PartOf(*playback.clip, playback.frame);
    StartTimer(session, *playback.clip);
}

// Stops at the frame shown, saying where.
void Pause(WindowSession& session, const char* how)
{
    Playback& playback = FollowDocument(session).playback;
    playback.playing = false;
    KillTimer(session.frame, kPlaybackTimer);
    ShowMessage(session, how + FrameText(*playback.clip, playback.frame));
    ShowTimeline(session);
}

// The clip to show: the one shown, or the document's from its start.
bool TakeClip(WindowSession& session)
{
    PoseState& state = FollowDocument(session);
    if (state.playback.clip)
        return true;
    // A clip with no frames is refused here, so for a clip taken here the modulo in StepFrame and
    // the count - 1 in ShowClipFrame see at least one frame.
    if (!session.document.clip || session.document.clip->motion.FrameCount() == 0) {
        ShowMessage(session, "No motion to play: Rig > Test motion, or Rig > Apply motion for a BVH file");
        return false;
    }
    state.playback = Playback();
    state.playback.clip = session.document.clip;
    return true;
}
}  // namespace

std::string FrameText(const SkeletonClip& clip, std::size_t frame)
{
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), " (%.2f s)", clip.motion.SecondsAt(frame));
    const std::string part = PartOf(clip, frame);
    return "Frame " + std::to_string(frame) + " of " + std::to_string(clip.motion.FrameCount()) + seconds +
           (part.empty() ? "" : ": " + part);
}

void PlayDocumentClip(WindowSession& session)
{
    PoseState& state = FollowDocument(session);
    // Clearing playback first makes TakeClip take the document's clip, not the one already shown.
    state.playback = Playback();
    if (!TakeClip(session))
        return;
    const SkeletonClip& clip = *state.playback.clip;
    char rate[48];
    std::snprintf(rate, sizeof(rate), "%.4g a second", 1 / clip.motion.frameSeconds);
    ShowMessage(session, "Playing " + ClipName(clip) + " (" + Counted(clip.motion.FrameCount(), "frame", "frames") +
                             ", " + rate + "); Space pauses");
    Show(session, 0);
    Resume(session);
}

void PlayOrPause(WindowSession& session)
{
    PoseState& state = FollowDocument(session);
    if (state.playback.playing) {
        Pause(session, "Paused at ");
        return;
    }
    // Read before TakeClip: only a newly taken clip is shown at frame 0; one already shown plays
    // on from its frame.
    const bool shown = state.playback.clip != nullptr;
    if (!TakeClip(session))
        return;
    if (!shown)
        Show(session, 0);
    ShowMessage(session, "Playing " + ClipName(*state.playback.clip) + " from " +
                             FrameText(*state.playback.clip, state.playback.frame));
    Resume(session);
}

void StepFrame(WindowSession& session, int step)
{
    if (!TakeClip(session))
        return;
    Playback& playback = FollowDocument(session).playback;
    const std::size_t count = playback.clip->motion.FrameCount();
    // Adding count before taking one keeps the unsigned value from wrapping below 0: from frame 0
    // of 733 a step back gives 732, and a step on from 732 gives 0.
    const std::size_t frame = step > 0 ? (playback.frame + 1) % count : (playback.frame + count - 1) % count;
    playback.playing = false;
    KillTimer(session.frame, kPlaybackTimer);
    Show(session, frame);
    ShowMessage(session, FrameText(*playback.clip, frame));
}

void ShowClipFrame(WindowSession& session, std::size_t frame)
{
    if (!TakeClip(session))
        return;
    Playback& playback = FollowDocument(session).playback;
    frame = std::min(frame, playback.clip->motion.FrameCount() - 1);
    playback.playing = false;
    KillTimer(session.frame, kPlaybackTimer);
    // The same frame is shown again when the pose is at rest, as after Escape, where the frame
    // number can match while the view still shows the rest pose.
    if (frame != playback.frame || FollowDocument(session).pose.AtRest())
        Show(session, frame);
    ShowMessage(session, FrameText(*playback.clip, frame));
}

void AdvancePlayback(WindowSession& session)
{
    Playback& playback = FollowDocument(session).playback;
    if (!playback.playing || !playback.clip) {
        KillTimer(session.frame, kPlaybackTimer);  // stopped meanwhile (the document changed, the rest pose)
        ShowTimeline(session);
        return;
    }
    const SkeletonClip& clip = *playback.clip;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - playback.since).count();
    // Whole frames elapsed, rounded down: 2 s at 30 frames a second from frame 700 of 733 gives
    // 760, which wraps to 27.
    const std::size_t on = static_cast<std::size_t>(seconds / clip.motion.frameSeconds);
    const std::size_t frame = (playback.startFrame + on) % clip.motion.FrameCount();
    // A tick that falls within the frame already shown repaints nothing.
    if (frame == playback.frame)
        return;
    Show(session, frame);
    const std::string part = PartOf(clip, frame);
    if (part != playback.part) {
        playback.part = part;
        ShowMessage(session, ClipName(clip) + ": " + part);
    }
}
