#include "RigCommands.h"

#include <memory>
#include <utility>

#include "AutomaticWeights.h"
#include "DocumentFile.h"
#include "PrintLine.h"
#include "SkeletonFit.h"
#include "Text.h"

namespace {
// Puts `bindings` in place of the document's as one undo step: undo and
// redo each swap the two sets back.
void ReplaceBindings(WindowSession& session, const std::string& label, std::vector<MeshBinding> bindings)
{
    auto other = std::make_shared<std::vector<MeshBinding>>(std::move(bindings));
    Document& document = session.document;
    std::swap(document.bindings, *other);
    session.host.document.undo.Record(label, [&document, other] { std::swap(document.bindings, *other); });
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
    ReplaceBindings(session, "Bind", std::move(outcome.bindings));
    ShowMessage(session, message);
    RepaintView(session);
}

void UnbindAll(WindowSession& session)
{
    // A file's binding the workbench could not put back as it was stays.
    UnbindOutcome outcome = Unbound(session.document);
    for (const std::string& note : outcome.notes)
        PrintProblem(note);
    if (outcome.unbound == 0) {
        ShowMessage(session, "Nothing is bound");
        return;
    }
    ReplaceBindings(session, "Unbind", std::move(outcome.bindings));
    ShowMessage(session, "Unbound " + Counted(outcome.unbound, "mesh", "meshes"));
    RepaintView(session);
}
