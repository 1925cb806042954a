// The glTF and BVH export, read back by the tests' own readers and compared
// with the substitute host's document after gestures in several views.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <utility>

#include "Bits.h"
#include "BvhWriter.h"
#include "DragInView.h"
#include "ExportReaders.h"
#include "ExportedSkeletons.h"
#include "Failure.h"
#include "GltfWriter.h"
#include "SkeletonExport.h"
#include "VrmHumanoid.h"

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
    {"back", 4, {275, 46}, {590, 690}, true, "the first skeleton faces (0.000, 0.000, -1.000), not straight along +z"},
    {"top", 1, {432, 368}, {496, 240}, false, "the first skeleton has no height"},
    {"tool's own turn", 6, {300, 500}, {520, 120}, false, "the first skeleton has no height"},
    {"farthest", 0, {2147483647, 2147483647}, {-2147483647 - 1, -2147483647 - 1}, true, ""},
};

// The End Sites of figureHair, lHand, rHand, lFoot and rFoot, worked out by
// hand: each leaf's world position plus its segment again. The front view's
// bones stand where the workbench page's tree puts them (lForearm (5.5, 7.6, 0) to
// lHand (8, 7.6, 0): the End Site at (10.5, 7.6, 0)); the back view's hip
// stands at (-1, 3, 0) turned half round, so every x is the front's negated.
struct EndSitesByHand {
    const char* caseName;
    double world[5][3];
};
const EndSitesByHand kEndSitesByHand[] = {
    {"front", {{1, 11.2, 0}, {10.5, 7.6, 0}, {-8.5, 7.6, 0}, {2.5, -13.6, 0}, {-0.5, -13.6, 0}}},
    {"back", {{-1, 11.2, 0}, {-10.5, 7.6, 0}, {8.5, 7.6, 0}, {-2.5, -13.6, 0}, {0.5, -13.6, 0}}},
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

// A skeleton a little off VRM's axes, as a fitted one stands, is named for
// what it is, not for the axis it is nearest to.
TEST(Export, TheHumanoidNoteSaysHowASkeletonStandsOffVrmsAxes)
{
    const struct {
        const char* label;
        Vector3 head, leftHand;
        const char* note;
    } cases[] = {
        {"leaning", {0.01f, 1, 0}, {1, 0.5f, 0},
         "the first skeleton is not upright: its head lies along (0.010, 1.000, 0.000) from its hips"},
        {"turned", {0, 1, 0}, {1, 0.5f, -0.02f}, "the first skeleton faces (0.020, 0.000, 1.000), not straight along +z"},
        {"upright and facing +z", {0, 1, 0}, {1, 0.5f, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        SubstituteHost host;
        HostSkeleton& skeleton = host.document.skeleton;
        HostBone* hip = skeleton.AddBone("hip", 1, Matrix4(), nullptr);
        std::int32_t id = 2;
        for (const HumanoidBone& mapped : HumanoidBoneMap()) {
            if (std::string(mapped.boneName) == "hip")
                continue;
            Matrix4 local;
            const std::string name = mapped.boneName;
            if (name == "head")
                local.SetTranslation(c.head);
            else if (name == "lHand")
                local.SetTranslation(c.leftHand);
            else if (name == "rHand")
                local.SetTranslation(Vector3(-c.leftHand.x, c.leftHand.y, -c.leftHand.z));
            skeleton.AddBone(name, id++, local, hip);
        }
        const std::string problem = HumanoidRestPoseProblem(ExportedSkeletons(skeleton).at(0));
        EXPECT_EQ(problem, c.note[0] ? std::string(c.note) + kVrmExpects : "");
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
        std::vector<std::string> leaves;
        for (const ReadEndSite& end : bvh.endSites)
            leaves.push_back(end.joint);
        EXPECT_EQ(leaves, (std::vector<std::string>{"figureHair", "lHand", "rHand", "lFoot", "rFoot"}));

        // Each End Site continues its leaf's segment: it lies as far past the
        // leaf's joint as that joint lies past its parent's, in the host's world.
        const double tolerance = Tolerance(skeleton);
        for (const ReadEndSite& end : bvh.endSites) {
            const HostBone& leaf = *skeleton.Find(end.joint);
            const Matrix4 leafWorld = leaf.World(), parentWorld = leaf.parent->World();
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(end.world[i], 2.0 * leafWorld.m[12 + i] - parentWorld.m[12 + i], 2 * tolerance)
                    << end.joint << " End Site coordinate " << i;
        }
        for (const EndSitesByHand& byHand : kEndSitesByHand) {
            if (std::strcmp(byHand.caseName, c.name) != 0)
                continue;
            ASSERT_EQ(bvh.endSites.size(), 5u);
            for (size_t e = 0; e < 5; ++e)
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(bvh.endSites[e].world[i], byHand.world[e][i], tolerance)
                        << bvh.endSites[e].joint << " End Site coordinate " << i;
        }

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

TEST(Export, ASkeletonBeyondFloatsIsRefusedAndNothingIsWritten)
{
    Matrix4 notFinite;
    notFinite.m[13] = std::numeric_limits<float>::quiet_NaN();
    // Scale 1e-20 at x = 1e19: finite, but its inverse moves by -1e39, which
    // no float holds, and the files carry inverses.
    Matrix4 tinyAndFar;
    tinyAndFar.m[0] = tinyAndFar.m[5] = tinyAndFar.m[10] = 1e-20f;
    tinyAndFar.m[12] = 1e19f;
    for (const Matrix4& broken : {notFinite, tinyAndFar}) {
        SubstituteHost host;
        HostBone* hip = host.document.skeleton.AddBone("hip", 1, Matrix4(), nullptr);
        host.document.skeleton.AddBone("abdomen", 2, broken, hip);
        try {
            OutputFiles files;
            ExportSkeletons(Document(), host.document.skeleton,
                            {L"never-written.gltf", L"never-written.glb", L"never-written.bvh"}, files);
            files.WriteAll();
            ADD_FAILURE() << "exported a bone beyond floats";
        } catch (const WorkbenchError& error) {
            EXPECT_EQ(error.exitCode, kExitFailure);
            EXPECT_EQ(error.message,
                      "cannot export the skeleton: bone 'abdomen' has a transform that is not finite, or whose inverse is not");
        }
        EXPECT_EQ(ReadFileText(L"never-written.gltf"), "");
        EXPECT_EQ(ReadFileText(L"never-written.glb"), "");
    }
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

namespace {
Matrix4 At(float x, float y, float z) { return Matrix4::Translation(Vector3(x, y, z)); }

// A quarter turn about z (+x turns towards +y), at a point.
Matrix4 QuarterTurnAt(float x, float y, float z)
{
    Matrix4 m = At(x, y, z);
    m.m[0] = 0, m.m[1] = 1, m.m[4] = -1, m.m[5] = 0;
    return m;
}

struct ExpectedBvhJoint {
    const char* name;
    const char* parent;
    std::array<double, 3> world;
};
}  // namespace

// Bones of a document can share names, as an opened file's may: BVH joint
// names stay unique within each file by the glTF writer's rule, each formed
// into one word (a space becomes "_") before it is compared, and each End
// Site continues its leaf's segment.
TEST(Export, BvhJointNamesAreUniqueWithinEachFileWhenBonesShareNames)
{
    SubstituteHost host;
    HostSkeleton& document = host.document.skeleton;
    HostBone* hip = document.AddBone("hip", 1, At(1, 2, 3), nullptr);
    HostBone* secondHip = document.AddBone("hip", 2, At(0, 2, 0), hip);
    document.AddBone("a b", 3, At(0, 0, 1.5f), secondHip);
    document.AddBone("a_b", 4, QuarterTurnAt(2, 0, 0), hip);
    document.AddBone("a b", 5, At(-1, 0, 0), hip);
    document.AddBone("", 6, At(0, -3, 0), hip);
    document.AddBone("hip", 7, QuarterTurnAt(5, 0, 0), nullptr);  // a skeleton of one bone
    const std::vector<ExportedSkeleton> exported = ExportedSkeletons(document);
    ASSERT_EQ(exported.size(), 2u);

    // "hip" is taken, so the second is "hip (2)" formed: "hip_(2)". "a b"
    // and "a b (2)" form into the taken "a_b" and "a_b_(2)", so the second
    // "a b" is "a_b_(3)". An empty name is "bone".
    const ExpectedBvhJoint kJoints[] = {
        {"hip", "", {1, 2, 3}},           {"hip_(2)", "hip", {1, 4, 3}}, {"a_b", "hip_(2)", {1, 4, 4.5}},
        {"a_b_(2)", "hip", {3, 2, 3}},    {"a_b_(3)", "hip", {0, 2, 3}}, {"bone", "hip", {1, -1, 3}},
    };
    // Each leaf's segment again past its joint; a_b_(2)'s frame is turned a
    // quarter, its End Site all the same along the segment (2, 0, 0) in world.
    const std::pair<const char*, std::array<double, 3>> kEndSites[] = {
        {"a_b", {1, 4, 6}}, {"a_b_(2)", {5, 2, 3}}, {"a_b_(3)", {-1, 2, 3}}, {"bone", {1, -4, 3}}};
    const double kTolerance = 1e-6;

    ReadBvh first;
    ASSERT_NO_THROW(first = ReadBvhText(BvhDocument(exported[0])));
    ASSERT_EQ(first.joints.size(), std::size(kJoints));
    for (size_t j = 0; j < std::size(kJoints); ++j) {
        SCOPED_TRACE(kJoints[j].name);
        EXPECT_EQ(first.joints[j].name, kJoints[j].name);
        EXPECT_EQ(first.joints[j].parent, kJoints[j].parent);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(first.joints[j].world[i], kJoints[j].world[i], kTolerance) << "coordinate " << i;
    }
    ASSERT_EQ(first.endSites.size(), std::size(kEndSites));
    for (size_t e = 0; e < std::size(kEndSites); ++e) {
        SCOPED_TRACE(kEndSites[e].first);
        EXPECT_EQ(first.endSites[e].joint, kEndSites[e].first);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(first.endSites[e].world[i], kEndSites[e].second[i], kTolerance) << "coordinate " << i;
    }

    // The second file's names are its own: its one bone keeps "hip". With no
    // segment, its End Site lies one unit along the bone's own +y, which the
    // quarter turn points along world -x.
    ReadBvh second;
    ASSERT_NO_THROW(second = ReadBvhText(BvhDocument(exported[1])));
    ASSERT_EQ(second.joints.size(), 1u);
    EXPECT_EQ(second.joints[0].name, "hip");
    ASSERT_EQ(second.endSites.size(), 1u);
    EXPECT_EQ(second.endSites[0].joint, "hip");
    const std::array<double, 3> loneEndSite = {4, 0, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(second.endSites[0].world[i], loneEndSite[i], kTolerance) << "coordinate " << i;
}
