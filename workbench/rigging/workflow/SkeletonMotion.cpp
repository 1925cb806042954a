/*
 * Turns a BVH motion, read from a file or from text, or a generated test motion into a clip on the
 * first exported skeleton that has every joint RequiredMotionJoints names. Both paths go through
 * FindTarget, which lists each skeleton's joints by name, parent and joint position. FromCapture
 * then retargets the captured motion onto those joints, and MakeSkeletonClip binds the result to
 * the same skeleton's bones in the same order. Each failure returns with problem set and no clip.
 */
#include "SkeletonMotion.h"

#include <cstdio>

#include "BvhReader.h"
#include "ExportedSkeletons.h"
#include "FilePaths.h"
#include "MotionRetarget.h"
#include "TestMotion.h"
#include "Text.h"

namespace {
// The skeleton a motion goes on, with its joints as the motion sees them.
struct Target {
    // This points into the vector given to FindTarget, so it is valid only while that vector
    // lives.
    const ExportedSkeleton* skeleton = nullptr;
    std::vector<SkeletonJoint> joints;
};

Target FindTarget(const std::vector<ExportedSkeleton>& skeletons, std::string& problem)
{
    Target target;
    // Skeletons are tried in order, and the first complete one wins even if a later one also
    // matches.
    for (const ExportedSkeleton& skeleton : skeletons) {
        std::vector<SkeletonJoint> joints;
        for (const ExportedJoint& joint : skeleton.joints) {
            const Vector3 at = joint.bone->Joint();
            joints.push_back({joint.bone->boneName, joint.parent, {at.x, at.y, at.z}});
        }
        bool complete = true;
        for (const std::string& name : RequiredMotionJoints())
            complete = complete && FindJoint(joints, name) != kNoJoint;
        if (complete) {
            target.skeleton = &skeleton;
            target.joints = std::move(joints);
            return target;
        }
    }
    // With no match, the required names are joined with ", " for the message; with no skeletons at
    // all the message asks for a fit instead.
    std::string needed;
    for (const std::string& name : RequiredMotionJoints())
        needed += (needed.empty() ? "" : ", ") + name;
    problem = skeletons.empty() ? "the document has no skeleton to move: fit one first (Rig > Fit skeleton)"
                                : "the document has no skeleton with the joints a motion moves (" + needed + ")";
    return target;
}

// The bones come in the same order as Target::joints, so index i of the retargeted clip and of
// this list name the same joint.
std::vector<const HostBone*> BonesOf(const ExportedSkeleton& skeleton)
{
    std::vector<const HostBone*> bones;
    for (const ExportedJoint& joint : skeleton.joints)
        bones.push_back(joint.bone);
    return bones;
}

MotionOutcome FromCapture(const CapturedMotion& motion, const std::string& name, const HostSkeleton& host)
{
    MotionOutcome outcome;
    // target.skeleton refers into this local vector and is used only before the function returns.
    const std::vector<ExportedSkeleton> skeletons = ExportedSkeletons(host);
    const Target target = FindTarget(skeletons, outcome.problem);
    if (!target.skeleton)
        return outcome;
    // A retargeting problem is passed on as it stands.
    Retargeting retargeted = RetargetMotion(motion, target.joints, name);
    if (!retargeted.problem.empty()) {
        outcome.problem = retargeted.problem;
        return outcome;
    }
    outcome.clip = MakeSkeletonClip(std::move(retargeted.clip), BonesOf(*target.skeleton));
    outcome.skeleton = target.skeleton->name;
    // Only a captured motion sets counterparts and scale.
    outcome.counterparts = std::move(retargeted.counterparts);
    outcome.scale = retargeted.scale;
    return outcome;
}

// The file's name without its folder and extension.
std::string ClipName(const std::wstring& path)
{
    const std::wstring file = FileNameOf(path);
    // An empty name falls back to "motion".
    const std::string name = Utf8(file.substr(0, ExtensionStart(file)));
    return name.empty() ? "motion" : name;
}
}  // namespace

MotionOutcome MotionFromFile(const std::wstring& path, const HostSkeleton& skeleton)
{
    CapturedMotion motion;
    MotionOutcome outcome;
    // A read failure leaves its reason in outcome.problem and returns before any skeleton is
    // looked at.
    if (!ReadBvhFile(path, motion, outcome.problem))
        return outcome;
    return FromCapture(motion, ClipName(path), skeleton);
}

MotionOutcome MotionFromText(const std::string& text, const std::string& name, const HostSkeleton& skeleton)
{
    CapturedMotion motion;
    MotionOutcome outcome;
    if (!ReadBvhText(text, motion, outcome.problem))
        return outcome;
    return FromCapture(motion, name, skeleton);
}

MotionOutcome TestMotionFor(const HostSkeleton& host)
{
    MotionOutcome outcome;
    const std::vector<ExportedSkeleton> skeletons = ExportedSkeletons(host);
    const Target target = FindTarget(skeletons, outcome.problem);
    if (!target.skeleton)
        return outcome;
    // Counterparts stay empty and scale stays 1 here, so MotionText prints no counterpart line.
    TestMotionOutcome made = MakeTestMotion(target.joints);
    if (!made.problem.empty()) {
        outcome.problem = made.problem;
        return outcome;
    }
    outcome.clip = MakeSkeletonClip(std::move(made.clip), BonesOf(*target.skeleton));
    outcome.skeleton = target.skeleton->name;
    return outcome;
}

std::string MotionText(const MotionOutcome& outcome)
{
    // outcome.clip is dereferenced without a check, so this is for a successful outcome only.
    const MotionClip& motion = outcome.clip->motion;
    const std::size_t frames = motion.FrameCount();
    char rate[64];
    // The rate is the reciprocal of frameSeconds, so 1/30 s a frame prints "30 a second"; the
    // duration is SecondsAt one past the last frame index.
    std::snprintf(rate, sizeof(rate), "%.4g a second (%.2f s)", 1 / motion.frameSeconds,
                  motion.SecondsAt(frames) );
    std::string text = "Motion '" + PrintableText(motion.name) + "': " + Counted(frames, "frame", "frames") + ", " +
                       rate + ", on " + outcome.skeleton + "\n";
    if (!outcome.counterparts.empty()) {
        text += "  its joints for ours:";
        // The first pair is preceded by a space and the rest by ", "; only the file's joint names
        // go through PrintableText.
        for (std::size_t i = 0; i < outcome.counterparts.size(); ++i)
            text += (i ? ", " : " ") + outcome.counterparts[i].first + " <- " +
                    PrintableText(outcome.counterparts[i].second);
        text += "\n";
    }
    return text;
}
