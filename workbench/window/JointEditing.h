#pragma once

#include <utility>
#include <vector>

#include "HostSkeleton.h"
#include "ViewCamera.h"
#include "WindowSession.h"

// Correcting a skeleton by hand: Rig > Edit joints (J) turns the left button
// into a hand that moves joints. Pressing near a joint of a skeleton made
// in the workbench (a fitted one, or one dragged with the tool) takes it,
// and dragging moves it in the view's plane (in the front view along x and
// y, in the side view along z and y); its children move with it, or, with
// Shift held as the button goes down, stay where they are. Each move is one
// step of the undo history ("Move Joint"), and Bind uses the joints where
// they are. Bones that came from the file are kept as the file has them
// and are not taken. The tool's drag makes skeletons again once the mode is
// off; pose mode and joint editing exclude each other.

// Rig > Edit joints: on or off.
void ToggleJointEditing(WindowSession& session);

// A move under way: the left button went down on a joint.
struct JointMove {
    HostBone* bone = nullptr;
    bool childrenStay = false;      // Shift: the children keep their places
    Vector3 pressedWorld;           // the pressed pixel, on the view's plane
    Vector3 jointBefore;            // the joint's world position at the press
    // The bones changed and their local matrices before the move: the
    // joint's, then its children's when they stay.
    std::vector<std::pair<HostBone*, Matrix4>> before;
    std::vector<Vector3> childrenAt;  // the children's joints at the press, when they stay
    bool moved = false;
};

// The press at pixel (x, y): the nearest joint within kJointPickPixels of
// the workbench's own skeletons is taken. False, with a status message, when
// none is that near.
bool BeginJointMove(WindowSession& session, const ViewCamera& camera, int x, int y, bool childrenStay,
                    JointMove& move);
// The cursor at pixel (x, y): the joint moved by as much as the cursor has
// moved on the view's plane.
void MoveJointTo(WindowSession& session, const ViewCamera& camera, JointMove& move, int x, int y);
// The button released: the move becomes one step of the undo history.
void EndJointMove(WindowSession& session, JointMove& move);
// Escape, or the view losing the mouse: the joint and its children go back
// where they were, and nothing is recorded.
void CancelJointMove(WindowSession& session, JointMove& move);
