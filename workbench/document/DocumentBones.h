#pragma once

#include <vector>

#include "BufferSources.h"
#include "DocumentNodes.h"
#include "DocumentReader.h"

// skins[] of a checked node tree, as the host's bones (the rules are in
// DocumentReader.h). Refuses (DocumentRefusal) a skin that names nodes that
// do not exist or one joint twice, more joints than kMaxJoints, and a bone
// whose matrix or world matrix is not finite in single precision or has a
// singular 3x3 block: a zero scale cannot be undone, and the host's
// matrices are never divided by zero.
DocumentModel BonesOf(const Json& document, const std::vector<DocumentNode>& nodes, const BufferTable& buffers);
