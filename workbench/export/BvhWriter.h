#pragma once

#include <string>

#include "ExportedSkeletons.h"
#include "SkeletonClip.h"

// One skeleton as a BVH file: HIERARCHY with the root bone as ROOT (its
// OFFSET 0 0 0, CHANNELS 6) and every other bone as a JOINT whose OFFSET is
// the bone's offset from its parent (CHANNELS 3); a bone without children
// ends in an End Site (below). MOTION holds one frame, the rest
// pose: the root bone's position in its position channels, and each bone's
// own turn (of its local matrix) in its rotation channels, in degrees, in
// the order Z, X, Y (the turn is Rz * Rx * Ry for column vectors). With a
// clip on the skeleton, MOTION holds the clip's frames at its frame time
// instead, each the same values of the bones' local matrices in the
// frame's pose (SkeletonClip.h). The
// root's OFFSET is 0 so that readers which add the position channels to it
// and readers which take them as the position agree.
//
// Names are the bones' own, with blanks made underscores (BVH names are one
// word), unique within the file by the glTF writer's rule ("hip", "hip_(2)").
// A leaf bone's End Site continues its segment: the same length, pointing
// along it (a skeleton of one bone: 1 unit along the bone's +y). The matrices
// must be finite (FirstBoneBeyondFloats).
std::string BvhDocument(const ExportedSkeleton& skeleton, const SkeletonClip* clip = nullptr);
