/*
 * Moves a joint of the workbench's own skeletons by dragging it in a view, with the caller's
 * JointMove carrying the move between calls. BeginJointMove picks the nearest joint and records
 * the pressed point, the joint's place and the local matrices the move may change. MoveJointTo
 * places the joint from those press-time values, and CancelJointMove puts the matrices back while
 * EndJointMove turns them into an undo step. The later three do nothing until a bone is taken, and
 * each finish resets the JointMove.
 */
#include "JointEditing.h"

#include <cmath>
#include <memory>

#include "JointPlacement.h"
#include "PoseMode.h"
#include "Text.h"

void ToggleJointEditing(WindowSession& session)
{
    session.editingJoints = !session.editingJoints;
    // Turning joint editing on turns pose mode off, as both take the left button.
    if (session.editingJoints)
        FollowDocument(session).posing = false;
    ShowMessage(session, session.editingJoints
                             ? "Edit joints: drag a joint to move it, its children with it (Shift: they stay)"
                             : "Edit joints off: the left button is the tool's again");
    RepaintView(session);
}

bool BeginJointMove(WindowSession& session, const ViewCamera& camera, int x, int y, bool childrenStay,
                    JointMove& move)
{
    HostBone* pressed = nullptr;
    bool fromFile = false;
    double nearest = kJointPickPixels;
    for (const auto& bone : session.host.document.skeleton.Bones()) {
        double jointX = 0, jointY = 0;
        camera.WorldToPixel(bone->Joint(), jointX, jointY);
        const double distance = std::hypot(jointX - x, jointY - y);
        if (distance > nearest)
            continue;
        nearest = distance;
        // fromFile follows the nearest joint so far, so when a file's joint is nearest, pressed
        // stays null and the message says why, even with a workbench joint a little farther off.
        fromFile = session.document.Holds(bone.get());
        pressed = fromFile ? nullptr : bone.get();
    }
    if (!pressed) {
        ShowMessage(session, fromFile ? "That joint is the file's, kept as the file has it: fit a skeleton to edit its joints"
                                      : "No joint here: press on a joint to move it");
        return false;
    }
    move = JointMove();
    move.bone = pressed;
    move.childrenStay = childrenStay;
    move.pressedWorld = camera.PixelToWorld(x, y);
    move.jointBefore = pressed->Joint();
    // before[0] is always the pressed bone, and the children follow in the same order as
    // childrenAt, which MoveJointTo relies on when it reads before at c + 1.
    move.before.push_back({pressed, pressed->local});
    if (childrenStay)
        for (const auto& bone : session.host.document.skeleton.Bones())
            if (bone->parent == pressed) {
                move.before.push_back({bone.get(), bone->local});
                move.childrenAt.push_back(bone->Joint());
            }
    ShowMessage(session, "Moving " + pressed->boneName + (childrenStay ? " alone" : " with its children"));
    return true;
}

void MoveJointTo(WindowSession& session, const ViewCamera& camera, JointMove& move, int x, int y)
{
    if (!move.bone)
        return;
    // Both points lie on the view's plane, so their difference moves the
    // joint along the view's right and up only.
    const Vector3 at = camera.PixelToWorld(x, y);
    // Measured from the press, not from the last move, so steps never add up: pressed at world (1,
    // 2, 0) with the joint at (1, 5, 0), a drag to (3, 2, 0) places it at (3, 5, 0).
    const Vector3 target(move.jointBefore.x + (at.x - move.pressedWorld.x),
                         move.jointBefore.y + (at.y - move.pressedWorld.y),
                         move.jointBefore.z + (at.z - move.pressedWorld.z));
    PlaceJoint(*move.bone, target);
    for (std::size_t c = 0; c < move.childrenAt.size(); ++c)
        PlaceJoint(*move.before[c + 1].first, move.childrenAt[c]);
    move.moved = true;
    ShowCursorPosition(session, target);
}

void CancelJointMove(WindowSession& session, JointMove& move)
{
    if (!move.bone)
        return;
    for (const auto& kept : move.before)
        kept.first->local = kept.second;
    ShowMessage(session, "Move of " + move.bone->boneName + " cancelled");
    move = JointMove();
}

void EndJointMove(WindowSession& session, JointMove& move)
{
    if (!move.bone || !move.moved) {
        move = JointMove();
        return;
    }
    // Undo and redo each swap the bones' matrices with the other state's.
    auto other = std::make_shared<std::vector<std::pair<HostBone*, Matrix4>>>(move.before);
    // The shared vector starts with the matrices from before the move, so the first swap undoes
    // the move and keeps the moved matrices for redo; every copy of the lambda works on that one
    // vector.
    session.host.document.undo.Record("Move Joint", [other] {
        for (auto& kept : *other)
            std::swap(kept.first->local, kept.second);
    });
    const Vector3 joint = move.bone->Joint();
    std::string message = "Moved " + move.bone->boneName + " to (" + Decimal(joint.x) + ", " + Decimal(joint.y) + ", " +
                          Decimal(joint.z) + ")" + (move.childrenStay ? ", its children where they were" : "");
    if (!session.document.bindings.empty())
        message += "; bind again for the weights to follow it";
    ShowMessage(session, message);
    move = JointMove();
}
