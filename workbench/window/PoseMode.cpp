#include "PoseMode.h"

#include <algorithm>
#include <cmath>

#include "DocumentSkin.h"
#include "ViewTypes.h"

namespace {
constexpr double kDegreesPerRadian = 180.0 / 3.14159265358979323846;

// The selected bone, when it is one the skin holds.
const HostBone* SelectedAndBound(const PoseState& state)
{
    const auto& joints = state.skin.joints;
    return std::find(joints.begin(), joints.end(), state.selected) != joints.end() ? state.selected : nullptr;
}

std::string WeightsText(const HostBone* bone) { return "weights of " + bone->boneName; }

// "; weights of lForearm" while weights are shown: whatever the status line
// says last names the bone whose weights the view shows.
std::string ShownWeightsSuffix(WindowSession& session)
{
    const HostBone* shown = BoneShownWeights(session);
    return shown ? "; " + WeightsText(shown) : std::string();
}

// The axis a turn in the view's plane is about: out of the screen, so that
// a positive angle turns the view's right towards its up, as the screen
// shows a counter-clockwise turn.
Vector3 OutOfScreen(const ViewCamera& camera)
{
    const ViewType* type = FindViewType(camera.viewType);
    if (!type)
        type = FindViewType(0);  // as the camera maps a view type the host does not offer
    const Vector3 r = type->right, u = type->up;
    const double x = static_cast<double>(r.y) * u.z - static_cast<double>(r.z) * u.y;
    const double y = static_cast<double>(r.z) * u.x - static_cast<double>(r.x) * u.z;
    const double z = static_cast<double>(r.x) * u.y - static_cast<double>(r.y) * u.x;
    const double length = std::sqrt(x * x + y * y + z * z);
    return Vector3(static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length));
}
}  // namespace

PoseState& FollowDocument(WindowSession& session)
{
    PoseState& state = session.posing;
    const std::uint64_t revision = session.host.document.undo.Revision();
    if (state.followed && state.revision == revision)
        return state;
    state.skin = SkinOf(session.document);
    state.pose = BonePose();
    state.selected = nullptr;
    state.playback = Playback();
    state.posedMeshes = TriangleMesh();
    state.revision = revision;
    state.followed = true;
    return state;
}

void TogglePoseMode(WindowSession& session)
{
    PoseState& state = FollowDocument(session);
    state.posing = !state.posing;
    if (state.posing)
        session.editingJoints = false;
    ShowMessage(session, state.posing ? "Pose mode: drag a joint to turn its parent bone; Escape for the rest pose"
                                      : "Pose mode off: the left button is the tool's again");
}

void RestPose(WindowSession& session)
{
    PoseState& state = FollowDocument(session);
    const bool clipShown = state.playback.clip != nullptr;
    state.pose = BonePose();
    state.playback = Playback();
    ShowMessage(session, clipShown ? "Rest pose; the motion stopped" : "Rest pose");
    RepaintView(session);
}

void ToggleShowWeights(WindowSession& session)
{
    PoseState& state = FollowDocument(session);
    state.showWeights = !state.showWeights;
    if (!state.showWeights)
        ShowMessage(session, "Weights hidden");
    else if (const HostBone* bone = BoneShownWeights(session))
        ShowMessage(session, "Showing " + WeightsText(bone));
    else
        ShowMessage(session, "Showing weights: nothing is bound yet (Rig > Bind with automatic weights)");
    RepaintView(session);
}

const HostBone* BoneShownWeights(WindowSession& session)
{
    const PoseState& state = FollowDocument(session);
    if (!state.showWeights || !state.skin.Bound())
        return nullptr;
    const HostBone* selected = SelectedAndBound(state);
    return selected ? selected : state.skin.joints.front();
}

const TriangleMesh& DrawnMeshes(WindowSession& session)
{
    PoseState& state = FollowDocument(session);
    if (state.pose.AtRest() || !state.skin.Bound())
        return session.meshes;
    TriangleMesh& posed = state.posedMeshes;
    if (posed.triangles.size() != session.meshes.triangles.size())
        posed.triangles = session.meshes.triangles;
    PoseVertices(state.skin, session.meshes.vertices, state.pose, posed.vertices);
    return posed;
}

std::vector<float> ShownWeights(WindowSession& session)
{
    const HostBone* bone = BoneShownWeights(session);
    return bone ? WeightsOf(session.posing.skin, bone) : std::vector<float>();
}

bool BeginTurn(WindowSession& session, const ViewCamera& camera, int x, int y, JointTurn& turn)
{
    PoseState& state = FollowDocument(session);
    const HostBone* pressed = nullptr;
    double nearest = kJointPickPixels;
    for (const auto& bone : session.host.document.skeleton.Bones()) {
        double jointX = 0, jointY = 0;
        camera.WorldToPixel(PosedJoint(*bone, state.pose), jointX, jointY);
        const double distance = std::hypot(jointX - x, jointY - y);
        if (distance <= nearest) {
            nearest = distance;
            pressed = bone.get();
        }
    }
    if (!pressed) {
        ShowMessage(session, "No joint here: press on a joint to turn its parent bone");
        return false;
    }
    state.selected = pressed;
    // A clip's frame stays as the pose the turn starts from; the clip stops there.
    state.playback.playing = false;
    turn = JointTurn();
    turn.pressX = x;
    turn.pressY = y;
    if (!pressed->parent) {
        ShowMessage(session,
                    "Selected " + pressed->boneName + ", a root: no parent to turn" + ShownWeightsSuffix(session));
        return true;
    }
    turn.bone = pressed->parent;
    const auto turned = state.pose.turns.find(turn.bone);
    if (turned != state.pose.turns.end())
        turn.before = turned->second;
    camera.WorldToPixel(PosedJoint(*turn.bone, state.pose), turn.pivotX, turn.pivotY);
    ShowMessage(session, "Selected " + pressed->boneName + ": drag to turn " + turn.bone->boneName +
                             ShownWeightsSuffix(session));
    return true;
}

void TurnTo(WindowSession& session, const ViewCamera& camera, JointTurn& turn, int x, int y)
{
    if (!turn.bone)
        return;
    // Both directions from the pivot in the view's right and up (the
    // screen's y grows downwards).
    const double fromRight = turn.pressX - turn.pivotX, fromUp = turn.pivotY - turn.pressY;
    const double toRight = x - turn.pivotX, toUp = turn.pivotY - y;
    if ((fromRight == 0 && fromUp == 0) || (toRight == 0 && toUp == 0))
        return;  // on the pivot: no direction to turn to
    const double radians = std::atan2(fromRight * toUp - fromUp * toRight, fromRight * toRight + fromUp * toUp);
    Matrix4 turned = turn.before;
    turned.MultiplyBy(AxisTurn(OutOfScreen(camera), radians));
    FollowDocument(session).pose.turns[turn.bone] = turned;
    turn.degrees = radians * kDegreesPerRadian;
    turn.moved = true;
}

void EndTurn(WindowSession& session, const JointTurn& turn)
{
    if (!turn.moved)
        return;  // a press without a drag: it selected, as the status line says
    ShowMessage(session, "Turned " + turn.bone->boneName + " by " + std::to_string(std::lround(turn.degrees)) +
                             " degrees" + ShownWeightsSuffix(session));
}
