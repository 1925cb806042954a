/*
 * Carries out the Rig menu's document changes. Each change puts its result into the document by
 * swapping it with what was there, and records that same swap as one undo step, so undo and redo
 * each swap again. Fitting reports through messages and repaints. The motion commands print the
 * motion's text, replace the clip and then play it.
 */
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

void ReplaceBindings(WindowSession& session, const std::string& label, std::vector<MeshBinding> bindings,
                     std::shared_ptr<const SkeletonClip> clip)
{
    // The values swapped out live in shared storage owned by the recorded lambda, so whichever set
    // is not in the document survives from undo to redo.
    auto other = std::make_shared<std::vector<MeshBinding>>(std::move(bindings));
    auto otherClip = std::make_shared<std::shared_ptr<const SkeletonClip>>(std::move(clip));
    // Decided once for the step: a null clip leaves the document's clip out of this swap and every
    // later undo and redo of it, instead of swapping a null in.
    const bool withClip = *otherClip != nullptr;
    Document& document = session.document;
    auto swap = [&document, other, otherClip, withClip] {
        std::swap(document.bindings, *other);
        if (withClip)
            std::swap(document.clip, *otherClip);
    };
    // Applied once here; the lambda recorded next is the very same swap.
    swap();
    session.host.document.undo.Record(label, swap);
}

namespace {
// Puts `clip` in place of the document's as one undo step.
void ReplaceClip(WindowSession& session, const std::string& label, std::shared_ptr<const SkeletonClip> clip)
{
    // Same pattern as ReplaceBindings, with the clip alone swapped.
    auto other = std::make_shared<std::shared_ptr<const SkeletonClip>>(std::move(clip));
    Document& document = session.document;
    std::swap(document.clip, *other);
    session.host.document.undo.Record(label, [&document, other] { std::swap(document.clip, *other); });
}
}  // namespace

void FitSkeletonInView(WindowSession& session)
{
    const FitOutcome outcome = FitSkeleton(session.tool, session.host, session.view, session.viewType, session.meshes);
    // A failed fit changes nothing shown: no repaint, only the complaint.
    if (!outcome.fitted) {
        Complain(session, "cannot fit a skeleton: " + outcome.problem);
        return;
    }
    ShowMessage(session, outcome.facesAway ? "Fitted a skeleton; " + FacingText(outcome) : "Fitted a skeleton");
    RepaintView(session);
}

void UnbindAll(WindowSession& session)
{
    // A file's binding the workbench could not put back as it was stays.
    UnbindOutcome outcome = Unbound(session.document);
    // The notes are printed even when nothing ends up unbound.
    for (const std::string& note : outcome.notes)
        PrintProblem(note);
    if (outcome.unbound == 0) {
        ShowMessage(session, "Nothing is bound");
        return;
    }
    // No clip is passed, so the document's clip is left as it is.
    ReplaceBindings(session, "Unbind", std::move(outcome.bindings));
    ShowMessage(session, "Unbound " + Counted(outcome.unbound, "mesh", "meshes"));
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
    // An empty path ends the command with no message and no change.
    const std::wstring path = AskMotionToOpen(session.frame);
    if (path.empty())
        return;
    ShowMessage(session, "Reading " + Utf8(path) + "...");
    // Paints the status line at once, so the message is seen while the file is read.
    UpdateWindow(session.statusBar);
    const MotionOutcome outcome = MotionFromFile(path, session.host.document.skeleton);
    // The clip is replaced only after the problem is checked, so a failed read leaves the document
    // untouched.
    if (!outcome.problem.empty()) {
        Complain(session, "cannot use the motion '" + Utf8(path) + "': " + outcome.problem);
        return;
    }
    PrintText(MotionText(outcome));
    ReplaceClip(session, "Apply motion", outcome.clip);
    PlayDocumentClip(session);
}
