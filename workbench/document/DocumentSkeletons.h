#pragma once

#include "Document.h"
#include "SubstituteHost.h"

// Makes the document's bones (read from its file) in the host's document
// through its skeleton services (IHostSkeleton::CreateRootBone,
// IHostBone::AddChildBone), outside any edit or change, so the undo history
// is unchanged. A bone the host does not hand back leaves its descendants
// out, as the tool's builder does. Each FileBone learns its host bone, and
// each binding read from the file its joints; a binding one of whose joints
// the host refused is dropped from the document's bindings (the file keeps
// it as it was).
void CreateSkeletons(Document& document, SubstituteHost& host);
