#include "TestMotion.h"

#include <cmath>

#include "MotionRetarget.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kRadiansPerDegree = kPi / 180;

// The poses' angles: comfortable reaches for a body, far enough to show
// how the skin folds.
constexpr double kArmsDownSpread = 10;     // degrees out from the body's side
constexpr double kArmsAcrossDegrees = 45;  // from straight forwards
constexpr double kShrugDegrees = 20;       // the collars raised with the arms
constexpr double kWristDegrees = 40;       // the hands bent up with the elbows
constexpr double kAnkleDegrees = 30;       // the foot pointed with a bent knee
constexpr double kSquatThighDegrees = 90;  // thighs forwards from hanging down: level
constexpr double kSquatLeanDegrees = 30;   // the trunk forwards, over the feet
// The spine and the neck twisted about the spine and bent: each joint from
// the abdomen up by the angle times its share (the neck's joints bend less).
constexpr double kTwistDegrees = 25, kBendForwards = 25, kBendBackwards = 12, kBendSideways = 20;
const char* const kSpine[] = {"abdomen", "chest", "neckDummy", "neck", "head"};
constexpr double kSpineShares[] = {1.0, 0.8, 0.5, 0.5, 0.5};
// Walking: the thighs swing this far either way, the swinging knee bends
// this far at most, the arms swing against the legs.
constexpr double kStrideDegrees = 25, kSwingKneeDegrees = 55, kArmSwingDegrees = 20, kPelvisDegrees = 12;
constexpr int kWalkingCycles = 2;       // two steps each
constexpr double kCycleSeconds = 1.1;   // an easy pace
constexpr double kHipBob = 0.02;        // of the hip's height, down at each step

// A pose: every joint's turn in the world, and the hips' move.
struct Pose {
    std::vector<Rotation> turns;
    Vector3d shift;
};

class Poser {
public:
    explicit Poser(const std::vector<SkeletonJoint>& skeleton) : m_skeleton(skeleton)
    {
        const Vector3d hip = skeleton[0].rest;
        m_up = Normalized(Rest("head") - hip);
        m_left = Normalized(Rest("lThigh") - Rest("rThigh"));
        m_left = Normalized(m_left - Dot(m_left, m_up) * m_up);
        m_forwards = Cross(m_left, m_up);
    }

    Pose Rest() const { return {std::vector<Rotation>(m_skeleton.size()), Vector3d()}; }
    const Vector3d& Up() const { return m_up; }
    const Vector3d& Left() const { return m_left; }
    const Vector3d& Forwards() const { return m_forwards; }
    // Left or right: +1 for "l", -1 for "r".
    static double Side(const char* side) { return side[0] == 'l' ? 1 : -1; }
    Vector3d Rest(const std::string& name) const
    {
        const int j = FindJoint(m_skeleton, name);
        return j == kNoJoint ? Vector3d() : m_skeleton[static_cast<std::size_t>(j)].rest;
    }
    bool Has(const std::string& name) const { return FindJoint(m_skeleton, name) != kNoJoint; }

    // The joint, and all that hangs from it, turned in the world about its joint.
    void Turn(Pose& pose, const std::string& name, const Rotation& turn) const
    {
        const int joint = FindJoint(m_skeleton, name);
        if (joint == kNoJoint)
            return;
        for (std::size_t j = 0; j < m_skeleton.size(); ++j)
            if (InSubtree(m_skeleton, joint, static_cast<int>(j)))
                pose.turns[j] = turn * pose.turns[j];
    }
    void Turn(Pose& pose, const std::string& name, const Vector3d& axis, double degrees) const
    {
        Turn(pose, name, AxisTurn(axis, degrees * kRadiansPerDegree));
    }

    // The bone's direction at rest: to the child that carries it on, or for
    // a joint without children (a hand, a foot) on from its parent's bone.
    Vector3d Bone(const std::string& name) const
    {
        const int joint = FindJoint(m_skeleton, name);
        if (joint == kNoJoint)
            return Vector3d();
        const SkeletonJoint& at = m_skeleton[static_cast<std::size_t>(joint)];
        const int child = StraightestChild(m_skeleton, joint, Rest("head"));
        if (child != kNoJoint)
            return Normalized(m_skeleton[static_cast<std::size_t>(child)].rest - at.rest);
        return at.parent < 0 ? Vector3d() : Normalized(at.rest - m_skeleton[static_cast<std::size_t>(at.parent)].rest);
    }
    // The bone's direction in the pose.
    Vector3d Pointing(const Pose& pose, const std::string& name) const
    {
        const int joint = FindJoint(m_skeleton, name);
        return joint == kNoJoint ? Vector3d() : Rotate(pose.turns[static_cast<std::size_t>(joint)], Bone(name));
    }
    // The joint's bone swung the shortest way to point along `direction`.
    void Aim(Pose& pose, const std::string& name, const Vector3d& direction) const
    {
        const Vector3d now = Pointing(pose, name);
        if (Length(now) > 0)
            Turn(pose, name, TurnBetween(now, Normalized(direction)));
    }
    // The joint's bone bent about its hinge by `degrees`: at rest the hinge
    // stands at right angles to the bone and to `across` (forwards for an
    // elbow, which bends forwards; backwards for a knee), and the bone bends
    // towards `across`; in the pose the hinge turns with the joint.
    void Hinge(Pose& pose, const std::string& name, const Vector3d& across, double degrees) const
    {
        const int joint = FindJoint(m_skeleton, name);
        const Vector3d hinge = Normalized(Cross(Bone(name), across));
        if (joint == kNoJoint || Length(hinge) == 0)
            return;
        Turn(pose, name, Rotate(pose.turns[static_cast<std::size_t>(joint)], hinge), degrees);
    }

    // Where the pose puts a joint: the root moved by the shift, each joint
    // carried from its parent by the parent's turn.
    Vector3d Place(const Pose& pose, const std::string& name) const
    {
        int joint = FindJoint(m_skeleton, name);
        Vector3d place = m_skeleton[0].rest + pose.shift;
        std::vector<int> path;
        for (; joint > 0; joint = m_skeleton[static_cast<std::size_t>(joint)].parent)
            path.insert(path.begin(), joint);
        for (int j : path) {
            const SkeletonJoint& at = m_skeleton[static_cast<std::size_t>(j)];
            place = place + Rotate(pose.turns[static_cast<std::size_t>(at.parent)],
                                   at.rest - m_skeleton[static_cast<std::size_t>(at.parent)].rest);
        }
        return place;
    }

    // The hips moved so that the feet (the ankles) stand where they stood.
    void KeepFeet(Pose& pose) const
    {
        Vector3d off;
        int feet = 0;
        for (const char* foot : {"lFoot", "rFoot"})
            if (Has(foot)) {
                off = off + (Rest(foot) - Place(pose, foot));
                ++feet;
            }
        if (feet)
            pose.shift = pose.shift + (1.0 / feet) * off;
    }

private:
    const std::vector<SkeletonJoint>& m_skeleton;
    Vector3d m_up, m_left, m_forwards;
};

// The clip as it is built: poses eased into and held, named parts.
class Timeline {
public:
    Timeline(MotionClip& clip, const Pose& start) : m_clip(clip), m_last(start) {}

    void Mark(const std::string& name) { m_clip.marks.push_back({m_clip.FrameCount(), name}); }

    // Eases from the last pose to `pose` over `seconds`, then holds it.
    // `planted`: the hips are placed at every frame so that the feet stay
    // where they stood.
    void EaseTo(const Pose& pose, double seconds, double hold, const Poser* planted = nullptr)
    {
        const int frames = Frames(seconds);
        for (int f = 1; f <= frames; ++f) {
            const double t = static_cast<double>(f) / frames;
            const double eased = t * t * (3 - 2 * t);  // smoothstep: no jerk at either end
            Pose between = pose;
            for (std::size_t j = 0; j < pose.turns.size(); ++j)
                between.turns[j] = Slerp(m_last.turns[j], pose.turns[j], eased);
            between.shift = m_last.shift + eased * (pose.shift - m_last.shift);
            if (planted) {
                between.shift = Vector3d();
                planted->KeepFeet(between);
            }
            Add(between);
        }
        m_last = pose;
        Hold(hold);
    }
    void Hold(double seconds)
    {
        for (int f = Frames(seconds); f > 0; --f)
            Add(m_last);
    }
    void Add(const Pose& pose)
    {
        m_clip.turns.insert(m_clip.turns.end(), pose.turns.begin(), pose.turns.end());
        m_clip.rootShifts.push_back(pose.shift);
        m_last = pose;
    }
    static int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kTestMotionFramesPerSecond)); }
    const Pose& Last() const { return m_last; }

private:
    MotionClip& m_clip;
    Pose m_last;
};

void AddWalking(const Poser& poser, Timeline& timeline, double legLength, double hipHeight)
{
    const Pose start = timeline.Last();
    // Each step covers the ground between the feet at full stride.
    const double stride = 2 * legLength * std::sin(kStrideDegrees * kRadiansPerDegree);
    const int frames = Timeline::Frames(kWalkingCycles * kCycleSeconds);
    for (int f = 1; f <= frames; ++f) {
        const double t = static_cast<double>(f) / frames;
        const double phase = 2 * kPi * kWalkingCycles * t;
        // The swing grows over the first step and dies away over the last.
        const double steps = 2.0 * kWalkingCycles;
        const double strength = std::fmin(1.0, std::fmin(t * steps, (1 - t) * steps));
        Pose pose = start;
        // The pelvis turns with the forward leg.
        poser.Turn(pose, "hip", poser.Up(), strength * kPelvisDegrees * std::sin(phase));
        for (const char* side : {"l", "r"}) {
            const double legPhase = side[0] == 'l' ? phase : phase + kPi;
            const std::string s(side);
            // Forwards swing: the thigh turned about the left axis towards the front.
            poser.Turn(pose, s + "Thigh", poser.Left(), -strength * kStrideDegrees * std::sin(legPhase));
            const double knee = strength * kSwingKneeDegrees * std::fmax(0.0, std::cos(legPhase));
            poser.Hinge(pose, s + "Shin", -1 * poser.Forwards(), knee);
            poser.Turn(pose, s + "Shldr", poser.Left(), strength * kArmSwingDegrees * std::sin(legPhase));
        }
        // Along at an even pace, a little lower at each step.
        pose.shift = pose.shift + (stride * steps * t) * poser.Forwards() -
                     (strength * kHipBob * hipHeight * 0.5 * (1 - std::cos(2 * phase))) * poser.Up();
        timeline.Add(pose);
    }
}
}  // namespace

TestMotionOutcome MakeTestMotion(const std::vector<SkeletonJoint>& skeleton)
{
    TestMotionOutcome outcome;
    std::string lacks;
    for (const std::string& name : RequiredMotionJoints())
        if (FindJoint(skeleton, name) == kNoJoint)
            lacks += (lacks.empty() ? "" : ", ") + name;
    if (skeleton.empty() || skeleton[0].parent != -1)
        lacks = "a root";
    if (!lacks.empty()) {
        outcome.problem = "the skeleton has no joint named " + lacks + " (the test motion needs the hips, both "
                          "thighs, both upper arms and the head)";
        return outcome;
    }
    const Poser poser(skeleton);
    MotionClip& clip = outcome.clip;
    clip.name = "Test motion";
    clip.frameSeconds = 1 / kTestMotionFramesPerSecond;
    for (const SkeletonJoint& joint : skeleton)
        clip.joints.push_back(joint.name);
    const Vector3d up = poser.Up(), left = poser.Left(), forwards = poser.Forwards();

    const Pose rest = poser.Rest();
    Timeline timeline(clip, rest);
    timeline.Mark("rest");
    timeline.Add(rest);
    timeline.Hold(0.5);

    auto arms = [&](auto direction) {
        Pose pose = rest;
        for (const char* side : {"l", "r"})
            poser.Aim(pose, std::string(side) + "Shldr", direction(Poser::Side(side)));
        return pose;
    };
    const double spread = kArmsDownSpread * kRadiansPerDegree, across = kArmsAcrossDegrees * kRadiansPerDegree;
    timeline.Mark("arms up");
    Pose raised = rest;
    for (const char* side : {"l", "r"})
        poser.Turn(raised, std::string(side) + "Collar", forwards, Poser::Side(side) * kShrugDegrees);
    for (const char* side : {"l", "r"})
        poser.Aim(raised, std::string(side) + "Shldr", up);
    timeline.EaseTo(raised, 0.8, 0.4);
    timeline.Mark("arms down");
    timeline.EaseTo(arms([&](double side) { return std::sin(spread) * side * left - std::cos(spread) * up; }), 0.8, 0.4);
    timeline.Mark("arms forward");
    timeline.EaseTo(arms([&](double) { return forwards; }), 0.8, 0.4);
    timeline.Mark("arms across");
    timeline.EaseTo(arms([&](double side) { return std::cos(across) * forwards - std::sin(across) * side * left; }),
                    0.6, 0.4);
    timeline.Mark("elbows bent");
    Pose elbows = arms([&](double side) { return side * left; });
    for (const char* side : {"l", "r"}) {
        poser.Hinge(elbows, std::string(side) + "Forearm", forwards, kBendDegrees);
        poser.Hinge(elbows, std::string(side) + "Hand", up, kWristDegrees);
    }
    timeline.EaseTo(elbows, 0.8, 0.4);
    timeline.EaseTo(rest, 0.6, 0.1);

    for (const char* side : {"l", "r"}) {
        timeline.Mark(side[0] == 'l' ? "left knee bent" : "right knee bent");
        Pose knee = rest;
        poser.Hinge(knee, std::string(side) + "Shin", -1 * forwards, kBendDegrees);
        poser.Hinge(knee, std::string(side) + "Foot", -1 * forwards, kAnkleDegrees);
        timeline.EaseTo(knee, 0.6, 0.3);
        timeline.EaseTo(rest, 0.5, 0.1);
    }

    timeline.Mark("squat");
    Pose squat = rest;
    poser.Turn(squat, "abdomen", left, kSquatLeanDegrees);
    for (const char* side : {"l", "r"}) {
        const std::string s(side);
        poser.Aim(squat, s + "Shldr", forwards);
        poser.Turn(squat, s + "Thigh", left, -kSquatThighDegrees);
        poser.Hinge(squat, s + "Shin", -1 * forwards, kBendDegrees);
        // The foot as it stood: flat on the ground.
        const int foot = FindJoint(skeleton, s + "Foot");
        if (foot != kNoJoint)
            poser.Turn(squat, s + "Foot", Inverse(squat.turns[static_cast<std::size_t>(foot)]));
    }
    poser.KeepFeet(squat);
    timeline.EaseTo(squat, 1.0, 0.6, &poser);
    timeline.EaseTo(rest, 1.0, 0.2, &poser);

    timeline.Mark("spine twisted");
    for (double way : {1.0, -1.0}) {
        Pose twist = rest;
        for (std::size_t i = 0; i < 5; ++i)
            poser.Turn(twist, kSpine[i], up, way * kTwistDegrees * kSpineShares[i]);
        timeline.EaseTo(twist, way > 0 ? 0.8 : 1.2, 0.3);
    }
    timeline.EaseTo(rest, 0.6, 0.1);

    timeline.Mark("spine bent");
    const std::pair<Vector3d, double> bends[] = {
        {left, kBendForwards}, {left, -kBendBackwards}, {forwards, -kBendSideways}, {forwards, kBendSideways}};
    for (const auto& bend : bends) {
        Pose bent = rest;
        for (std::size_t i = 0; i < 5; ++i)
            poser.Turn(bent, kSpine[i], bend.first, bend.second * kSpineShares[i]);
        timeline.EaseTo(bent, 0.8, 0.3);
    }
    timeline.EaseTo(rest, 0.6, 0.1);

    timeline.Mark("walking");
    const Vector3d hip = skeleton[0].rest;
    const double legLength = Length(poser.Rest("lShin") - poser.Rest("lThigh")) +
                             Length(poser.Rest("lFoot") - poser.Rest("lShin"));
    AddWalking(poser, timeline, legLength > 0 ? legLength : Length(poser.Rest("head") - hip),
               Dot(hip - poser.Rest("lFoot"), up));
    Pose standing = rest;
    standing.shift = timeline.Last().shift;
    timeline.Mark("rest");
    timeline.EaseTo(standing, 0.5, 0.5);
    return outcome;
}
