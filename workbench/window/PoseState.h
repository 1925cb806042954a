#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "BonePose.h"
#include "DocumentSkin.h"
#include "SkeletonClip.h"
#include "TriangleMesh.h"

// A clip shown in the views (MotionPlayer.h): the document's clip at a
// frame, playing at its own rate or paused there.
struct Playback {
    std::shared_ptr<const SkeletonClip> clip;  // the clip shown; null when the pose is the user's or the rest
    std::size_t frame = 0;                     // the frame shown
    bool playing = false;
    std::chrono::steady_clock::time_point since;  // when it started playing, from `startFrame`
    std::size_t startFrame = 0;
    std::string part;  // the named part of the clip last announced
};

// What the window shows of the document's binding (PoseMode.h): pose mode,
// the pose the user turned the bones into (or a clip's frame), the joint
// last pressed and the weights shown. None of it is the document's: it is
// not saved, not on the undo history, and the host's bones stay at rest.
struct PoseState {
    bool posing = false;       // Rig > Pose: the left button turns bones instead of reaching the tool
    bool showWeights = false;  // Rig > Show weights
    BonePose pose;
    const HostBone* selected = nullptr;  // the joint last pressed in pose mode, or null
    Playback playback;                   // the clip shown, its frame and whether it plays
    // The meshes as the pose moves them, kept from paint to paint (their
    // triangles copied once) so that a playing clip's frames need no new memory.
    TriangleMesh posedMeshes;
    // The document's meshes bound to the host's bones, as the document
    // stood at `revision` of the undo history: the skin, the pose, the
    // selection and the clip shown belong to that state, and are dropped
    // when it changes.
    DocumentSkin skin;
    std::uint64_t revision = 0;
    bool followed = false;  // `revision` names a state seen
};
