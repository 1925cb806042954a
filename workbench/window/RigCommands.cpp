#include "RigCommands.h"

#include "DocumentFile.h"
#include "PrintLine.h"
#include "SkeletonFit.h"

void FitSkeletonInView(WindowSession& session)
{
    const FitOutcome outcome = FitSkeleton(session.tool, session.host, session.view, session.viewType, session.meshes);
    if (!outcome.fitted) {
        Complain(session, "cannot fit a skeleton: " + outcome.problem);
        return;
    }
    if (outcome.unplaced.empty()) {
        ShowMessage(session, "Fitted a skeleton");
    } else {
        PrintProblem(UnplacedJointsText(outcome));
        ShowMessage(session, "Fitted a skeleton; " + UnplacedJointsText(outcome));
    }
    RepaintView(session);
}
