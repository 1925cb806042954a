#pragma once

#include <string>
#include <vector>

#include "HostDocument.h"
#include "HostObject.h"
#include "HostViews.h"

// Our stand-in for the host application: one document with its views, one
// journal of every call in order, and one plan of injected faults.
class SubstituteHost {
public:
    SubstituteHost() : document(context), views(context) {}

    HostContext context;
    HostDocument document;
    HostViews views;

    Journal& journal() { return context.journal; }
    FaultPlan& faults() { return context.faults; }

    // Host objects whose callers hold references they have not given back
    // (or gave back too many), as "name count" texts; empty when balanced.
    std::vector<std::string> UnbalancedReferences() const;
};
