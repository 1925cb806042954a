// Motion through the workbench: a shared character fitted and bound by the
// workbench, a capture put on its skeleton, saved as an animated GLB and
// read back by the tests' own glTF reader and skinning; the skeleton's BVH
// file with its motion; and batch runs with --motion, good files and bad.

#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "DocumentReader.h"
#include "DocumentSkeletons.h"
#include "DocumentSkin.h"
#include "BvhWriter.h"
#include "ExportReaders.h"
#include "ExportedSkeletons.h"
#include "GltfWriter.h"
#include "MotionFixtures.h"
#include "SharedCharacters.h"
#include "SkeletonMotion.h"
#include "SubstituteHost.h"
#include "SvgDocument.h"
#include "TestSkinning.h"
#include "Text.h"
#include "WorkbenchRun.h"

namespace {
// Two skinnings of the same frame agree to the precision of the floats
// the file holds, as a share of the character's height.
constexpr double kSkinTolerance = 2e-5;

// A capture in the capture libraries' names, shaped like a figure of ours,
// every joint turning frame by frame (`frames` of them, from the rest pose),
// 25 frames a second.
Capture Walk(std::size_t frames)
{
    Capture capture = CaptureLike(OurSkeleton(0), 1.0);
    capture.frameSeconds = 0.04;
    capture.frames.clear();
    for (std::size_t f = 0; f < frames; ++f) {
        CaptureFrame frame = capture.RestFrame();
        const double t = static_cast<double>(f) / static_cast<double>(frames);
        for (std::size_t j = 0; j < capture.joints.size(); ++j)
            for (int axis = 0; axis < 3; ++axis)
                frame.angles[j][static_cast<std::size_t>(axis)] =
                    30 * t * std::sin(1.7 * static_cast<double>(j) + 2.3 * axis + 6.0 * t);
        frame.rootPosition = {0.1 * std::sin(6 * t), 0.05 * t, 0.8 * t};
        capture.frames.push_back(frame);
    }
    return capture;
}


Matrix Local(const ReadGltf::NodeTrs& trs)
{
    const auto& [x, y, z, w] = trs.rotation;
    Matrix m{};
    const double r[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                            {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                            {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = r[i][j] * trs.scale[static_cast<std::size_t>(j)];
        m[i][3] = trs.translation[static_cast<std::size_t>(i)];
    }
    m[3][3] = 1;
    return m;
}

// The nodes' world matrices with the animation's values at key `key`
// (glTF's rules: a channel's value replaces the node's own translation or
// rotation).
std::vector<Matrix> AnimatedGlobals(const ReadGltf& gltf, const ReadGltf::Animation& animation, std::size_t key)
{
    std::vector<ReadGltf::NodeTrs> trs = gltf.trs;
    for (const auto& channel : animation.channels) {
        const std::size_t width = channel.path == "rotation" ? 4 : 3;
        for (std::size_t k = 0; k < width; ++k) {
            const double value = channel.values.at(key * width + k);
            if (channel.path == "rotation")
                trs[channel.node].rotation[k] = value;
            else
                trs[channel.node].translation[k] = value;
        }
    }
    std::vector<Matrix> globals(trs.size());
    for (std::size_t i = 0; i < trs.size(); ++i) {
        globals[i] = Local(trs[i]);
        for (int p = trs[i].parent; p >= 0; p = trs[static_cast<std::size_t>(p)].parent)
            globals[i] = Times(Local(trs[static_cast<std::size_t>(p)]), globals[i]);
    }
    return globals;
}

// The tests' own skinning (TestSkinning.h) with the joints' world matrices
// by node.
std::vector<Point3> Skinned(const ReadGltf& gltf, const ReadGltf::MeshNode& mesh, const std::vector<Matrix>& globals)
{
    std::map<std::string, Matrix> worlds;
    for (std::size_t node = 0; node < gltf.nodes.size() && node < globals.size(); ++node)
        worlds[gltf.nodes[node].name] = globals[node];
    return Skinned(gltf, mesh, worlds);
}

struct Rigged {
    Document document;
    SubstituteHost host;
    double height = 0;
};

// The shared character fitted and bound by the workbench, saved and opened again.
void RigSharedCharacter(const std::string& name, const std::wstring& folder, Rigged& rigged)
{
    const SharedCharacter character = LoadSharedCharacter(name);
    rigged.height = character.height;
    const std::wstring bound = folder + L"\\bound.glb";
    const WorkbenchRun run = RunWorkbench({L"--open", character.glbPath, L"--fit", L"--bind", L"--glb", bound});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    std::string reason;
    ASSERT_TRUE(ReadDocumentFile(bound, rigged.document, reason)) << reason;
    CreateSkeletons(rigged.document, rigged.host);
}

std::wstring Folder(const wchar_t* name)
{
    const std::wstring folder = TestProgramDirectory() + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}
}  // namespace

// The saved animated GLB holds the motion as the workbench plays it: the
// tests' own skinning of the file at three frames lands every vertex where
// the workbench's skinning (the window's) puts it. The files stay beside
// the workbench (motion/animated.glb) for the glTF validator's test.
TEST(MotionSaved, TheAnimatedFileSkinsAsTheWorkbenchDoes)
{
    const std::wstring folder = Folder(L"motion");
    Rigged rigged;
    RigSharedCharacter("cesium_man", folder, rigged);
    ASSERT_FALSE(HasFatalFailure());
    Document& document = rigged.document;
    const MotionOutcome motion = MotionFromText(Walk(16).Bvh(), "walk", rigged.host.document.skeleton);
    ASSERT_EQ(motion.problem, "");
    document.clip = motion.clip;
    const std::vector<ExportedSkeleton> skeletons = ExportedSkeletons(rigged.host.document.skeleton);
    WrittenDocument glb = WriteGltf(document, skeletons, DocumentFormat::Glb, folder + L"\\animated.glb");
    ASSERT_EQ(glb.refusal, "");
    WriteText(folder + L"\\animated.glb", glb.bytes);

    GlbLayout layout;
    const ReadGltf saved = ReadGlbBytes(glb.bytes, &layout);
    ASSERT_EQ(saved.animations.size(), 1u);
    const ReadGltf::Animation& animation = saved.animations[0];
    EXPECT_EQ(animation.name, "walk");
    // The hips' translation and every joint's rotation, linear, at the clip's times.
    ASSERT_EQ(animation.channels.size(), 22u);
    EXPECT_EQ(animation.channels[0].path, "translation");
    EXPECT_EQ(saved.nodes[animation.channels[0].node].name, "hip");
    for (std::size_t c = 0; c < animation.channels.size(); ++c) {
        EXPECT_EQ(animation.channels[c].interpolation, "LINEAR");
        EXPECT_EQ(animation.channels[c].path, c == 0 ? "translation" : "rotation");
        ASSERT_EQ(animation.channels[c].times.size(), 16u);
        for (std::size_t f = 0; f < 16; ++f)
            EXPECT_EQ(animation.channels[c].times[f], static_cast<float>(f * 0.04));
    }

    const DocumentSkin skin = SkinOf(document);
    const std::vector<Vector3> rest = document.Triangles().vertices;
    ASSERT_EQ(saved.meshNodes.size(), 1u);
    for (std::size_t frame : {3u, 8u, 15u}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::vector<Vector3> workbench = PosedVertices(skin, rest, PoseAtFrame(*document.clip, frame));
        const std::vector<Point3> own = Skinned(saved, saved.meshNodes[0], AnimatedGlobals(saved, animation, frame));
        ASSERT_EQ(own.size(), workbench.size());
        double worst = 0, moved = 0;
        for (std::size_t v = 0; v < own.size(); ++v) {
            const Point3 w = {workbench[v].x, workbench[v].y, workbench[v].z};
            worst = std::max(worst, LengthOf({own[v][0] - w[0], own[v][1] - w[1], own[v][2] - w[2]}));
            moved = std::max(moved, LengthOf({w[0] - rest[v].x, w[1] - rest[v].y, w[2] - rest[v].z}));
        }
        EXPECT_LT(worst, kSkinTolerance * rigged.height);
        EXPECT_GT(moved, 0.05 * rigged.height) << "the frame moves the mesh";
    }

    // The skeleton's BVH file holds the motion: read back onto the same
    // skeleton, every joint lands where the clip put it at every frame.
    const std::string bvh = BvhDocument(skeletons[0], document.clip.get());
    const MotionOutcome again = MotionFromText(bvh, "again", rigged.host.document.skeleton);
    ASSERT_EQ(again.problem, "");
    ASSERT_EQ(again.clip->motion.FrameCount(), 16u);
    EXPECT_EQ(again.clip->motion.frameSeconds, 0.04);
    double worst = 0;
    for (std::size_t f = 0; f < 16; ++f) {
        const BonePose saidPose = PoseAtFrame(*document.clip, f), readPose = PoseAtFrame(*again.clip, f);
        for (const ExportedJoint& joint : skeletons[0].joints) {
            const Vector3 a = PosedJoint(*joint.bone, saidPose), b = PosedJoint(*joint.bone, readPose);
            worst = std::max(worst, LengthOf({a.x - b.x, a.y - b.y, 0.0 + a.z - b.z}));
        }
    }
    EXPECT_LT(worst, kSkinTolerance * rigged.height);
}

// A motion put on the built-in gesture's skeleton in a batch run: the run
// says which of the file's joints moves which of ours, the picture shows
// the frame asked for, and the GLB and BVH files carry the motion.
TEST(MotionBatch, AMotionIsPutOnTheSkeletonAndSaved)
{
    CaseFolder folder(L"motion-batch");
    Capture capture = Walk(21);
    capture.frames[10] = capture.RestFrame();
    capture.frames[10].angles[static_cast<std::size_t>(capture.Index("LeftArm"))] = {0, 0, 90};
    WriteText(folder / L"walk.bvh", capture.Bvh());
    const WorkbenchRun run = RunWorkbench({L"--motion", folder / L"walk.bvh", L"--svg", folder / L"frame.svg", L"--frame",
                                           L"10", L"--glb", folder / L"walk.glb", L"--bvh", folder / L"walk.bvh.bvh"});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    EXPECT_TRUE(HasLine(run.out, "Motion 'walk': 21 frames, 25 a second (0.84 s), on Skeleton 1")) << run.out;
    // Our joints depth first from the hip, as the skeleton holds them.
    EXPECT_TRUE(HasLine(run.out,
                        "  its joints for ours: hip <- Hips, abdomen <- Spine, chest <- Spine2, neckDummy <- Neck, "
                        "neck <- Neck1, head <- Head, figureHair <- HeadTop_End, lCollar <- LeftShoulder, "
                        "lShldr <- LeftArm, lForearm <- LeftForeArm, lHand <- LeftHand, rCollar <- RightShoulder, "
                        "rShldr <- RightArm, rForearm <- RightForeArm, rHand <- RightHand, lThigh <- LeftUpLeg, "
                        "lShin <- LeftLeg, lFoot <- LeftFoot, rThigh <- RightUpLeg, rShin <- RightLeg, rFoot <- RightFoot"))
        << run.out;
    EXPECT_TRUE(HasLine(run.out, "GLB: " + Utf8(folder / L"walk.glb") + " (1 skeleton, 21 joints, the motion 'walk' in 21 frames)"));

    GlbLayout layout;
    const ReadGltf saved = ReadGlbBytes(ReadFileText(folder / L"walk.glb"), &layout);
    ASSERT_EQ(saved.animations.size(), 1u);
    EXPECT_EQ(saved.animations[0].name, "walk");
    const std::string bvh = ReadFileText(folder / L"walk.bvh.bvh");
    EXPECT_NE(bvh.find("MOTION\nFrames: 21\nFrame Time: 0.04\n"), std::string::npos);
    EXPECT_EQ(Lines(bvh.substr(bvh.find("Frame Time:"))).size(), 22u);

    // The picture at frame 10: the left arm raised, the caption saying which frame.
    ComScope com;
    SvgDocument svg;
    std::string error;
    ASSERT_TRUE(LoadSvg(ReadFileText(folder / L"frame.svg"), &svg, &error)) << error;
    EXPECT_NE(svg.Caption().find("Frame 10 of 21 (0.40 s) of the motion 'walk'."), std::string::npos) << svg.Caption();
    // The built-in gesture's upper arm is 2.5 units long (a quarter of the box's width of 10).
    const SvgPanel& front = svg.panels.at(0);
    double shoulder[2] = {0, 0}, elbow[2] = {0, 0};
    for (const SvgElement& element : front.elements)
        if (element.Class() == "joint") {
            double* at = element.attributes.at("data-bone") == "lShldr"     ? shoulder
                         : element.attributes.at("data-bone") == "lForearm" ? elbow
                                                                            : nullptr;
            if (at)
                at[0] = element.Number("cx"), at[1] = element.Number("cy");
        }
    const double scale = front.group.Number("data-scale");
    EXPECT_NEAR(elbow[0], shoulder[0], 0.02) << "the left upper arm stands straight up";
    EXPECT_NEAR(shoulder[1] - elbow[1], 2.5 * scale, 0.02) << "the elbow above the shoulder (screen y grows downwards)";
}

// Bad motion files are each refused with their message, and no file is written.
TEST(MotionBatch, BadMotionFilesAreRefusedAndNothingIsWritten)
{
    CaseFolder folder(L"motion-refused");
    const std::string good = Walk(3).Bvh();
    Capture noThigh = Walk(3);
    noThigh.joints[static_cast<std::size_t>(noThigh.Index("LeftUpLeg"))].name = "LeftLegUpperPart";
    const std::size_t frames = good.find("Frames: 3");
    const std::size_t motion = good.find("MOTION");

    // The last frame's first value made "nan"; the last frame left out.
    const std::size_t lastLine = good.rfind('\n', good.size() - 2) + 1;
    std::string nan = good;
    nan.replace(lastLine, good.find(' ', lastLine) - lastLine, "nan");
    const struct {
        const wchar_t* file;
        std::string text;
        std::string problem;
    } cases[] = {
        {L"truncated.bvh", good.substr(0, lastLine), "the file ends after 2 frames of the 3 frames it announces: it is cut short"},
        {L"nan.bvh", nan, "'nan' in frame 2 is not a finite number"},
        {L"ten-million.bvh", good.substr(0, frames) + "Frames: 10000000" + good.substr(frames + 9),
         "the file holds 10000000 frames, more than the limit of 100000"},
        {L"no-motion.bvh", good.substr(0, motion), "the file has no MOTION section after its hierarchy"},
        {L"channels.bvh", std::string(good).replace(good.find("CHANNELS 3 Z"), 12, "CHANNELS 4 Z"), "lists 3 channels"},
        {L"document.bvh", "{\"asset\":{\"version\":\"2.0\"}}", "not a BVH file: it does not start with HIERARCHY"},
        {L"no-thigh.bvh", noThigh.Bvh(), "no joint of the motion stands for lThigh (a motion needs the hips, both thighs, both upper arms and the head)"},
    };
    for (const auto& refused : cases) {
        SCOPED_TRACE(Utf8(refused.file));
        WriteText(folder / refused.file, refused.text);
        const WorkbenchRun run = RunWorkbench({L"--motion", folder / refused.file, L"--glb", folder / L"out.glb",
                                               L"--svg", folder / L"out.svg", L"--bvh", folder / L"out.bvh"});
        EXPECT_EQ(run.exitCode, 8u);
        const std::string start = "workbench: cannot use the motion '" + Utf8(folder / refused.file) + "': ";
        EXPECT_EQ(run.err.substr(0, start.size()), start) << run.err;
        EXPECT_NE(run.err.find(refused.problem + "\n"), std::string::npos) << run.err;
        EXPECT_EQ(folder.Names().size(), static_cast<std::size_t>(&refused - cases + 1)) << "only the motion files";
    }
    // A frame beyond the motion's last.
    WriteText(folder / L"good.bvh", good);
    const WorkbenchRun run = RunWorkbench({L"--motion", folder / L"good.bvh", L"--svg", folder / L"out.svg", L"--frame", L"3"});
    EXPECT_EQ(run.exitCode, 2u);
    EXPECT_EQ(run.err, "workbench: --frame 3 is beyond the motion's last frame, 2\n");
    EXPECT_EQ(GetFileAttributesW((folder / L"out.svg").c_str()), INVALID_FILE_ATTRIBUTES);
}
