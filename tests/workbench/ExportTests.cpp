// The glTF and BVH export, read back by the tests' own readers and compared
// with the substitute host's document after gestures in several views.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include "Bits.h"
#include "BvhWriter.h"
#include "DragInView.h"
#include "ExportReaders.h"
#include "ExportedSkeletons.h"
#include "Failure.h"
#include "GltfWriter.h"
#include "SkeletonExport.h"

namespace {
struct Case {
    const char* name;
    std::int16_t viewType;
    ScreenPoint down, to;
    bool snap;
    const char* humanoidNote;  // why the VRM humanoid map is left out, or "" when it is written
};

// The workbench's built-in gesture in the front view, a gesture in the top
// view and one in view type 6 (the tool's own turn), one in the back view
// (the hip turned half round, so every offset is turned with it), and the
// farthest drag the command line lets one make.
// VRM's rest pose stands upright along +y and faces +z: only the front
// view's skeletons do. The back view's faces -z (its left hand on -x); the
// tool measures a box's height along y, so a drag in the top view or in its
// own turn (both show the x-z plane) builds a skeleton of height 0.
const char* const kVrmExpects = "; VRM expects it upright along +y and facing +z";
const Case kCases[] = {
    {"front", 0, {275, 46}, {590, 690}, true, ""},
    {"back", 4, {275, 46}, {590, 690}, true, "the first skeleton faces -z"},
    {"top", 1, {432, 368}, {496, 240}, false, "the first skeleton has no height"},
    {"tool's own turn", 6, {300, 500}, {520, 120}, false, "the first skeleton has no height"},
    {"farthest", 0, {2147483647, 2147483647}, {-2147483647 - 1, -2147483647 - 1}, true, ""},
};

// Positions compose by different routes in the host (single precision) and
// in the readers (double): they agree to a few steps of the largest
// coordinate's precision.
double Tolerance(const HostSkeleton& skeleton)
{
    double largest = 1.0;
    for (const auto& bone : skeleton.Bones()) {
        const Matrix4 world = bone->World();
        for (int i = 12; i < 15; ++i)
            largest = std::fmax(largest, std::fabs(static_cast<double>(world.m[i])));
    }
    return 1e-6 * largest;
}

void ExpectWorld(const std::array<double, 3>& read, const HostBone& bone, double tolerance)
{
    const Matrix4 world = bone.World();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(read[i], world.m[12 + i], tolerance) << bone.boneName << " coordinate " << i;
}

// What VRM 1.0 asks of a humanoid map: its required bones, each below the
// one it must descend from (possibly through nodes of its own).
const std::pair<const char*, const char*> kVrmRequiredChain[] = {
    {"hips", nullptr},
    {"spine", "hips"},
    {"head", "spine"},
    {"leftUpperArm", "spine"},
    {"leftLowerArm", "leftUpperArm"},
    {"leftHand", "leftLowerArm"},
    {"rightUpperArm", "spine"},
    {"rightLowerArm", "rightUpperArm"},
    {"rightHand", "rightLowerArm"},
    {"leftUpperLeg", "hips"},
    {"leftLowerLeg", "leftUpperLeg"},
    {"leftFoot", "leftLowerLeg"},
    {"rightUpperLeg", "hips"},
    {"rightLowerLeg", "rightUpperLeg"},
    {"rightFoot", "rightLowerLeg"},
};

bool IsAncestor(const ReadGltf& gltf, const std::string& ancestor, std::string node)
{
    for (const ReadJoint* joint = gltf.Node(node); joint && !joint->parent.empty(); joint = gltf.Node(node)) {
        node = joint->parent;
        if (node == ancestor)
            return true;
    }
    return false;
}

// A humanoid map VRM can use: every required bone once, each on a distinct
// node below the bone it must descend from, and the skeleton's left (VRM's
// +x side) where VRM's left is.
void ExpectVrmHumanoid(const ReadGltf& gltf)
{
    std::map<std::string, std::string> nodeOf;
    std::set<std::string> nodes;
    for (const auto& bone : gltf.humanBones) {
        EXPECT_TRUE(nodeOf.emplace(bone.first, bone.second).second) << bone.first << " mapped twice";
        EXPECT_TRUE(nodes.insert(bone.second).second) << bone.second << " holds two humanoid bones";
        EXPECT_NE(gltf.Node(bone.second), nullptr) << bone.first;
    }
    for (const auto& link : kVrmRequiredChain) {
        ASSERT_TRUE(nodeOf.count(link.first)) << link.first << " is required";
        if (link.second) {
            EXPECT_TRUE(IsAncestor(gltf, nodeOf[link.second], nodeOf[link.first]))
                << link.first << " must descend from " << link.second;
        }
    }
    EXPECT_GT(gltf.Node(nodeOf["leftHand"])->world[0], gltf.Node(nodeOf["rightHand"])->world[0]);
    EXPECT_GT(gltf.Node(nodeOf["head"])->world[1], gltf.Node(nodeOf["hips"])->world[1]);
}
}  // namespace

TEST(Export, GltfReadsBackAsTheHostsSkeletonWithSkinAndHumanoidMap)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ToolOnHost run;
        run.Drag(c.viewType, c.down, c.to, c.snap);
        const HostSkeleton& skeleton = run.host.document.skeleton;
        ASSERT_EQ(skeleton.Bones().size(), 21u);

        ReadGltf gltf;
        std::string humanoidNote;
        ASSERT_NO_THROW(gltf = ReadGltfText(GltfDocument(ExportedSkeletons(skeleton), &humanoidNote)));
        EXPECT_EQ(gltf.version, "2.0");
        EXPECT_EQ(gltf.sceneRoots, std::vector<std::string>{"Skeleton 1"});
        ASSERT_EQ(gltf.nodes.size(), 22u);  // the skeleton's node and one per bone
        EXPECT_FALSE(gltf.nodeRefersToSkin);

        // Every bone: a node of its name under its parent's, its offset as
        // written bit for bit, its world position as the host has it.
        const double tolerance = Tolerance(skeleton);
        for (const auto& bone : skeleton.Bones()) {
            const ReadJoint* node = gltf.Node(bone->boneName);
            ASSERT_NE(node, nullptr) << bone->boneName;
            EXPECT_EQ(node->parent, bone->parent ? bone->parent->boneName : "Skeleton 1");
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(Bits(node->offset[i]), Bits(bone->local.m[12 + i])) << bone->boneName << " " << i;
            ExpectWorld(node->world, *bone, tolerance);
        }
        EXPECT_EQ(gltf.Node("Skeleton 1")->parent, "");

        // One skin: the 21 bones, the hip its skeleton, and per joint the
        // inverse of its world matrix.
        ASSERT_EQ(gltf.skins.size(), 1u);
        const ReadGltf::Skin& skin = gltf.skins[0];
        EXPECT_EQ(skin.name, "Skeleton 1");
        EXPECT_EQ(skin.skeleton, "hip");
        std::set<std::string> joints(skin.joints.begin(), skin.joints.end()), bones;
        for (const auto& bone : skeleton.Bones())
            bones.insert(bone->boneName);
        EXPECT_EQ(skin.joints.size(), 21u);
        EXPECT_EQ(joints, bones);
        for (size_t j = 0; j < skin.joints.size(); ++j) {
            const Matrix& global = gltf.Node(skin.joints[j])->global;
            const Matrix& inverse = skin.inverseBindMatrices[j];
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 4; ++k) {
                    double sum = 0;
                    for (int i = 0; i < 4; ++i)
                        sum += inverse[r][i] * global[i][k];
                    const double scale = k == 3 ? tolerance : 1e-6;
                    EXPECT_NEAR(sum, r == k ? 1.0 : 0.0, scale) << skin.joints[j] << " (" << r << ", " << k << ")";
                }
        }

        if (*c.humanoidNote) {
            EXPECT_EQ(humanoidNote, std::string("VRM humanoid map left out: ") + c.humanoidNote + kVrmExpects);
            EXPECT_TRUE(gltf.extensionsUsed.empty());
            EXPECT_TRUE(gltf.humanBones.empty());
            continue;
        }
        EXPECT_EQ(humanoidNote, "");
        EXPECT_EQ(gltf.extensionsUsed, std::vector<std::string>{"VRMC_vrm"});
        EXPECT_EQ(gltf.vrmSpecVersion, "1.0");
        EXPECT_EQ(gltf.vrmName, "Skeleton 1");
        EXPECT_EQ(gltf.vrmAuthors, std::vector<std::string>{"Tarsiven"});
        EXPECT_EQ(gltf.vrmLicenseUrl, "https://vrm.dev/licenses/1.0/");
        ExpectVrmHumanoid(gltf);
    }
}

TEST(Export, BvhReadsBackAsTheHostsSkeletonInItsRestPose)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ToolOnHost run;
        run.Drag(c.viewType, c.down, c.to, c.snap);
        const HostSkeleton& skeleton = run.host.document.skeleton;
        const std::vector<ExportedSkeleton> exported = ExportedSkeletons(skeleton);
        ASSERT_EQ(exported.size(), 1u);

        ReadBvh bvh;
        ASSERT_NO_THROW(bvh = ReadBvhText(BvhDocument(exported[0])));
        ASSERT_EQ(bvh.joints.size(), 21u);
        EXPECT_EQ(bvh.joints[0].name, "hip");
        EXPECT_EQ(bvh.frames, 1);
        EXPECT_EQ(bvh.channelCounts[0], 6);
        for (size_t j = 1; j < bvh.channelCounts.size(); ++j)
            EXPECT_EQ(bvh.channelCounts[j], 3) << bvh.joints[j].name;
        EXPECT_EQ(std::set<std::string>(bvh.endSites.begin(), bvh.endSites.end()),
                  (std::set<std::string>{"figureHair", "lHand", "rHand", "lFoot", "rFoot"}));

        const double tolerance = Tolerance(skeleton);
        for (const auto& bone : skeleton.Bones()) {
            const ReadJoint* joint = bvh.Joint(bone->boneName);
            ASSERT_NE(joint, nullptr) << bone->boneName;
            EXPECT_EQ(joint->parent, bone->parent ? bone->parent->boneName : "");
            // A joint's OFFSET is the bone's offset; the root's position is in
            // its channels, over an OFFSET of 0.
            const std::array<float, 3> offset =
                bone->parent ? joint->offset : bvh.rootPosition;
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(Bits(offset[i]), Bits(bone->local.m[12 + i])) << bone->boneName << " " << i;
            if (!bone->parent) {
                EXPECT_EQ(joint->offset, (std::array<float, 3>{0, 0, 0}));
            }
            ExpectWorld(joint->world, *bone, tolerance);
        }
    }
}

TEST(Export, SeveralSkeletonsGetOneRootAndSkinEachWithUniqueNamesAndOneBvhFileEach)
{
    ToolOnHost run;
    run.Drag(0, {275, 46}, {590, 690}, true);
    run.Drag(2, {300, 500}, {520, 120}, false);
    const HostSkeleton& skeleton = run.host.document.skeleton;
    ASSERT_EQ(skeleton.Bones().size(), 42u);
    const std::vector<ExportedSkeleton> exported = ExportedSkeletons(skeleton);
    ASSERT_EQ(exported.size(), 2u);

    const ReadGltf gltf = ReadGltfText(GltfDocument(exported));
    EXPECT_EQ(gltf.sceneRoots, (std::vector<std::string>{"Skeleton 1", "Skeleton 2"}));
    ASSERT_EQ(gltf.nodes.size(), 44u);
    std::set<std::string> names;
    for (const ReadJoint& node : gltf.nodes)
        names.insert(node.name);
    EXPECT_EQ(names.size(), 44u) << "node names are unique";
    ASSERT_EQ(gltf.skins.size(), 2u);
    EXPECT_EQ(gltf.skins[1].name, "Skeleton 2");
    EXPECT_EQ(gltf.skins[1].skeleton, "Skeleton 2:hip");
    EXPECT_EQ(gltf.Node("Skeleton 2:hip")->parent, "Skeleton 2");
    EXPECT_EQ(gltf.Node("Skeleton 2:lHand")->parent, "Skeleton 2:lForearm");
    // The humanoid map names the first skeleton's bones, none of the second's.
    ExpectVrmHumanoid(gltf);
    for (const auto& bone : gltf.humanBones)
        EXPECT_EQ(bone.second.find("Skeleton 2:"), std::string::npos) << bone.second;

    // The second skeleton's bones are the last 21 the host created.
    const double tolerance = Tolerance(skeleton);
    const ReadBvh second = ReadBvhText(BvhDocument(exported[1]));
    ASSERT_EQ(second.joints.size(), 21u);
    for (size_t b = 21; b < 42; ++b) {
        const HostBone& bone = *skeleton.Bones()[b];
        ExpectWorld(gltf.Node("Skeleton 2:" + bone.boneName)->world, bone, tolerance);
        ExpectWorld(second.Joint(bone.boneName)->world, bone, tolerance);
    }

    EXPECT_EQ(BvhPathFor(L"out\\skeleton.bvh", 1), L"out\\skeleton.bvh");
    EXPECT_EQ(BvhPathFor(L"out\\skeleton.bvh", 2), L"out\\skeleton-2.bvh");
    EXPECT_EQ(BvhPathFor(L"out.d\\skeleton", 3), L"out.d\\skeleton-3");
}

TEST(Export, ASkeletonWithAPositionThatIsNotFiniteIsRefusedAndNothingIsWritten)
{
    SubstituteHost host;
    Matrix4 broken;
    broken.m[13] = std::numeric_limits<float>::quiet_NaN();
    HostBone* hip = host.document.skeleton.AddBone("hip", 1, Matrix4(), nullptr);
    host.document.skeleton.AddBone("abdomen", 2, broken, hip);
    try {
        OutputFiles files;
        ExportSkeletons(host.document.skeleton, {L"never-written.gltf", L"never-written.glb", L"never-written.bvh"},
                        files);
        files.WriteAll();
        ADD_FAILURE() << "exported a position that is not finite";
    } catch (const WorkbenchError& error) {
        EXPECT_EQ(error.exitCode, kExitFailure);
        EXPECT_EQ(error.message, "cannot export the skeleton: bone 'abdomen' has a transform that is not finite");
    }
    EXPECT_EQ(ReadFileText(L"never-written.gltf"), "");
    EXPECT_EQ(ReadFileText(L"never-written.glb"), "");
}

TEST(Export, GlbHoldsTheSameGltfInAJsonAndABinaryChunk)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ToolOnHost run;
        run.Drag(c.viewType, c.down, c.to, c.snap);
        const std::vector<ExportedSkeleton> exported = ExportedSkeletons(run.host.document.skeleton);
        const ReadGltf gltf = ReadGltfText(GltfDocument(exported));
        GlbLayout layout;
        ReadGltf glb;
        ASSERT_NO_THROW(glb = ReadGlbBytes(GlbDocument(exported), &layout));
        EXPECT_EQ(layout.version, 2u);
        ASSERT_EQ(layout.chunks.size(), 2u);
        EXPECT_EQ(layout.chunks[0].type, 0x4E4F534Au);  // "JSON"
        EXPECT_EQ(layout.chunks[1].type, 0x004E4942u);  // "BIN"
        EXPECT_EQ(layout.chunks[0].length % 4, 0u);
        EXPECT_EQ(layout.chunks[1].length, 21u * 64);
        ASSERT_EQ(glb.nodes.size(), gltf.nodes.size());
        for (size_t i = 0; i < glb.nodes.size(); ++i) {
            EXPECT_EQ(glb.nodes[i].name, gltf.nodes[i].name);
            EXPECT_EQ(glb.nodes[i].parent, gltf.nodes[i].parent);
            EXPECT_EQ(glb.nodes[i].world, gltf.nodes[i].world);
        }
        ASSERT_EQ(glb.skins.size(), 1u);
        EXPECT_EQ(glb.skins[0].inverseBindMatrices, gltf.skins[0].inverseBindMatrices);
        EXPECT_EQ(glb.humanBones, gltf.humanBones);
    }
}
