// The built-in test motion on skeletons of ours in a T-pose and in an
// A-pose: its parts, in order, and what each does to the body, measured on
// the skeleton posed by the tests' own reading of a clip.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MotionFixtures.h"
#include "TestMotion.h"

namespace {
constexpr double kHeight = 1.8;  // OurSkeleton's
// Directions the motion aims a bone at are reached to within this many degrees.
constexpr double kAimTolerance = 1e-6;
// "Elbows and knees bent to 120 degrees".
constexpr double kBent = 120;

std::vector<SkeletonJoint> Skeleton(const std::vector<OurJoint>& ours)
{
    std::vector<SkeletonJoint> skeleton;
    for (const OurJoint& joint : ours)
        skeleton.push_back({joint.name, joint.parent, {joint.rest[0], joint.rest[1], joint.rest[2]}});
    return skeleton;
}

struct Posed {
    std::vector<OurJoint> ours;
    MotionClip clip;

    std::vector<Vec> Places(std::size_t frame) const
    {
        std::vector<std::array<double, 4>> turns;
        for (std::size_t j = 0; j < clip.joints.size(); ++j) {
            const Rotation& q = clip.Turn(frame, j);
            turns.push_back({q.w, q.x, q.y, q.z});
        }
        const Vector3d& shift = clip.rootShifts[frame];
        return PosedPlaces(ours, turns, {shift.x, shift.y, shift.z});
    }
    Vec Place(std::size_t frame, const std::string& joint) const
    {
        return Places(frame)[static_cast<std::size_t>(IndexOf(ours, joint))];
    }
    Vec Bone(std::size_t frame, const std::string& from, const std::string& to) const
    {
        return Place(frame, to) - Place(frame, from);
    }
    // The frames of a named part: from its mark to the next.
    std::vector<std::size_t> Part(const std::string& name) const
    {
        std::vector<std::size_t> frames;
        for (std::size_t m = 0; m < clip.marks.size(); ++m)
            if (clip.marks[m].name == name) {
                const std::size_t end = m + 1 < clip.marks.size() ? clip.marks[m + 1].frame : clip.FrameCount();
                for (std::size_t f = clip.marks[m].frame; f < end; ++f)
                    frames.push_back(f);
                return frames;
            }
        ADD_FAILURE() << "no part named " << name;
        return frames;
    }
    // The least and the most of a measure over a part.
    template <class Measure> std::pair<double, double> Range(const std::string& part, Measure measure) const
    {
        double low = 1e300, high = -1e300;
        for (std::size_t f : Part(part)) {
            const double value = measure(f);
            low = std::min(low, value), high = std::max(high, value);
        }
        return {low, high};
    }
    double Elbow(std::size_t f, const std::string& s) const
    {
        return DegreesBetween(Bone(f, s + "Shldr", s + "Forearm"), Bone(f, s + "Forearm", s + "Hand"));
    }
    double Knee(std::size_t f, const std::string& s) const
    {
        return DegreesBetween(Bone(f, s + "Thigh", s + "Shin"), Bone(f, s + "Shin", s + "Foot"));
    }
};

Posed MakePosed(double armDegrees)
{
    Posed posed{OurSkeleton(armDegrees), {}};
    const TestMotionOutcome outcome = MakeTestMotion(Skeleton(posed.ours));
    EXPECT_EQ(outcome.problem, "");
    posed.clip = outcome.clip;
    return posed;
}

const Vec kUp = {0, 1, 0}, kForwards = {0, 0, 1};
}  // namespace

// The parts, in order, at 30 frames a second, starting and ending at rest.
TEST(MotionTestClip, ItsPartsInOrder)
{
    const Posed posed = MakePosed(0);
    const MotionClip& clip = posed.clip;
    EXPECT_EQ(clip.name, "Test motion");
    EXPECT_EQ(clip.frameSeconds, 1.0 / 30);
    std::vector<std::string> names;
    for (const ClipMark& mark : clip.marks)
        names.push_back(mark.name);
    EXPECT_EQ(names, (std::vector<std::string>{"rest", "arms up", "arms down", "arms forward", "arms across",
                                               "elbows bent", "left knee bent", "right knee bent", "squat",
                                               "spine twisted", "spine bent", "walking", "rest"}));
    EXPECT_EQ(clip.marks.front().frame, 0u);
    ASSERT_EQ(clip.turns.size(), clip.FrameCount() * posed.ours.size());
    // Short: well under a minute.
    EXPECT_GT(clip.FrameCount(), 300u);
    EXPECT_LT(clip.FrameCount(), 60u * 30u);
    for (std::size_t frame : {std::size_t{0}, clip.FrameCount() - 1}) {
        const std::vector<Vec> places = posed.Places(frame);
        const Vec shift = places[0] - posed.ours[0].rest;
        for (std::size_t j = 0; j < places.size(); ++j)
            EXPECT_LT(LengthOf(places[j] - shift - posed.ours[j].rest), 1e-12 * kHeight)
                << posed.ours[j].name << " at frame " << frame;
    }
}

// What each part does, on a T-posed and an A-posed skeleton alike.
TEST(MotionTestClip, EachPartMovesTheBodyAsNamed)
{
    for (double arms : {0.0, 30.0}) {
        SCOPED_TRACE("arms " + std::to_string(arms) + " degrees below level at rest");
        const Posed posed = MakePosed(arms);
        for (const char* side : {"l", "r"}) {
            const std::string s(side);
            const double outwards = s == "l" ? 1 : -1;
            auto arm = [&](std::size_t f) { return posed.Bone(f, s + "Shldr", s + "Forearm"); };
            EXPECT_LT(posed.Range("arms up", [&](std::size_t f) { return DegreesBetween(arm(f), kUp); }).first,
                      kAimTolerance);
            // Down along the side, a little out from it.
            const auto down = posed.Range("arms down", [&](std::size_t f) {
                return DegreesBetween(arm(f), {0, -1, 0}) + (arm(f)[0] * outwards > 0 ? 0 : 180);
            });
            EXPECT_LT(down.first, 15.0);
            EXPECT_LT(posed.Range("arms forward", [&](std::size_t f) { return DegreesBetween(arm(f), kForwards); }).first,
                      kAimTolerance);
            // Across: forwards, and the hand past the middle to the other side.
            const auto across = posed.Range("arms across", [&](std::size_t f) {
                const Vec hand = posed.Place(f, s + "Hand");
                return arm(f)[2] > 0 ? hand[0] * outwards : 1e9;
            });
            EXPECT_LT(across.first, 0.0);
            EXPECT_NEAR(posed.Range("elbows bent", [&](std::size_t f) { return posed.Elbow(f, s); }).second, kBent, 1e-6);
            // Each knee in its own part, the other leg straight meanwhile.
            const std::string own = s == "l" ? "left knee bent" : "right knee bent";
            const std::string other = s == "l" ? "right knee bent" : "left knee bent";
            EXPECT_NEAR(posed.Range(own, [&](std::size_t f) { return posed.Knee(f, s); }).second, kBent, 1e-6);
            EXPECT_LT(posed.Range(other, [&](std::size_t f) { return posed.Knee(f, s); }).second, 1e-6);
            EXPECT_NEAR(posed.Range("squat", [&](std::size_t f) { return posed.Knee(f, s); }).second, kBent, 1e-6);
        }
        // The squat: the feet stay where they stood, the hips go down and back.
        const auto feetMoved = posed.Range("squat", [&](std::size_t f) {
            return std::max(LengthOf(posed.Place(f, "lFoot") - posed.Place(0, "lFoot")),
                            LengthOf(posed.Place(f, "rFoot") - posed.Place(0, "rFoot")));
        });
        EXPECT_LT(feetMoved.second, 1e-9 * kHeight);
        const auto hipDrop = posed.Range("squat", [&](std::size_t f) { return posed.Place(0, "hip")[1] - posed.Place(f, "hip")[1]; });
        EXPECT_GT(hipDrop.second, 0.3 * posed.Place(0, "hip")[1]);
        EXPECT_LT(posed.Range("squat", [&](std::size_t f) { return posed.Place(f, "hip")[2]; }).first, -0.05);
        // The spine twisted both ways about the up axis, the head with it:
        // the collars' line and the head's front turn each way.
        const auto collars = posed.Range("spine twisted", [&](std::size_t f) {
            const Vec line = posed.Bone(f, "rCollar", "lCollar");
            return std::atan2(-line[2], line[0]) * 180 / 3.14159265358979323846;
        });
        EXPECT_GT(collars.second, 20);
        EXPECT_LT(collars.first, -20);
        const std::size_t head = static_cast<std::size_t>(IndexOf(posed.ours, "head"));
        const auto facing = posed.Range("spine twisted", [&](std::size_t f) {
            const Rotation& q = posed.clip.Turn(f, head);
            const Vec front = QuaternionMatrix(q.w, q.x, q.y, q.z) * kForwards;
            return std::atan2(front[0], front[2]) * 180 / 3.14159265358979323846;
        });
        EXPECT_GT(facing.second, 30);
        EXPECT_LT(facing.first, -30);
        // Bent: the head forwards, backwards and to either side of the hips.
        const auto lean = [&](int axis) {
            return posed.Range("spine bent", [&](std::size_t f) { return posed.Bone(f, "hip", "head")[axis]; });
        };
        EXPECT_GT(lean(2).second, 0.2);
        EXPECT_LT(lean(2).first, -0.05);
        EXPECT_GT(lean(0).second, 0.15);
        EXPECT_LT(lean(0).first, -0.15);
        // Walking: forwards by more than a step, each thigh swinging both ways.
        const auto walked = posed.Range("walking", [&](std::size_t f) { return posed.Place(f, "hip")[2]; });
        EXPECT_GT(walked.second - walked.first, 0.5);
        for (const char* thigh : {"lThigh", "rThigh"}) {
            const std::string shin = std::string(thigh).substr(0, 1) + "Shin";
            const auto swing = posed.Range("walking", [&](std::size_t f) { return posed.Bone(f, thigh, shin)[2]; });
            EXPECT_GT(swing.second, 0.1) << thigh;
            EXPECT_LT(swing.first, -0.1) << thigh;
        }
    }
}

// Every joint but the top of the head turns away from its parent by at
// least 10 degrees somewhere (the hips away from their rest orientation).
TEST(MotionTestClip, ExercisesEveryJoint)
{
    const Posed posed = MakePosed(0);
    const MotionClip& clip = posed.clip;
    for (std::size_t j = 0; j < posed.ours.size(); ++j) {
        if (posed.ours[j].name == "figureHair")
            continue;
        double most = 0;
        for (std::size_t f = 0; f < clip.FrameCount(); ++f) {
            Rotation own = clip.Turn(f, j);
            if (posed.ours[j].parent >= 0)
                own = Inverse(clip.Turn(f, static_cast<std::size_t>(posed.ours[j].parent))) * own;
            most = std::max(most, TurnAngle(own) * 180 / 3.14159265358979323846);
        }
        EXPECT_GE(most, 10.0) << posed.ours[j].name;
    }
}

// A skeleton without the joints the motion needs is refused, naming them.
TEST(MotionTestClip, ASkeletonWithoutTheNeededJointsIsRefused)
{
    std::vector<SkeletonJoint> skeleton = Skeleton(OurSkeleton(0));
    skeleton[15].name = "leftLeg";
    skeleton[13].name = "skull";
    EXPECT_EQ(MakeTestMotion(skeleton).problem,
              "the skeleton has no joint named lThigh, head (the test motion needs the hips, both thighs, both "
              "upper arms and the head)");
}
