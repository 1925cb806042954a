#include "BindingThread.h"

#include <commctrl.h>

#include <atomic>
#include <memory>
#include <utility>

#include "AutomaticWeights.h"
#include "DocumentFile.h"
#include "MotionPlayer.h"
#include "PrintLine.h"
#include "RigCommands.h"
#include "SkeletonMotion.h"

namespace {
// How often the frame looks at the binding: often enough for the bar to
// move smoothly, seldom enough to cost nothing.
constexpr UINT kLookEveryMilliseconds = 100;
// The status line's text changes in steps of this many percent.
constexpr int kStatusStepPercent = 10;
// The progress bar's range and its width at the status line's right end.
constexpr int kBarSteps = 1000;
constexpr int kBarWidth = 100;

const char kBindingText[] = "Binding with automatic weights";
}  // namespace

// One binding on its thread. The thread writes `outcome` and then sets
// `done`; the window's thread reads `outcome` only after seeing `done`.
struct RunningBinding {
    const Document* document = nullptr;
    const HostSkeleton* skeleton = nullptr;
    std::atomic<bool> cancel{false};
    std::atomic<int> steps{0};  // of kBarSteps
    std::atomic<bool> done{false};
    BindOutcome outcome;
    HANDLE thread = nullptr;
    HWND bar = nullptr;
    int shownPercent = -1;
};

namespace {
DWORD WINAPI BindOnThread(void* parameter)
{
    auto& running = *static_cast<RunningBinding*>(parameter);
    BindControl control;
    control.cancel = &running.cancel;
    control.report = [&running](double done) {
        running.steps.store(static_cast<int>(done * kBarSteps), std::memory_order_relaxed);
    };
    running.outcome = BindAutomaticWeights(*running.document, *running.skeleton, control);
    running.done.store(true, std::memory_order_release);
    return 0;
}

// The bar over the right end of the status line's message.
HWND CreateBar(WindowSession& session)
{
    RECT part{};
    const int parts = static_cast<int>(SendMessageW(session.statusBar, SB_GETPARTS, 0, 0));
    SendMessageW(session.statusBar, SB_GETRECT, parts - 1, reinterpret_cast<LPARAM>(&part));
    const int left = part.right - kBarWidth > part.left ? part.right - kBarWidth : part.left;
    HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, left, part.top + 2, part.right - left - 4,
                               part.bottom - part.top - 4, session.statusBar, nullptr, GetModuleHandleW(nullptr),
                               nullptr);
    if (bar)
        SendMessageW(bar, PBM_SETRANGE32, 0, kBarSteps);
    return bar;
}

// The thread waited for and the window's signs of it taken away.
std::shared_ptr<RunningBinding> Finish(WindowSession& session)
{
    std::shared_ptr<RunningBinding> running = std::move(session.binding);
    KillTimer(session.frame, kBindingTimer);
    WaitForSingleObject(running->thread, INFINITE);
    CloseHandle(running->thread);
    if (running->bar)
        DestroyWindow(running->bar);
    return running;
}

void ShowProgress(WindowSession& session, RunningBinding& running)
{
    const int steps = running.steps.load(std::memory_order_relaxed);
    if (running.bar)
        SendMessageW(running.bar, PBM_SETPOS, steps, 0);
    const int percent = steps * 100 / kBarSteps / kStatusStepPercent * kStatusStepPercent;
    if (percent == running.shownPercent)
        return;
    running.shownPercent = percent;
    ShowMessage(session, std::string(kBindingText) + ": " + std::to_string(percent) + "% (Esc cancels)");
}

void PutInPlace(WindowSession& session, BindOutcome outcome)
{
    if (!outcome.problem.empty()) {
        Complain(session, "cannot bind: " + outcome.problem);
        return;
    }
    std::string message = BindText(outcome);
    for (const std::string& note : outcome.notes) {
        PrintProblem(note);
        message += "; " + note;
    }
    PrintLine(BindStagesText(outcome));
    // A document without a clip gets the test motion with the binding, and
    // plays it: the first thing seen after binding is the skin moving.
    std::shared_ptr<const SkeletonClip> clip;
    if (!session.document.clip) {
        const MotionOutcome motion = TestMotionFor(session.host.document.skeleton);
        clip = motion.clip;
        if (!motion.problem.empty())
            PrintProblem("no test motion to play: " + motion.problem);
    }
    ReplaceBindings(session, "Bind", std::move(outcome.bindings), clip);
    ShowMessage(session, message);
    if (clip)
        PlayDocumentClip(session);
}
}  // namespace

bool BindingRuns(const WindowSession& session) { return session.binding != nullptr; }

bool BindingBlocks(WindowSession& session, const char* what)
{
    if (!BindingRuns(session))
        return false;
    ShowMessage(session, std::string("Cannot ") + what + " while binding: wait for it, or press Esc to cancel it");
    return true;
}

void StartBinding(WindowSession& session)
{
    if (BindingBlocks(session, "bind again"))
        return;
    auto running = std::make_shared<RunningBinding>();
    running->document = &session.document;
    running->skeleton = &session.host.document.skeleton;
    running->thread = CreateThread(nullptr, 0, BindOnThread, running.get(), 0, nullptr);
    if (!running->thread) {
        Complain(session, "cannot bind: no thread to bind on (error " + std::to_string(GetLastError()) + ")");
        return;
    }
    running->bar = CreateBar(session);
    session.binding = running;
    SetTimer(session.frame, kBindingTimer, kLookEveryMilliseconds, nullptr);
    ShowProgress(session, *running);
}

bool CancelBindingOnEscape(WindowSession& session, const MSG& message)
{
    if (!BindingRuns(session) || message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE)
        return false;
    session.binding->cancel.store(true, std::memory_order_relaxed);
    ShowMessage(session, std::string(kBindingText) + ": cancelling");
    return true;
}

void FollowBinding(WindowSession& session)
{
    if (!BindingRuns(session))
        return;
    RunningBinding& running = *session.binding;
    if (!running.done.load(std::memory_order_acquire)) {
        ShowProgress(session, running);
        return;
    }
    std::shared_ptr<RunningBinding> finished = Finish(session);
    // A cancel asked for before the result is taken wins, even when the
    // thread had finished by then: the user saw it running and said stop.
    if (finished->cancel.load(std::memory_order_relaxed)) {
        ShowMessage(session, "Binding cancelled: the document is as it was");
    } else {
        PutInPlace(session, std::move(finished->outcome));
    }
    RefreshStatus(session);
    RepaintView(session);
}

void StopBinding(WindowSession& session)
{
    if (!BindingRuns(session))
        return;
    session.binding->cancel.store(true, std::memory_order_relaxed);
    Finish(session);
}
