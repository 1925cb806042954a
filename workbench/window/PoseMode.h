#pragma once

#include <string>
#include <vector>

#include "TriangleMesh.h"
#include "ViewCamera.h"
#include "WindowSession.h"

// Looking at a binding in the window: Rig > Pose (P) turns the left button
// into a hand that swings bones. Pressing near a joint selects its bone,
// and dragging turns that bone's parent about the parent's joint in the
// view's plane (drag the elbow to swing the upper arm about the shoulder);
// the bound meshes follow by linear blend skinning. Rig > Show weights
// colours the meshes by the selected bone's weights. See PoseState.h for
// what is kept, and for how long.

// Joints within this many pixels of the press are taken.
constexpr double kJointPickPixels = 6.0;

// Brings the session's pose state up to the document: after any change
// of the document's state (a fit, a bind, undo, redo, opening another
// document) the skin is taken anew and the pose and the selection are
// dropped, since the bones and bindings they refer to may have gone.
PoseState& FollowDocument(WindowSession& session);

// Rig > Pose, Rig > Rest pose (and Escape), Rig > Show weights. The rest
// pose also stops a clip that is shown.
void TogglePoseMode(WindowSession& session);
void RestPose(WindowSession& session);
void ToggleShowWeights(WindowSession& session);

// The bone whose weights are shown: the selected one when it is bound, else
// the skin's first joint; null when nothing is bound or weights are off.
const HostBone* BoneShownWeights(WindowSession& session);

// The document's meshes as the view draws them: the session's rest meshes,
// or, while a pose moves bound vertices, the pose state's posed meshes.
const TriangleMesh& DrawnMeshes(WindowSession& session);
// Each vertex's weight for BoneShownWeights; empty when none is shown.
std::vector<float> ShownWeights(WindowSession& session);

// A turn under way: the left button went down on a joint in pose mode.
struct JointTurn {
    const HostBone* bone = nullptr;  // the bone turned: the pressed joint's parent, or null (a root)
    Matrix4 before;                  // its turn when the button went down
    double pivotX = 0, pivotY = 0;   // its joint on the screen
    double pressX = 0, pressY = 0;   // where the button went down
    double degrees = 0;              // how far it has turned since
    bool moved = false;              // turned at all (not a press alone)
};

// The press at pixel (x, y) in pose mode: the nearest joint within
// kJointPickPixels is selected, and `turn` is set up to turn its parent.
// False, with a status message, when no joint is that near.
bool BeginTurn(WindowSession& session, const ViewCamera& camera, int x, int y, JointTurn& turn);
// The cursor at pixel (x, y): the bone turned by the angle between where
// the press was and where the cursor is, seen from the bone's joint.
void TurnTo(WindowSession& session, const ViewCamera& camera, JointTurn& turn, int x, int y);
// The button released: says what was turned, if anything.
void EndTurn(WindowSession& session, const JointTurn& turn);
