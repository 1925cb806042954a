/*
 * Retargets a captured motion onto our skeleton. A Retargeter first matches our joints to capture
 * joints: by name through CaptureJointCounterpart, then by place for the upper arms, the neck's
 * base and unnamed spine joints, and finally drops matches that break the capture's hierarchy.
 * From the two rest poses it then derives a whole-body facing turn, a per-joint alignment turn and
 * a scale from the hips' heights. MakeFrames turns each frame's capture rotations into our joints'
 * rotations, and the hips' travel into scaled root shifts. m_source, then m_aim and m_alignment,
 * then m_scale are filled in that order, and each step reads the ones before it.
 */
#include "MotionRetarget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "CaptureJointNames.h"

namespace {
// Our spine and neck from the hips up; the ones between two with a
// counterpart by name are placed by where they sit.
const char* const kChain[] = {"hip", "abdomen", "chest", "neckDummy", "neck", "head"};

bool Above(const CapturedMotion& motion, int ancestor, int joint)
{
    // The walk starts at `joint` itself, so a joint counts as above itself. It ends at a parent
    // below 0.
    for (int j = joint; j >= 0; j = motion.joints[static_cast<std::size_t>(j)].parent)
        if (j == ancestor)
            return true;
    return false;
}

// The capture joints strictly between `from` and its descendant `to`, from `from` down.
std::vector<int> Between(const CapturedMotion& motion, int from, int to)
{
    // Built from `to`'s parent upward, each joint inserted at the front so the list runs downward.
    // When `from` is not an ancestor, the walk runs to the root, so callers check Above first.
    std::vector<int> path;
    for (int j = motion.joints[static_cast<std::size_t>(to)].parent; j >= 0 && j != from;
         j = motion.joints[static_cast<std::size_t>(j)].parent)
        path.insert(path.begin(), j);
    return path;
}

// Share of the way along a chain of points (the first 0, the last 1), for each point.
std::vector<double> Shares(const std::vector<Vector3d>& points)
{
    // Cumulative lengths divided by the total length: points at 0, 3 and 4 along a line give 0,
    // 0.75 and 1. If every point is the same, every share is 0.
    std::vector<double> along(points.size(), 0);
    for (std::size_t i = 1; i < points.size(); ++i)
        along[i] = along[i - 1] + Length(points[i] - points[i - 1]);
    // along.back() is divided last, so it still holds the total while the other entries are
    // scaled.
    for (double& a : along)
        a = along.back() > 0 ? a / along.back() : 0;
    return along;
}

// A number for a message: its shortest form with six significant digits.
std::string ShortNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

class Retargeter {
public:
    // Every joint starts with no counterpart. The capture's world transforms computed with no
    // frame fill m_restTurns and m_restPlaces, which SourceRest and MakeFrames read as the
    // capture's rest pose.
    Retargeter(const CapturedMotion& motion, const std::vector<SkeletonJoint>& skeleton)
        : m_motion(motion), m_skeleton(skeleton), m_source(skeleton.size(), kNoJoint)
    {
        for (std::size_t j = 0; j < skeleton.size(); ++j)
            m_ours[skeleton[j].name] = static_cast<int>(j);
        WorldTransforms(motion, nullptr, m_restTurns, m_restPlaces);
    }

    Retargeting Run(const std::string& clipName)
    {
        Retargeting result;
        // Counterparts must exist before AlignRestPoses reads them. If either step reports a
        // problem, the result carries no clip.
        result.problem = FindCounterparts();
        if (result.problem.empty())
            result.problem = AlignRestPoses();
        if (!result.problem.empty())
            return result;
        // Counterparts are listed in our skeleton's joint order.
        for (std::size_t j = 0; j < m_skeleton.size(); ++j)
            if (m_source[j] != kNoJoint)
                result.counterparts.push_back(
                    {m_skeleton[j].name, m_motion.joints[static_cast<std::size_t>(m_source[j])].name});
        result.scale = m_scale;
        MotionClip& clip = result.clip;
        clip.name = clipName;
        clip.frameSeconds = m_motion.frameSeconds;
        for (const SkeletonJoint& joint : m_skeleton)
            clip.joints.push_back(joint.name);
        MakeFrames(clip);
        // A file whose hips stand a hair above its feet and travel far
        // would throw ours beyond anything drawn or saved.
        const double size = Length(Rest(Ours("head")) - Rest(0));
        // The test is written as !(a <= b), so a NaN shift also fails. The clip is then emptied,
        // so that only the problem reaches the caller.
        for (const Vector3d& shift : clip.rootShifts)
            if (!(Length(shift) <= kFarthestHipTravel * size)) {
                result.problem = "the motion's hips travel more than " +
                                 std::to_string(static_cast<long long>(kFarthestHipTravel)) +
                                 " times our skeleton's height from where they start, scaled to it (by " +
                                 ShortNumber(m_scale) + ")";
                result.clip = MotionClip();
                return result;
            }
        return result;
    }

private:
    int Ours(const std::string& name) const
    {
        const auto found = m_ours.find(name);
        return found == m_ours.end() ? kNoJoint : found->second;
    }
    int SourceOf(const char* name) const
    {
        const int ours = Ours(name);
        return ours == kNoJoint ? kNoJoint : m_source[static_cast<std::size_t>(ours)];
    }
    Vector3d Rest(int ours) const { return m_skeleton[static_cast<std::size_t>(ours)].rest; }
    Vector3d SourceRest(int source) const { return m_restPlaces[static_cast<std::size_t>(source)]; }

    std::string FindCounterparts()
    {
        // Later steps treat index 0 as our root: Rest(0), m_aim[0] and m_source[0] as the capture
        // hips.
        if (m_skeleton.empty() || m_skeleton[0].parent != -1)
            return "the skeleton has no root joint";
        std::vector<int> necks;
        for (std::size_t s = 0; s < m_motion.joints.size(); ++s) {
            const std::string& name = m_motion.joints[s].name;
            if (name.empty())
                continue;  // an end site
            const std::string ours = CaptureJointCounterpart(name);
            // Capture joints that map to our neck are held back for PlaceChain, which chooses
            // among them by place. For every other name, the first capture joint that maps to one
            // of ours keeps it.
            if (ours == "neck") {
                necks.push_back(static_cast<int>(s));
                continue;
            }
            const int j = Ours(ours);
            if (j != kNoJoint && m_source[static_cast<std::size_t>(j)] == kNoJoint)
                m_source[static_cast<std::size_t>(j)] = static_cast<int>(s);
        }
        // Order matters here: the upper arms are renamed before the chain is placed, and
        // DropMisleadingCounterparts runs last so that it checks every match, whether made by name
        // or by place.
        UpperArmsNamedByPlace();
        PlaceChain(necks);
        DropMisleadingCounterparts();

        std::string skeletonLacks, motionLacks;
        for (const std::string& name : RequiredMotionJoints()) {
            const int j = Ours(name);
            if (j == kNoJoint)
                skeletonLacks += (skeletonLacks.empty() ? "" : ", ") + name;
            else if (m_source[static_cast<std::size_t>(j)] == kNoJoint)
                motionLacks += (motionLacks.empty() ? "" : ", ") + name;
        }
        const std::string needs = " (a motion needs the hips, both thighs, both upper arms and the head)";
        // A joint missing from our skeleton is reported before one missing from the motion.
        if (!skeletonLacks.empty())
            return "the skeleton has no joint named " + skeletonLacks + needs;
        if (!motionLacks.empty())
            return "no joint of the motion stands for " + motionLacks + needs;
        return "";
    }

    // A "shoulder" whose next joint down the arm is a forearm turns the upper arm.
    void UpperArmsNamedByPlace()
    {
        for (const char* side : {"l", "r"}) {
            const int collar = Ours(std::string(side) + "Collar"), shoulder = Ours(std::string(side) + "Shldr"),
                      forearm = Ours(std::string(side) + "Forearm");
            if (collar == kNoJoint || shoulder == kNoJoint || forearm == kNoJoint)
                continue;
            int& collarSource = m_source[static_cast<std::size_t>(collar)];
            int& shoulderSource = m_source[static_cast<std::size_t>(shoulder)];
            const int forearmSource = m_source[static_cast<std::size_t>(forearm)];
            // Applies when the capture joint matched to our collar is an ancestor of the one
            // matched to our forearm and nothing matched our shoulder. That joint then moves to
            // our Shldr, and our Collar is left unmatched.
            if (collarSource != kNoJoint && shoulderSource == kNoJoint && forearmSource != kNoJoint &&
                Above(m_motion, collarSource, forearmSource)) {
                shoulderSource = collarSource;
                collarSource = kNoJoint;
            }
        }
    }

    // The neck's base, then the joints of the spine and the neck that no name placed.
    void PlaceChain(const std::vector<int>& necks)
    {
        const int hips = SourceOf("hip"), head = SourceOf("head");
        // The chain is placed only when the capture's head hangs below its hips. `path` then holds
        // the capture joints strictly between them.
        if (hips == kNoJoint || head == kNoJoint || !Above(m_motion, hips, head))
            return;
        const std::vector<int> path = Between(m_motion, hips, head);
        const int neckDummy = Ours("neckDummy");
        // Of the capture's neck-named joints, the first one on that path, counting from the hips,
        // becomes our neckDummy unless a name already placed it.
        if (neckDummy != kNoJoint && m_source[static_cast<std::size_t>(neckDummy)] == kNoJoint)
            for (int s : path)
                if (std::find(necks.begin(), necks.end(), s) != necks.end()) {
                    m_source[static_cast<std::size_t>(neckDummy)] = s;
                    break;
                }
        // Our chain as the skeleton has it, each with its counterpart or none.
        std::vector<int> chain;
        for (const char* name : kChain)
            if (Ours(name) != kNoJoint)
                chain.push_back(Ours(name));
        // `from` advances to each later chain joint that has a counterpart, and the unmatched ones
        // in between are filled. If hip and chest are matched but abdomen is not, PlaceBetween
        // runs over chain positions 0 to 2.
        std::size_t from = 0;
        for (std::size_t to = 1; to < chain.size(); ++to) {
            if (m_source[static_cast<std::size_t>(chain[to])] == kNoJoint)
                continue;
            PlaceBetween(chain, from, to, path);
            from = to;
        }
    }

    // Our chain's joints strictly between chain[from] and chain[to] (which
    // have counterparts) to the capture's unplaced joints between theirs,
    // each capture joint to the one of ours nearest its share of the way.
    void PlaceBetween(const std::vector<int>& chain, std::size_t from, std::size_t to, const std::vector<int>& path)
    {
        // Neighbouring chain joints leave nothing to place between them.
        if (to - from < 2)
            return;
        const int sourceFrom = m_source[static_cast<std::size_t>(chain[from])];
        const int sourceTo = m_source[static_cast<std::size_t>(chain[to])];
        // If the two counterparts are out of order in the capture, the gap stays unfilled.
        if (!Above(m_motion, sourceFrom, sourceTo))
            return;
        std::vector<int> candidates;
        std::vector<Vector3d> theirs = {SourceRest(sourceFrom)};
        // A capture joint is a candidate only if it has no counterpart yet and lies on the
        // hips-to-head path, so joints branching off toward the arms are never used.
        for (int s : Between(m_motion, sourceFrom, sourceTo))
            if (std::find(m_source.begin(), m_source.end(), s) == m_source.end() &&
                std::find(path.begin(), path.end(), s) != path.end()) {
                candidates.push_back(s);
                theirs.push_back(SourceRest(s));
            }
        theirs.push_back(SourceRest(sourceTo));
        std::vector<Vector3d> ours;
        for (std::size_t i = from; i <= to; ++i)
            ours.push_back(Rest(chain[i]));
        const std::vector<double> theirShares = Shares(theirs), ourShares = Shares(ours);
        // Each candidate claims the nearest of ours; the nearest claim wins.
        std::vector<double> best(ours.size(), 2.0);
        // `best` starts at 2, more than any gap between shares in 0..1, so the first claim on a
        // slot always lands. Only the inner slots can be claimed, because the two ends are the
        // matched joints.
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            std::size_t nearest = 0;
            for (std::size_t i = 1; i + 1 < ours.size(); ++i)
                if (nearest == 0 || std::fabs(ourShares[i] - theirShares[c + 1]) <
                                        std::fabs(ourShares[nearest] - theirShares[c + 1]))
                    nearest = i;
            // With our shares 0, 0.5 and 1 and theirs 0, 0.3, 0.6 and 1, both candidates claim the
            // middle slot, at gaps of 0.2 and 0.1. The second is nearer and replaces the first.
            const double distance = std::fabs(ourShares[nearest] - theirShares[c + 1]);
            if (distance < best[nearest]) {
                best[nearest] = distance;
                m_source[static_cast<std::size_t>(chain[from + nearest])] = candidates[c];
            }
        }
    }

    // A counterpart must hang below the counterpart of our nearest joint above with one.
    void DropMisleadingCounterparts()
    {
        // Index 0 is skipped because the root has nothing above it. The walk climbs our parents to
        // the nearest one with a counterpart. If that counterpart is not above this joint's
        // counterpart in the capture, this match is dropped.
        for (std::size_t j = 1; j < m_skeleton.size(); ++j) {
            if (m_source[j] == kNoJoint)
                continue;
            int above = m_skeleton[j].parent;
            while (above != kNoJoint && m_source[static_cast<std::size_t>(above)] == kNoJoint)
                above = m_skeleton[static_cast<std::size_t>(above)].parent;
            if (above != kNoJoint && !Above(m_motion, m_source[static_cast<std::size_t>(above)], m_source[j]))
                m_source[j] = kNoJoint;
        }
    }

    // The first joint with a counterpart down the joint's chain: through the
    // child most in line with the joint's own bone (the root's: towards the head).
    int AimOf(int joint) const
    {
        // Each step follows StraightestChild toward our head's rest position. The walk stops at
        // the first joint with a counterpart, or returns kNoJoint when the chain ends.
        const Vector3d head = Rest(Ours("head"));
        for (int at = StraightestChild(m_skeleton, joint, head); at != kNoJoint;
             at = StraightestChild(m_skeleton, at, head))
            if (m_source[static_cast<std::size_t>(at)] != kNoJoint)
                return at;
        return kNoJoint;
    }

    std::string AlignRestPoses()
    {
        const int hips = SourceOf("hip"), root = 0;
        m_aim.assign(m_skeleton.size(), kNoJoint);
        for (std::size_t j = 0; j < m_skeleton.size(); ++j)
            if (m_source[j] != kNoJoint)
                m_aim[j] = AimOf(static_cast<int>(j));
        // The whole capture turned to face as ours does: up and left.
        const int up = m_aim[0] != kNoJoint ? m_aim[0] : Ours("head");
        // Up is taken from our root toward the root's aim, or toward the head when the root has
        // none. The capture's up runs from its hips toward the same joint's counterpart.
        const Vector3d ourUp = Normalized(Rest(up) - Rest(root));
        const Vector3d theirUp = Normalized(SourceRest(m_source[static_cast<std::size_t>(up)]) - SourceRest(hips));
        const Vector3d ourLeft = Rest(Ours("lThigh")) - Rest(Ours("rThigh"));
        const Vector3d theirLeft = SourceRest(SourceOf("lThigh")) - SourceRest(SourceOf("rThigh"));
        if (Length(ourUp) == 0 || Length(theirUp) == 0)
            return "the motion's skeleton or ours has its head on its hips: no way up to match";
        // Our facing times the inverse of theirs carries the capture's left, up and front onto
        // ours.
        m_facing = Facing(ourUp, ourLeft) * Inverse(Facing(theirUp, theirLeft));

        m_alignment.assign(m_skeleton.size(), m_facing);
        m_ourAims.assign(m_skeleton.size(), Vector3d());
        // Each joint starts from its parent's alignment, so unmatched or aimless joints inherit
        // it. This reads a finished value only if parents precede children in the skeleton. A
        // matched joint with an aim adds the swing that lays its faced capture bone along our
        // bone.
        for (std::size_t j = 1; j < m_skeleton.size(); ++j) {
            const int parent = m_skeleton[j].parent;
            m_alignment[j] = m_alignment[static_cast<std::size_t>(parent)];
            if (m_source[j] == kNoJoint || m_aim[j] == kNoJoint)
                continue;
            const Vector3d ours = Normalized(Rest(m_aim[j]) - Rest(static_cast<int>(j)));
            const Vector3d theirs = Normalized(SourceRest(m_source[static_cast<std::size_t>(m_aim[j])]) - SourceRest(m_source[j]));
            // A bone of zero length on either side gives no direction, so the joint keeps its
            // parent's alignment and gets no aim correction.
            if (Length(ours) == 0 || Length(theirs) == 0) {
                m_aim[j] = kNoJoint;
                continue;
            }
            m_ourAims[j] = ours;
            m_alignment[j] = TurnBetween(Rotate(m_facing, theirs), ours) * m_facing;
        }
        m_aim[0] = kNoJoint;  // the hips turn as the capture's do, without a swing

        // The hips' heights: above the feet, the shins, or the head's distance.
        m_scale = 0;
        // The scale is the hips' height above the midpoint of both feet, measured along each
        // skeleton's own up. The shins are used if the feet give no positive height for either
        // skeleton. Hips 1.0 above our feet and 90 above theirs give a scale of 1/90.
        for (const char* low : {"Foot", "Shin"}) {
            const int left = Ours(std::string("l") + low), right = Ours(std::string("r") + low);
            if (left == kNoJoint || right == kNoJoint || m_source[static_cast<std::size_t>(left)] == kNoJoint ||
                m_source[static_cast<std::size_t>(right)] == kNoJoint)
                continue;
            const Vector3d ourLow = 0.5 * (Rest(left) + Rest(right));
            const Vector3d theirLow = 0.5 * (SourceRest(m_source[static_cast<std::size_t>(left)]) +
                                             SourceRest(m_source[static_cast<std::size_t>(right)]));
            const double ours = Dot(Rest(root) - ourLow, ourUp), theirs = Dot(SourceRest(hips) - theirLow, theirUp);
            if (ours > 0 && theirs > 0) {
                m_scale = ours / theirs;
                break;
            }
        }
        // With neither pair usable, the scale is the ratio of the hips-to-head distances.
        if (m_scale == 0) {
            const double ours = Length(Rest(Ours("head")) - Rest(root));
            const double theirs = Length(SourceRest(SourceOf("head")) - SourceRest(hips));
            m_scale = ours / theirs;
        }
        return "";
    }

    // The turn from the world's axes to a skeleton's own: its left, its up
    // and its front as x, y and z.
    static Rotation Facing(const Vector3d& up, const Vector3d& left)
    {
        // The part of `left` along `up` is removed so that side is at right angles to up. If left
        // is parallel to up, only a swing from world y onto up remains. front is side × up, and
        // the three become the matrix's columns.
        const Vector3d side = Normalized(left - Dot(left, up) * up);
        if (Length(side) == 0)
            return TurnBetween({0, 1, 0}, up);
        const Vector3d front = Cross(side, up);
        const double m[3][3] = {{side.x, up.x, front.x}, {side.y, up.y, front.y}, {side.z, up.z, front.z}};
        return FromMatrix(m);
    }

    void MakeFrames(MotionClip& clip) const
    {
        // `turns` is laid out frame by frame, with one entry per joint of ours in each frame.
        const std::size_t frames = m_motion.FrameCount(), joints = m_skeleton.size();
        clip.turns.resize(frames * joints);
        clip.rootShifts.resize(frames);
        std::vector<Rotation> undoRest(m_motion.joints.size());
        for (std::size_t s = 0; s < undoRest.size(); ++s)
            undoRest[s] = Inverse(m_restTurns[s]);
        std::vector<Rotation> undoAlignment(joints);
        for (std::size_t j = 0; j < joints; ++j)
            undoAlignment[j] = Inverse(m_alignment[j]);
        // Our joint 0's counterpart is read as the capture hips, whose travel becomes the root
        // shift.
        const std::size_t hips = static_cast<std::size_t>(m_source[0]);
        std::vector<Rotation> turns;
        std::vector<Vector3d> places;
        Vector3d firstHips;
        for (std::size_t f = 0; f < frames; ++f) {
            WorldTransforms(m_motion, m_motion.Frame(f), turns, places);
            if (f == 0)
                firstHips = places[hips];
            Rotation* out = &clip.turns[f * joints];
            for (std::size_t j = 0; j < joints; ++j) {
                const int source = m_source[j];
                if (source == kNoJoint) {
                    // An unmatched joint copies its parent's turn for this frame and rides rigidly
                    // with it, so the parent must already be filled.
                    out[j] = out[static_cast<std::size_t>(m_skeleton[j].parent)];
                    continue;
                }
                const std::size_t s = static_cast<std::size_t>(source);
                // Undoing the rest turn leaves the capture joint's turn away from its rest pose.
                // Conjugating by the alignment re-expresses that turn in our joint's frame.
                Rotation turn = m_alignment[j] * (turns[s] * undoRest[s]) * undoAlignment[j];
                // The aim correction swings our rest bone, as turned, onto the direction from this
                // capture joint to its aim's counterpart in this frame. This keeps limbs pointing
                // where the capture's do even when the rest poses differ.
                if (m_aim[j] != kNoJoint) {
                    const Vector3d now = Rotate(turn, m_ourAims[j]);
                    const Vector3d wanted = Normalized(
                        Rotate(m_alignment[j], places[static_cast<std::size_t>(m_source[static_cast<std::size_t>(m_aim[j])])] - places[s]));
                    if (Length(wanted) > 0)
                        turn = TurnBetween(now, wanted) * turn;
                }
                out[j] = Normalized(turn);
            }
            // The hips' travel since frame 0 is faced and scaled. A capture hip that moves 90
            // units, with a scale of 1/90, moves our root by 1 unit.
            clip.rootShifts[f] = m_scale * Rotate(m_facing, places[hips] - firstHips);
        }
    }

    const CapturedMotion& m_motion;
    const std::vector<SkeletonJoint>& m_skeleton;
    std::map<std::string, int> m_ours;
    std::vector<int> m_source;  // each of our joints' counterpart, or kNoJoint
    std::vector<Rotation> m_restTurns;
    std::vector<Vector3d> m_restPlaces;
    std::vector<int> m_aim;             // the joint our joint's bone points to, or kNoJoint
    std::vector<Vector3d> m_ourAims;    // that bone's direction at rest
    Rotation m_facing;                  // the capture's world turned to face as ours
    std::vector<Rotation> m_alignment;  // each joint's rest alignment
    double m_scale = 0;
};
}  // namespace

// FindCounterparts requires these joints both in our skeleton and matched in the motion.
const std::vector<std::string>& RequiredMotionJoints()
{
    static const std::vector<std::string> names = {"hip", "lThigh", "rThigh", "lShldr", "rShldr", "head"};
    return names;
}

Retargeting RetargetMotion(const CapturedMotion& motion, const std::vector<SkeletonJoint>& skeleton,
                           const std::string& clipName)
{
    // A Retargeter serves a single call, and it holds references to `motion` and `skeleton` only
    // while that call lasts.
    return Retargeter(motion, skeleton).Run(clipName);
}
