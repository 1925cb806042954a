#include "RigCommands.h"

#include <memory>
#include <utility>

#include "AutomaticWeights.h"
#include "DocumentFile.h"
#include "PrintLine.h"
#include "SkeletonFit.h"
#include "Text.h"

void ReplaceBindings(WindowSession& session, const std::string& label, std::vector<MeshBinding> bindings)
{
    auto other = std::make_shared<std::vector<MeshBinding>>(std::move(bindings));
    Document& document = session.document;
    std::swap(document.bindings, *other);
    session.host.document.undo.Record(label, [&document, other] { std::swap(document.bindings, *other); });
}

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
