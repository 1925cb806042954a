#pragma once

#include <vector>

#include "Document.h"
#include "DocumentNodes.h"
#include "DocumentSkins.h"

// The skins' joints of a checked node tree as the host's bones (the rules
// are in DocumentReader.h), skeleton by skeleton, each from its root
// depth-first. Refuses (DocumentRefusal) more joints than kMaxJoints
// together, and a bone whose matrix or world matrix is not finite in single
// precision or has a singular 3x3 block: a zero scale cannot be undone, and
// the host's matrices are never divided by zero.
std::vector<FileBone> BonesOf(const std::vector<DocumentNode>& nodes, const std::vector<FileSkin>& skins);
