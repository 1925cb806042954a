#pragma once

#include <cstdint>

#include "BonePose.h"
#include "DocumentSkin.h"

// What the window shows of the document's binding (PoseMode.h): pose mode,
// the pose the user turned the bones into, the joint last pressed and the
// weights shown. None of it is the document's: it is not saved, not on the
// undo history, and the host's bones stay at rest.
struct PoseState {
    bool posing = false;       // Rig > Pose: the left button turns bones instead of reaching the tool
    bool showWeights = false;  // Rig > Show weights
    BonePose pose;
    const HostBone* selected = nullptr;  // the joint last pressed in pose mode, or null
    // The document's meshes bound to the host's bones, as the document
    // stood at `revision` of the undo history: the skin, the pose and the
    // selection belong to that state, and are dropped when it changes.
    DocumentSkin skin;
    std::uint64_t revision = 0;
    bool followed = false;  // `revision` names a state seen
};
