// Putting captured motion on our skeleton: capture skeletons the tests
// write as BVH text, read by the workbench's reader and retargeted; the
// result posed by the tests' own reading of a clip (each joint carried
// from its parent by the parent's turn) and compared with the capture's
// own forward kinematics.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BvhReader.h"
#include "MotionFixtures.h"
#include "MotionRetarget.h"

namespace {
// Our joints' directions match the capture's within this many degrees.
constexpr double kDirectionTolerance = 1.0;
// At the capture's rest pose, ours stands in its own within this share of its height.
constexpr double kRestTolerance = 1e-9;
// The file's values are read as floats: places agree to their precision.
constexpr double kFloatTolerance = 1e-6;
constexpr double kHeight = 1.8;  // OurSkeleton's

std::vector<SkeletonJoint> Skeleton(const std::vector<OurJoint>& ours)
{
    std::vector<SkeletonJoint> skeleton;
    for (const OurJoint& joint : ours)
        skeleton.push_back({joint.name, joint.parent, {joint.rest[0], joint.rest[1], joint.rest[2]}});
    return skeleton;
}

Retargeting Retarget(const Capture& capture, const std::vector<OurJoint>& ours)
{
    CapturedMotion motion;
    std::string problem;
    EXPECT_TRUE(ReadBvhText(capture.Bvh(), motion, problem)) << problem;
    return RetargetMotion(motion, Skeleton(ours), "clip");
}

std::vector<std::array<double, 4>> TurnsAt(const MotionClip& clip, std::size_t frame)
{
    std::vector<std::array<double, 4>> turns;
    for (std::size_t j = 0; j < clip.joints.size(); ++j) {
        const Rotation& q = clip.Turn(frame, j);
        turns.push_back({q.w, q.x, q.y, q.z});
    }
    return turns;
}

Vec ShiftAt(const MotionClip& clip, std::size_t frame)
{
    const Vector3d& shift = clip.rootShifts[frame];
    return {shift.x, shift.y, shift.z};
}

// A repeatable spread of angles, within `reach` degrees either way.
double Spread(std::size_t frame, std::size_t joint, int axis, double reach)
{
    const double x = std::sin(12.9898 * (frame + 1) + 78.233 * (joint + 1) + 37.719 * (axis + 1)) * 43758.5453;
    return reach * (2 * (x - std::floor(x)) - 1);
}

// Every joint turned a little, the root moved about, frame by frame; frame
// 10 holds the arms raised straight up (90 degrees from level).
Capture Moving(Capture capture, std::size_t frames)
{
    capture.frames.clear();
    for (std::size_t f = 0; f < frames; ++f) {
        CaptureFrame frame = capture.RestFrame();
        if (f == 10) {
            frame.angles[static_cast<std::size_t>(capture.Index("LeftArm"))] = {0, 0, 90};
            frame.angles[static_cast<std::size_t>(capture.Index("RightArm"))] = {0, 0, -90};
        } else if (f > 0) {
            for (std::size_t j = 0; j < capture.joints.size(); ++j)
                for (int axis = 0; axis < 3; ++axis)
                    frame.angles[j][axis] = Spread(f, j, axis, 35);
            frame.rootPosition = {Spread(f, 99, 0, 0.5), Spread(f, 99, 1, 0.2), 0.1 * static_cast<double>(f)};
        }
        capture.frames.push_back(frame);
    }
    return capture;
}

// Our joints and their counterparts in the capture's names (CaptureLike).
const std::map<std::string, std::string>& Counterparts()
{
    static const std::map<std::string, std::string> names = {
        {"hip", "Hips"}, {"abdomen", "Spine"}, {"chest", "Spine2"}, {"neckDummy", "Neck"}, {"neck", "Neck1"},
        {"head", "Head"}, {"figureHair", "HeadTop_End"}, {"lCollar", "LeftShoulder"}, {"lShldr", "LeftArm"},
        {"lForearm", "LeftForeArm"}, {"lHand", "LeftHand"}, {"rCollar", "RightShoulder"}, {"rShldr", "RightArm"},
        {"rForearm", "RightForeArm"}, {"rHand", "RightHand"}, {"lThigh", "LeftUpLeg"}, {"lShin", "LeftLeg"},
        {"lFoot", "LeftFoot"}, {"rThigh", "RightUpLeg"}, {"rShin", "RightLeg"}, {"rFoot", "RightFoot"},
    };
    return names;
}
}  // namespace

// The 40-joint capture (another naming scheme, twist and finger joints,
// two spine joints and a neck joint we place by where they sit), every
// joint turning: each bone of ours points the way its counterparts' joints
// do at every frame, arms straight up at frame 10, and the hips' path is
// the capture's scaled by the ratio of the hip heights.
TEST(MotionRetarget, EveryBoneFollowsTheCapture)
{
    const std::vector<OurJoint> ours = OurSkeleton(0);
    const double scale = 1.3;
    Capture capture = Moving(CaptureLike(ours, scale), 21);
    capture.frameSeconds = 0.025;
    ASSERT_EQ(capture.joints.size(), 40u);
    const Retargeting result = Retarget(capture, ours);
    ASSERT_EQ(result.problem, "");
    const MotionClip& clip = result.clip;
    ASSERT_EQ(clip.FrameCount(), 21u);
    EXPECT_EQ(clip.frameSeconds, 0.025);
    ASSERT_EQ(clip.joints.size(), ours.size());
    EXPECT_EQ(clip.joints[0], "hip");

    std::vector<Mat> turns;
    std::vector<Vec> theirs, firstTheirs;
    capture.Pose(0, turns, firstTheirs);
    const std::size_t hips = static_cast<std::size_t>(capture.Index("Hips"));
    double worst = 0;
    std::string worstBone;
    for (std::size_t f = 0; f < clip.FrameCount(); ++f) {
        capture.Pose(f, turns, theirs);
        const std::vector<Vec> places = PosedPlaces(ours, TurnsAt(clip, f), ShiftAt(clip, f));
        for (std::size_t j = 1; j < ours.size(); ++j) {
            const std::size_t p = static_cast<std::size_t>(ours[j].parent);
            const Vec mine = places[j] - places[p];
            const Vec wanted = theirs[static_cast<std::size_t>(capture.Index(Counterparts().at(ours[j].name)))] -
                               theirs[static_cast<std::size_t>(capture.Index(Counterparts().at(ours[p].name)))];
            const double off = DegreesBetween(mine, wanted);
            if (off > worst)
                worst = off, worstBone = ours[p].name + " to " + ours[j].name + " at frame " + std::to_string(f);
        }
        // The hips move as the capture's, by our hip height over theirs.
        const Vec path = places[0] - ours[0].rest;
        const Vec wanted = (1 / scale) * (theirs[hips] - firstTheirs[hips]);
        EXPECT_LT(LengthOf(path - wanted), kFloatTolerance * kHeight) << "frame " << f;
    }
    EXPECT_LT(worst, kDirectionTolerance) << worstBone;

    const std::vector<Vec> raised = PosedPlaces(ours, TurnsAt(clip, 10), ShiftAt(clip, 10));
    for (const char* side : {"l", "r"}) {
        const std::string s(side);
        const Vec arm = raised[static_cast<std::size_t>(IndexOf(ours, s + "Forearm"))] -
                        raised[static_cast<std::size_t>(IndexOf(ours, s + "Shldr"))];
        EXPECT_LT(DegreesBetween(arm, {0, 1, 0}), kDirectionTolerance) << s << "Shldr at frame 10";
    }
}

// A capture made from a T-pose put on an A-posed skeleton, and the reverse:
// at the capture's rest pose ours stands in its own; raising the arms 90
// degrees raises ours 90 degrees from its own rest, and the elbows bend as
// the capture's do.
TEST(MotionRetarget, RestPosesMatchAcrossTAndA)
{
    for (const auto& [captured, target] : {std::pair<double, double>{0, 30}, {30, 0}, {0, 0}, {40, 15}}) {
        SCOPED_TRACE("capture's arms " + std::to_string(captured) + " degrees down, ours " +
                     std::to_string(target));
        const std::vector<OurJoint> ours = OurSkeleton(target);
        Capture capture = CaptureLike(OurSkeleton(captured), 0.9);
        capture.frames = {capture.RestFrame(), capture.RestFrame(), capture.RestFrame()};
        CaptureFrame& moved = capture.frames[1];
        moved.angles[static_cast<std::size_t>(capture.Index("LeftArm"))] = {0, 0, 90};
        moved.angles[static_cast<std::size_t>(capture.Index("RightArm"))] = {0, 0, -90};
        moved.angles[static_cast<std::size_t>(capture.Index("LeftForeArm"))] = {0, 90, 0};
        moved.angles[static_cast<std::size_t>(capture.Index("RightForeArm"))] = {0, -90, 0};
        moved.rootPosition = {0.2, 0, 0.3};
        // The last frame is the rest pose again, elsewhere.
        capture.frames[2].rootPosition = {0.5, 0, -0.4};
        const Retargeting result = Retarget(capture, ours);
        ASSERT_EQ(result.problem, "");
        const MotionClip& clip = result.clip;

        for (std::size_t frame : {0u, 2u}) {
            const std::vector<Vec> places = PosedPlaces(ours, TurnsAt(clip, frame), {0, 0, 0});
            for (std::size_t j = 0; j < ours.size(); ++j)
                EXPECT_LT(LengthOf(places[j] - ours[j].rest), kRestTolerance * kHeight)
                    << ours[j].name << " at frame " << frame;
        }
        EXPECT_EQ(LengthOf(ShiftAt(clip, 0)), 0.0);

        const std::vector<Vec> places = PosedPlaces(ours, TurnsAt(clip, 1), ShiftAt(clip, 1));
        std::vector<Mat> turns;
        std::vector<Vec> theirs;
        capture.Pose(1, turns, theirs);
        for (const char* side : {"l", "r"}) {
            const std::string s(side);
            const auto at = [&](const char* name) { return static_cast<std::size_t>(IndexOf(ours, s + name)); };
            const Vec rest = ours[at("Forearm")].rest - ours[at("Shldr")].rest;
            const Vec arm = places[at("Forearm")] - places[at("Shldr")];
            const Vec forearm = places[at("Hand")] - places[at("Forearm")];
            EXPECT_NEAR(DegreesBetween(arm, rest), 90, kDirectionTolerance) << s << "Shldr";
            EXPECT_NEAR(arm[2], 0, 1e-9) << s << "Shldr stays in the body's plane";
            const std::string capturedSide = s == "l" ? "Left" : "Right";
            const auto their = [&](const char* name) {
                return theirs[static_cast<std::size_t>(capture.Index(capturedSide + name))];
            };
            const double elbow = DegreesBetween(their("ForeArm") - their("Arm"), their("Hand") - their("ForeArm"));
            EXPECT_GT(elbow, 30);
            EXPECT_NEAR(DegreesBetween(arm, forearm), elbow, kDirectionTolerance) << s << "Forearm";
        }
    }
}

namespace {
using Pairs = std::vector<std::pair<std::string, std::string>>;

struct Scheme {
    const char* name;
    std::vector<CaptureRow> rows;
    Pairs counterparts;  // ours, theirs, in our skeleton's order
};

// The arms and legs of a scheme whose joints are named `prefix` + side +
// part, the sides as `left` and `right` say.
void AddLimbs(std::vector<CaptureRow>& rows, const std::string& chest, const std::string& hips,
              const std::vector<std::string>& parts, const std::string& left, const std::string& right,
              bool sideFirst = true)
{
    for (const std::string& side : {left, right}) {
        const std::string o = side == left ? "l" : "r";
        auto name = [&](std::size_t i) { return sideFirst ? side + parts[i] : parts[i] + side; };
        rows.push_back({name(0), chest, o + "Collar"});
        rows.push_back({name(1), name(0), o + "Shldr"});
        rows.push_back({name(2), name(1), o + "Forearm"});
        rows.push_back({name(3), name(2), o + "Hand"});
        rows.push_back({name(4), hips, o + "Thigh"});
        rows.push_back({name(5), name(4), o + "Shin"});
        rows.push_back({name(6), name(5), o + "Foot"});
    }
}

Pairs LimbPairs(const std::vector<std::string>& parts, const std::string& left, const std::string& right,
                bool sideFirst = true)
{
    Pairs pairs;
    const char* const ours[] = {"Collar", "Shldr", "Forearm", "Hand"};
    for (const std::string& side : {left, right})
        for (std::size_t i = 0; i < 4; ++i)
            pairs.push_back({(side == left ? "l" : "r") + std::string(ours[i]), sideFirst ? side + parts[i] : parts[i] + side});
    return pairs;
}

Pairs LegPairs(const std::vector<std::string>& parts, const std::string& left, const std::string& right,
               bool sideFirst = true)
{
    Pairs pairs;
    const char* const ours[] = {"Thigh", "Shin", "Foot"};
    for (const std::string& side : {left, right})
        for (std::size_t i = 0; i < 3; ++i)
            pairs.push_back({(side == left ? "l" : "r") + std::string(ours[i]), sideFirst ? side + parts[4 + i] : parts[4 + i] + side});
    return pairs;
}

Pairs Joined(Pairs a, const Pairs& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Scheme> Schemes()
{
    std::vector<Scheme> schemes;
    {
        // The capture libraries' (CMU): the hips' extra joints, the spine from its lower back.
        Scheme s{"capture libraries", {}, {}};
        s.rows = {{"Hips", "", "hip"},
                  {"LowerBack", "Hips", "hip"},
                  {"Spine", "LowerBack", "hip", "neckDummy", 0.3},
                  {"Spine1", "Spine", "hip", "neckDummy", 0.65},
                  {"Neck", "Spine1", "neckDummy"},
                  {"Neck1", "Neck", "neck"},
                  {"Head", "Neck1", "head"}};
        const std::vector<std::string> parts = {"Shoulder", "Arm", "ForeArm", "Hand", "UpLeg", "Leg", "Foot"};
        s.rows.push_back({"LHipJoint", "Hips", "hip", "lThigh", 0.5});
        AddLimbs(s.rows, "Spine1", "Hips", parts, "Left", "Right");
        for (CaptureRow& row : s.rows)
            if (row.name == "LeftUpLeg")
                row.parent = "LHipJoint";
        s.counterparts = Joined(Joined({{"hip", "Hips"}, {"abdomen", "Spine"}, {"chest", "Spine1"}, {"neckDummy", "Neck"}},
                                       LimbPairs(parts, "Left", "Right")),
                                Joined({{"neck", "Neck1"}, {"head", "Head"}}, LegPairs(parts, "Left", "Right")));
        schemes.push_back(s);
    }
    {
        // 3ds Max's Biped: the side a word of its own, a rig's name before everything.
        Scheme s{"3ds Max Biped", {}, {}};
        s.rows = {{"Bip01", "", "hip"},
                  {"Bip01 Pelvis", "Bip01", "hip"},
                  {"Bip01 Spine", "Bip01 Pelvis", "hip", "neckDummy", 0.2},
                  {"Bip01 Spine1", "Bip01 Spine", "hip", "neckDummy", 0.45},
                  {"Bip01 Spine2", "Bip01 Spine1", "hip", "neckDummy", 0.7},
                  {"Bip01 Neck", "Bip01 Spine2", "neckDummy"},
                  {"Bip01 Head", "Bip01 Neck", "head"}};
        const std::vector<std::string> parts = {" Clavicle", " UpperArm", " Forearm", " Hand", " Thigh", " Calf", " Foot"};
        AddLimbs(s.rows, "Bip01 Spine2", "Bip01 Pelvis", parts, "Bip01 L", "Bip01 R");
        s.counterparts = Joined(Joined({{"hip", "Bip01 Pelvis"}, {"abdomen", "Bip01 Spine"}, {"chest", "Bip01 Spine2"},
                                        {"neckDummy", "Bip01 Neck"}},
                                       LimbPairs(parts, "Bip01 L", "Bip01 R")),
                                Joined({{"head", "Bip01 Head"}}, LegPairs(parts, "Bip01 L", "Bip01 R")));
        schemes.push_back(s);
    }
    {
        // Game engines': the side after the part.
        Scheme s{"game engines", {}, {}};
        s.rows = {{"root", "", "hip"},
                  {"pelvis", "root", "hip"},
                  {"spine_01", "pelvis", "hip", "neckDummy", 0.2},
                  {"spine_02", "spine_01", "hip", "neckDummy", 0.45},
                  {"spine_03", "spine_02", "hip", "neckDummy", 0.7},
                  {"neck_01", "spine_03", "neckDummy"},
                  {"head", "neck_01", "head"}};
        const std::vector<std::string> parts = {"clavicle_", "upperarm_", "lowerarm_", "hand_", "thigh_", "calf_", "foot_"};
        AddLimbs(s.rows, "spine_03", "pelvis", parts, "l", "r", false);
        s.counterparts = Joined(Joined({{"hip", "pelvis"}, {"abdomen", "spine_01"}, {"chest", "spine_03"}, {"neckDummy", "neck_01"}},
                                       LimbPairs(parts, "l", "r", false)),
                                Joined({{"head", "head"}}, LegPairs(parts, "l", "r", false)));
        schemes.push_back(s);
    }
    {
        // VRM's and Unity's humanoid names.
        Scheme s{"VRM and Unity", {}, {}};
        s.rows = {{"hips", "", "hip"},
                  {"spine", "hips", "abdomen"},
                  {"chest", "spine", "chest"},
                  {"upperChest", "chest", "chest", "neckDummy", 0.5},
                  {"neck", "upperChest", "neckDummy"},
                  {"head", "neck", "head"}};
        const std::vector<std::string> parts = {"Shoulder", "UpperArm", "LowerArm", "Hand", "UpperLeg", "LowerLeg", "Foot"};
        AddLimbs(s.rows, "upperChest", "hips", parts, "left", "right");
        s.counterparts = Joined(Joined({{"hip", "hips"}, {"abdomen", "spine"}, {"chest", "chest"}, {"neckDummy", "neck"}},
                                       LimbPairs(parts, "left", "right")),
                                Joined({{"head", "head"}}, LegPairs(parts, "left", "right")));
        schemes.push_back(s);
    }
    {
        // Our own, as the workbench's BVH export writes them.
        Scheme s{"ours", {}, {}};
        s.rows = {{"hip", "", "hip"},           {"abdomen", "hip", "abdomen"}, {"chest", "abdomen", "chest"},
                  {"neckDummy", "chest", "neckDummy"}, {"neck", "neckDummy", "neck"}, {"head", "neck", "head"},
                  {"figureHair", "head", "figureHair"}};
        const std::vector<std::string> parts = {"Collar", "Shldr", "Forearm", "Hand", "Thigh", "Shin", "Foot"};
        AddLimbs(s.rows, "chest", "hip", parts, "l", "r");
        s.counterparts = Joined(Joined({{"hip", "hip"}, {"abdomen", "abdomen"}, {"chest", "chest"}, {"neckDummy", "neckDummy"}},
                                       LimbPairs(parts, "l", "r")),
                                Joined({{"neck", "neck"}, {"head", "head"}, {"figureHair", "figureHair"}},
                                       LegPairs(parts, "l", "r")));
        schemes.push_back(s);
    }
    {
        // Named by where the joints are: the shoulder, elbow and wrist; the hip, knee and ankle.
        Scheme s{"joints by place", {}, {}};
        s.rows = {{"Hips", "", "hip"},
                  {"Chest", "Hips", "chest"},
                  {"Neck", "Chest", "neckDummy"},
                  {"Head", "Neck", "head"}};
        for (const std::string side : {"Left", "Right"}) {
            const std::string o = side == "Left" ? "l" : "r";
            s.rows.push_back({side + "Shoulder", "Chest", o + "Shldr"});
            s.rows.push_back({side + "Elbow", side + "Shoulder", o + "Forearm"});
            s.rows.push_back({side + "Wrist", side + "Elbow", o + "Hand"});
            s.rows.push_back({side + "Hip", "Hips", o + "Thigh"});
            s.rows.push_back({side + "Knee", side + "Hip", o + "Shin"});
            s.rows.push_back({side + "Ankle", side + "Knee", o + "Foot"});
        }
        s.counterparts = {{"hip", "Hips"},           {"chest", "Chest"},          {"neckDummy", "Neck"},
                          {"lShldr", "LeftShoulder"}, {"lForearm", "LeftElbow"},   {"lHand", "LeftWrist"},
                          {"rShldr", "RightShoulder"}, {"rForearm", "RightElbow"}, {"rHand", "RightWrist"},
                          {"head", "Head"},          {"lThigh", "LeftHip"},       {"lShin", "LeftKnee"},
                          {"lFoot", "LeftAnkle"},    {"rThigh", "RightHip"},      {"rShin", "RightKnee"},
                          {"rFoot", "RightAnkle"}};
        schemes.push_back(s);
    }
    return schemes;
}
}  // namespace

// Each naming scheme's joints find their counterparts: by name, and the
// spine's and the neck's by where they sit.
TEST(MotionRetarget, NamingSchemes)
{
    const std::vector<OurJoint> ours = OurSkeleton(0);
    for (const Scheme& scheme : Schemes()) {
        SCOPED_TRACE(scheme.name);
        const Retargeting result = Retarget(CaptureFrom(ours, 40, scheme.rows), ours);
        ASSERT_EQ(result.problem, "");
        EXPECT_EQ(result.counterparts, scheme.counterparts);
        EXPECT_NEAR(result.scale, 1.0 / 40, 1e-9);
    }
    // A namespace before the names, as the capture libraries' exports carry.
    Scheme named = Schemes()[0];
    for (CaptureRow& row : named.rows) {
        row.name = "mixamorig:" + row.name;
        if (!row.parent.empty())
            row.parent = "mixamorig:" + row.parent;
    }
    const Retargeting result = Retarget(CaptureFrom(ours, 1, named.rows), ours);
    ASSERT_EQ(result.problem, "");
    for (std::size_t i = 0; i < result.counterparts.size(); ++i)
        EXPECT_EQ(result.counterparts[i].second, "mixamorig:" + named.counterparts[i].second);
}

// Without a counterpart for the hips, a thigh, an upper arm or the head,
// the motion is refused, naming what is missing; a skeleton of ours that
// lacks one is refused too. A name that does not hang where its joint
// should (a "LeftHand" under the right forearm) is no counterpart.
TEST(MotionRetarget, MissingJointsAreNamed)
{
    const std::vector<OurJoint> ours = OurSkeleton(0);
    const std::string needs = " (a motion needs the hips, both thighs, both upper arms and the head)";
    const struct {
        std::vector<std::pair<std::string, std::string>> renamed;
        std::string problem;
    } cases[] = {
        {{{"LeftUpLeg", "LeftLegUpperPart"}}, "no joint of the motion stands for lThigh" + needs},
        {{{"Hips", "Body"}, {"Head", "Skull"}}, "no joint of the motion stands for hip, head" + needs},
        {{{"RightArm", "RightArmUpperPart"}, {"LeftArm", "LeftArmUpperPart"}, {"LeftShoulder", "LeftClavicleBone"},
          {"RightShoulder", "RightClavicleBone"}},
         "no joint of the motion stands for lShldr, rShldr" + needs},
    };
    for (const auto& refused : cases) {
        Scheme scheme = Schemes()[0];
        for (CaptureRow& row : scheme.rows)
            for (const auto& name : refused.renamed) {
                if (row.name == name.first)
                    row.name = name.second;
                if (row.parent == name.first)
                    row.parent = name.second;
            }
        EXPECT_EQ(Retarget(CaptureFrom(ours, 1, scheme.rows), ours).problem, refused.problem);
    }
    std::vector<OurJoint> lacking = ours;
    lacking[static_cast<std::size_t>(IndexOf(lacking, "rShldr"))].name = "rightArm";
    EXPECT_EQ(Retarget(CaptureFrom(ours, 1, Schemes()[0].rows), lacking).problem,
              "the skeleton has no joint named rShldr" + needs);

    Scheme misleading = Schemes()[0];
    for (CaptureRow& row : misleading.rows)
        if (row.name == "LeftHand")
            row.parent = "RightForeArm";
    const Retargeting result = Retarget(CaptureFrom(ours, 1, misleading.rows), ours);
    ASSERT_EQ(result.problem, "");
    for (const auto& pair : result.counterparts)
        EXPECT_NE(pair.first, "lHand");
    EXPECT_EQ(result.counterparts.size(), Schemes()[0].counterparts.size() - 1);
}

// A capture whose hips stand a hair above its feet, moved a long way: its
// path scaled to ours would throw our skeleton beyond anything drawn or
// saved, so the motion is refused; the same walk at a person's size is not.
TEST(MotionRetarget, AHipPathBeyondReachIsRefused)
{
    const std::vector<OurJoint> ours = OurSkeleton(0);
    for (const double scale : {1e-6, 1.0}) {
        SCOPED_TRACE(scale);
        Capture capture = CaptureFrom(ours, scale, Schemes()[0].rows);
        CaptureFrame moved = capture.RestFrame();
        moved.rootPosition = {0, 0, 1e3};
        capture.frames.push_back(moved);
        const Retargeting result = Retarget(capture, ours);
        if (scale == 1.0) {
            EXPECT_EQ(result.problem, "");
            EXPECT_EQ(result.clip.rootShifts.size(), 2u);
        } else {
            EXPECT_EQ(result.problem,
                      "the motion's hips travel more than 100000 times our skeleton's height from where they start, "
                      "scaled to it (by 1e+06)");
            EXPECT_TRUE(result.clip.rootShifts.empty());
        }
    }
}
