#include "RigCommands.h"

#include <memory>
#include <utility>

#include "AutomaticWeights.h"
#include "DocumentFile.h"
#include "FileDialogs.h"
#include "MotionPlayer.h"
#include "PrintLine.h"
#include "SkeletonFit.h"
#include "SkeletonMotion.h"
#include "Text.h"

namespace {
// Puts `bindings` in place of the document's as one undo step: undo and
// redo each swap the two sets back. A clip given goes in with them.
void ReplaceBindings(WindowSession& session, const std::string& label, std::vector<MeshBinding> bindings,
                     std::shared_ptr<const SkeletonClip> clip = nullptr)
{
    auto other = std::make_shared<std::vector<MeshBinding>>(std::move(bindings));
    auto otherClip = std::make_shared<std::shared_ptr<const SkeletonClip>>(std::move(clip));
    const bool withClip = *otherClip != nullptr;
    Document& document = session.document;
    auto swap = [&document, other, otherClip, withClip] {
        std::swap(document.bindings, *other);
        if (withClip)
            std::swap(document.clip, *otherClip);
    };
    swap();
    session.host.document.undo.Record(label, swap);
}

// Puts `clip` in place of the document's as one undo step.
void ReplaceClip(WindowSession& session, const std::string& label, std::shared_ptr<const SkeletonClip> clip)
{
    auto other = std::make_shared<std::shared_ptr<const SkeletonClip>>(std::move(clip));
    Document& document = session.document;
    std::swap(document.clip, *other);
    session.host.document.undo.Record(label, [&document, other] { std::swap(document.clip, *other); });
}
}  // namespace

void FitSkeletonInView(WindowSession& session)
{
    const FitOutcome outcome = FitSkeleton(session.tool, session.host, session.view, session.viewType, session.meshes);
    if (!outcome.fitted) {
        Complain(session, "cannot fit a skeleton: " + outcome.problem);
        return;
    }
    ShowMessage(session, outcome.facesAway ? "Fitted a skeleton; " + FacingText(outcome) : "Fitted a skeleton");
    RepaintView(session);
}

void BindInView(WindowSession& session)
{
    // Bone heat on a big character takes a while: say so first.
    ShowMessage(session, "Binding with automatic weights...");
    UpdateWindow(session.statusBar);
    HCURSOR previous = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    BindOutcome outcome = BindAutomaticWeights(session.document, session.host.document.skeleton);
    SetCursor(previous);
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
    // The test motion goes with the binding when there is no clip yet.
    std::shared_ptr<const SkeletonClip> clip;
    if (!session.document.clip) {
        const MotionOutcome motion = TestMotionFor(session.host.document.skeleton);
        clip = motion.clip;
        if (!motion.problem.empty())
            PrintProblem("no test motion to play: " + motion.problem);
    }
    ReplaceBindings(session, "Bind", std::move(outcome.bindings), clip);
    ShowMessage(session, message);
    RepaintView(session);
    if (clip)
        PlayDocumentClip(session);
}

void UnbindAll(WindowSession& session)
{
    // A file's binding the workbench could not put back as it was stays.
    std::vector<MeshBinding> kept;
    for (const MeshBinding& binding : session.document.bindings)
        if (!binding.keptReason.empty()) {
            PrintProblem("node " + std::to_string(binding.node) + "'s mesh stays bound as the file has it: " +
                         binding.keptReason);
            kept.push_back(binding);
        }
    const std::size_t bound = session.document.bindings.size() - kept.size();
    if (bound == 0) {
        ShowMessage(session, "Nothing is bound");
        return;
    }
    ReplaceBindings(session, "Unbind", std::move(kept));
    ShowMessage(session, "Unbound " + Counted(bound, "mesh", "meshes"));
    RepaintView(session);
}

void TestMotionInView(WindowSession& session)
{
    const MotionOutcome outcome = TestMotionFor(session.host.document.skeleton);
    if (!outcome.problem.empty()) {
        Complain(session, "cannot make the test motion: " + outcome.problem);
        return;
    }
    PrintText(MotionText(outcome));
    ReplaceClip(session, "Test motion", outcome.clip);
    PlayDocumentClip(session);
}

void ApplyMotionInView(WindowSession& session)
{
    const std::wstring path = AskMotionToOpen(session.frame);
    if (path.empty())
        return;
    ShowMessage(session, "Reading " + Utf8(path) + "...");
    UpdateWindow(session.statusBar);
    const MotionOutcome outcome = MotionFromFile(path, session.host.document.skeleton);
    if (!outcome.problem.empty()) {
        Complain(session, "cannot use the motion '" + Utf8(path) + "': " + outcome.problem);
        return;
    }
    PrintText(MotionText(outcome));
    ReplaceClip(session, "Apply motion", outcome.clip);
    PlayDocumentClip(session);
}
