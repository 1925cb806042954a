// How fast motion goes: putting a capture of 10,000 frames on our skeleton
// (a 60-joint skeleton named as the capture libraries name theirs, every
// joint turning at every frame), and the window's work at each frame of a
// playing clip on a character of about 100,000 triangles (the tests'
// character in finer voxels, bound by bone heat): the pose of the frame
// and the skinning of every vertex, then the view's repaint with the
// skinned mesh. Goals: the 10,000 frames in at most 0.5 s; a frame's
// skinning in at most 5 ms on one core; the repaint, skinning included,
// in at most 30 ms.
//
//   build-support/wine-run --arch x86_64 build/x86_64/wine-prefix build/x86_64/bin/motion_bench.exe

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CharacterBinding.h"
#include "Document.h"
#include "DocumentSkin.h"
#include "MotionRetarget.h"
#include "SubstituteHost.h"
#include "TestCharacters.h"
#include "TestMotion.h"
#include "ViewDrawing.h"
#include "ViewSetup.h"

namespace {
// The capture's frame count; the value array built below holds this many frames times the values
// per frame.
constexpr std::size_t kFrames = 10000;
constexpr int kViewPixels = 800;

// The tool's 21 joints, each with its parent (the hip is the root).
const std::pair<const char*, const char*> kHierarchy[] = {
    {"hip", nullptr},      {"abdomen", "hip"},    {"chest", "abdomen"},   {"neckDummy", "chest"}, {"lCollar", "chest"},
    {"lShldr", "lCollar"}, {"lForearm", "lShldr"}, {"lHand", "lForearm"}, {"rCollar", "chest"},   {"rShldr", "rCollar"},
    {"rForearm", "rShldr"}, {"rHand", "rForearm"}, {"neck", "neckDummy"}, {"head", "neck"},       {"figureHair", "head"},
    {"lThigh", "hip"},     {"lShin", "lThigh"},   {"lFoot", "lShin"},     {"rThigh", "hip"},      {"rShin", "rThigh"},
    {"rFoot", "rShin"},
};

// Elapsed seconds since the given point, on the monotonic steady clock, so wall-clock changes
// cannot skew a measurement.
double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The median of `rounds` runs, in seconds.
double Median(int rounds, const std::function<void()>& run)
{
    // Needs rounds of at least 1, since an empty list would be indexed below. It takes times[size
    // / 2] after sorting, so for an even count it is the upper of the two middle values; the
    // callers pass 5, 61 and 25.
    std::vector<double> times;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        run();
        times.push_back(Seconds(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A capture skeleton of 60 joints in the capture libraries' names, 10,000
// frames of every joint turning.
CapturedMotion Capture()
{
    CapturedMotion motion;
    // Finds the parent by name among the joints already added, so a parent must be added before
    // its children. Only a joint whose parent stays negative gets the three position channels;
    // every joint gets rotations in Z, X, Y order. firstValue is where the joint's values start in
    // each frame, so the root takes values 0 to 5 and the next joint starts at 6.
    auto add = [&](const std::string& name, const std::string& parent, double x, double y, double z) {
        CapturedJoint joint;
        joint.name = name;
        for (std::size_t j = 0; j < motion.joints.size(); ++j)
            if (motion.joints[j].name == parent)
                joint.parent = static_cast<int>(j);
        joint.offset = {x, y, z};
        if (joint.parent < 0)
            joint.channels = {Channel::XPosition, Channel::YPosition, Channel::ZPosition};
        joint.channels.insert(joint.channels.end(), {Channel::ZRotation, Channel::XRotation, Channel::YRotation});
        joint.firstValue = motion.valuesPerFrame;
        motion.valuesPerFrame += joint.channels.size();
        motion.joints.push_back(joint);
    };
    // Eight trunk joints, 25 per side and the two extras make 60. With 6 values on the root and 3
    // on each of the other 59, a frame has 183 values, so 10,000 frames hold 1,830,000 floats.
    add("Hips", "", 0, 95, 0);
    add("Spine", "Hips", 0, 10, 0);
    add("Spine1", "Spine", 0, 12, 0);
    add("Spine2", "Spine1", 0, 12, 0);
    add("Neck", "Spine2", 0, 16, 0);
    add("Neck1", "Neck", 0, 5, 0);
    add("Head", "Neck1", 0, 5, 0);
    add("HeadTop_End", "Head", 0, 20, 0);
    for (const std::string side : {"Left", "Right"}) {
        // The sign mirrors the x offsets, so the right side is the left reflected through x = 0.
        const double s = side == "Left" ? 1 : -1;
        add(side + "Shoulder", "Spine2", 4 * s, 14, 0);
        add(side + "Arm", side + "Shoulder", 14 * s, 0, 0);
        add(side + "ArmRoll", side + "Arm", 13 * s, 0, 0);
        add(side + "ForeArm", side + "ArmRoll", 14 * s, 0, 0);
        add(side + "ForeArmRoll", side + "ForeArm", 12 * s, 0, 0);
        add(side + "Hand", side + "ForeArmRoll", 13 * s, 0, 0);
        for (const std::string finger : {"Thumb", "Index", "Middle", "Ring", "Pinky"}) {
            add(side + "Hand" + finger + "1", side + "Hand", 4 * s, 0, 1);
            add(side + "Hand" + finger + "2", side + "Hand" + finger + "1", 3 * s, 0, 0);
            // Thumb, index, middle and ring have three segments; the pinky has two, which gives 14
            // finger joints per hand.
            if (finger != "Pinky")
                add(side + "Hand" + finger + "3", side + "Hand" + finger + "2", 2 * s, 0, 0);
        }
        add(side + "UpLeg", "Hips", 9 * s, -6, 0);
        add(side + "Leg", side + "UpLeg", 0, -42, 0);
        add(side + "Foot", side + "Leg", 0, -42, 0);
        add(side + "ToeBase", side + "Foot", 0, -6, 12);
        add(side + "Toe_End", side + "ToeBase", 0, 0, 6);
    }
    // Added after both sides, so these two take the last indices even though their parents come
    // early.
    add("Spine2Extra", "Spine2", 0, 2, -3);
    add("HeadJaw", "Head", 0, -3, 6);
    // 120 frames a second, as the line printed at 629 says.
    motion.frameSeconds = 1.0 / 120;
    motion.values.resize(kFrames * motion.valuesPerFrame);
    // Each value is 30 * sin(0.001 * f * (1 + v % 7) + v), within -30 to 30. The rate depends on v
    // % 7 and the phase on v, so every channel changes from one frame to the next. For f = 0 and v
    // = 0 the value is 0.
    for (std::size_t f = 0; f < kFrames; ++f)
        for (std::size_t v = 0; v < motion.valuesPerFrame; ++v)
            motion.values[f * motion.valuesPerFrame + v] =
                static_cast<float>(30 * std::sin(0.001 * static_cast<double>(f) * (1 + static_cast<double>(v % 7)) + static_cast<double>(v)));
    return motion;
}
}  // namespace

int main()
{
    // The tests' character in finer voxels, its joints where the tool's bones belong.
    Proportions proportions{"average", 1.75, 1.0, 1.0, false};
    proportions.voxelsTall = 242;
    const TestCharacter character = MakeCharacter(proportions);
    std::vector<SkeletonJoint> skeleton;
    // kHierarchy lists each parent before its children, so the name search finds it. The hip has a
    // null parent, which skips the search.
    for (const auto& joint : kHierarchy) {
        SkeletonJoint s;
        s.name = joint.first;
        for (std::size_t p = 0; joint.second && p < skeleton.size(); ++p)
            if (skeleton[p].name == joint.second)
                s.parent = static_cast<int>(p);
        // at() throws std::out_of_range if the test character has no joint of that name.
        const std::array<double, 3>& at = character.joints.at(joint.first);
        s.rest = {at[0], at[1], at[2]};
        skeleton.push_back(s);
    }

    const CapturedMotion capture = Capture();
    std::printf("capture: %zu joints, %zu frames at 120 a second\n", capture.joints.size(), capture.FrameCount());
    Retargeting retargeted;
    // Each of the 5 runs overwrites retargeted, so the problem printed afterwards is the last
    // run's.
    const double retarget = Median(5, [&] { retargeted = RetargetMotion(capture, skeleton, "bench"); });
    std::printf("put on our 21 joints: %.3f s (median of 5; goal: at most 0.5 s)%s\n", retarget,
                retargeted.problem.empty() ? "" : (" -- " + retargeted.problem).c_str());

    // The character bound, its skeleton in the host as the window has it.
    TriangleMesh mesh;
    for (std::size_t i = 0; i < character.positions.size(); i += 3)
        mesh.vertices.emplace_back(character.positions[i], character.positions[i + 1], character.positions[i + 2]);
    mesh.triangles = character.indices;
    std::vector<RigJoint> rig;
    for (const SkeletonJoint& joint : skeleton)
        rig.push_back({Vector3(static_cast<float>(joint.rest.x), static_cast<float>(joint.rest.y),
                               static_cast<float>(joint.rest.z)),
                       joint.parent});
    const CharacterBinding heat = BindCharacter({mesh}, rig);
    if (!heat.problem.empty())
        std::printf("binding failed: %s\n", heat.problem.c_str());
    SubstituteHost host;
    std::vector<const HostBone*> bones;
    // Bones are added in skeleton order, so bones[parent] already exists. Each local translation
    // is the joint's rest position minus its parent's rest position, or minus the origin for the
    // root. Bone ids start at 1.
    for (std::size_t j = 0; j < skeleton.size(); ++j) {
        const SkeletonJoint& joint = skeleton[j];
        // The list keeps const pointers, while AddBone takes its parent as a non-const pointer.
        HostBone* parent = joint.parent < 0 ? nullptr : const_cast<HostBone*>(bones[static_cast<std::size_t>(joint.parent)]);
        const Vector3d from = joint.parent < 0 ? Vector3d() : skeleton[static_cast<std::size_t>(joint.parent)].rest;
        Matrix4 local;
        local.SetTranslation(Vector3(static_cast<float>(joint.rest.x - from.x), static_cast<float>(joint.rest.y - from.y),
                                     static_cast<float>(joint.rest.z - from.z)));
        bones.push_back(host.document.skeleton.AddBone(joint.name, static_cast<std::int32_t>(j + 1), local, parent));
    }
    Document document;
    MeshPart part;
    part.positions = mesh.vertices;
    part.triangles = mesh.triangles;
    document.meshes.push_back(part);
    MeshBinding binding;
    binding.joints = bones;
    // Part 0 is the only mesh pushed at 663.
    binding.parts.push_back({0, heat.influences.empty() ? std::vector<VertexInfluences>() : heat.influences[0]});
    document.bindings.push_back(binding);
    TestMotionOutcome test = MakeTestMotion(skeleton);
    // Read before the clip is moved into MakeSkeletonClip, which leaves test.clip moved-from.
    const std::size_t clipFrames = test.clip.FrameCount();
    document.clip = MakeSkeletonClip(std::move(test.clip), bones);
    const DocumentSkin skin = SkinOf(document);
    std::printf("character: %zu triangles, %zu vertices, bound to 21 joints; the test motion, %zu frames\n",
                mesh.TriangleCount(), mesh.vertices.size(), clipFrames);

    // A frame as the window makes it: the pose, then every vertex skinned
    // into the list of the frame before.
    std::size_t frame = 0;
    TriangleMesh posed;
    posed.triangles = mesh.triangles;
    auto nextFrame = [&] {
        // Steps 37 frames at a time, wrapping at the clip's length, which must not be zero. For a
        // 100-frame clip the frames go 0, 37, 74, 11. frame is shared with the later loops, so
        // each continues where the one before stopped.
        frame = (frame + 37) % clipFrames;
        PoseVertices(skin, mesh.vertices, PoseAtFrame(*document.clip, frame), posed.vertices);
    };
    // This time includes PoseAtFrame. The pose alone is timed next, so the difference between the
    // two is the skinning.
    const double skinning = Median(61, nextFrame);
    BonePose alone;
    const double posing = Median(61, [&] {
        frame = (frame + 37) % clipFrames;
        alone = PoseAtFrame(*document.clip, frame);
    });
    std::printf("a frame's pose and skinning: %.2f ms, the pose alone %.3f ms (median of 61 frames; goal: at most 5 ms)\n",
                1000 * skinning, 1000 * posing);

    // Both scales are 800 * 0.9 / 1.75, about 411.4 pixels per unit, so the 1.75-unit character
    // spans 90% of the view's height. The last field is 0.85 of that, about 349.7.
    SetUpView(host.views, 0, 0, ViewFrame{kViewPixels, kViewPixels, kViewPixels * 0.9 / proportions.height, 0.0,
                                          kViewPixels * 0.9 / proportions.height * 0.85});
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kViewPixels, kViewPixels);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT area{0, 0, kViewPixels, kViewPixels};
    BonePose pose;
    ViewDrawingOptions options;
    // The options point at posed and pose, which the timed lambda refills each round before
    // DrawView reads them.
    options.meshes = &posed;
    options.pose = &pose;
    const double repaint = Median(25, [&] {
        frame = (frame + 37) % clipFrames;
        pose = PoseAtFrame(*document.clip, frame);
        PoseVertices(skin, mesh.vertices, pose, posed.vertices);
        DrawView(dc, area, host, options);
    });
    std::printf("the view's repaint at a frame, skinning included: %.2f ms (median of 25; goal: at most 30 ms)\n",
                1000 * repaint);
    // Restores the DC's original bitmap first, because the bitmap must not be deleted while it is
    // still selected into the DC.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return 0;
}
