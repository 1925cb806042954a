// The binding's rules for artists' meshes, each on a fixture small enough to
// reason about: seams welded, limbs that do not touch kept apart, a piece
// that sees no bone following the body, rigid pieces moving as one, and the
// progress and cancel of a long binding.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include "BoneHeat.h"
#include "MeshFixtures.h"
#include "SkeletonSegments.h"
#include "WeldedMesh.h"

namespace {
bool Same(const VertexInfluences& a, const VertexInfluences& b)
{
    return std::memcmp(&a, &b, sizeof(VertexInfluences)) == 0;
}

VertexInfluences Only(std::uint16_t joint)
{
    VertexInfluences influences;
    influences.joints[0] = joint;
    influences.weights[0] = 1;
    return influences;
}

float WeightOf(const VertexInfluences& influences, std::uint16_t joint)
{
    for (std::size_t k = 0; k < kMaxInfluences; ++k)
        if (influences.weights[k] > 0 && influences.joints[k] == joint)
            return influences.weights[k];
    return 0;
}

// A bar along x, [-2, 2] by [-1/2, 1/2] by [-1/2, 1/2], with two bones on
// its axis: joint 0 from x = -3/2 to 0, its child joint 1 from 0 to 3/2.
TriangleMesh Bar()
{
    return Box({0, 0, 0}, {2, 0.5, 0.5}, {8, 2, 2});
}
const std::vector<BoneSegment> kBarBones = {Bone({-1.5f, 0, 0}, {0, 0, 0}, 0), Bone({0, 0, 0}, {1.5f, 0, 0}, 1)};
const std::vector<int> kBarParents = {-1, 0};
}  // namespace

// Vertices at most the tolerance apart (in every coordinate) are one place,
// chains of them too; places are numbered in the order of their first
// vertices and stand where those stand.
TEST(BindRules, VerticesWithinTheToleranceAreOnePlace)
{
    const double tolerance = 1e-3;
    TriangleMesh mesh;
    mesh.vertices = {{0, 0, 0}, {0.0009f, 0, 0}, {5, 5, 5}, {0.0018f, 0, 0}, {0, 0.0011f, 0}, {5, 5, 5.0005f}};
    mesh.triangles = {0, 2, 4, 3, 5, 1};
    const WeldedMesh welded = WeldVertices(mesh, tolerance);
    // 0, 1 and 3 chain (each 0.0009 from the next); 4 is 0.0011 from 0.
    const std::vector<std::uint32_t> expected = {0, 0, 1, 0, 2, 1};
    EXPECT_EQ(welded.weldedOf, expected);
    ASSERT_EQ(welded.mesh.vertices.size(), 3u);
    EXPECT_EQ(welded.mesh.vertices[1].z, 5.0f);
    EXPECT_EQ(welded.mesh.triangles, (std::vector<std::uint32_t>{0, 1, 2, 0, 1, 0}));
}

// The bar with a seam along every edge (every triangle its own corners, as
// an artist's flat-shaded mesh has them) binds as the bar whose vertices
// are shared: heat crosses the seams. Every vertex at one place gets the
// very same weights, so no pose can tear the surface; the same holds when
// the copies lie apart by less than the welding tolerance.
TEST(BindRules, SeamsHoldTogether)
{
    const TriangleMesh bar = Bar();
    const BoneHeatBinding whole = BindByBoneHeat(bar, kBarBones, kBarParents);
    ASSERT_EQ(whole.problem, "");

    TriangleMesh split = SplitAtEveryEdge(bar);
    TriangleMesh nudged = split;
    // A millionth of the bar's size (its box's diagonal, about 4.24) welds;
    // these copies lie a tenth of that apart.
    for (std::size_t v = 0; v < nudged.vertices.size(); v += 3)
        nudged.vertices[v].y += 4e-7f;
    for (const TriangleMesh* mesh : {&split, &nudged}) {
        SCOPED_TRACE(mesh == &split ? "split" : "split and nudged");
        const BoneHeatBinding binding = BindByBoneHeat(*mesh, kBarBones, kBarParents);
        ASSERT_EQ(binding.problem, "");
        ASSERT_EQ(binding.influences.size(), split.vertices.size());
        std::map<std::array<float, 3>, VertexInfluences> atPlace;
        for (std::size_t v = 0; v < split.vertices.size(); ++v) {
            const Vector3& p = split.vertices[v];
            const auto placed = atPlace.emplace(std::array<float, 3>{p.x, p.y, p.z}, binding.influences[v]);
            EXPECT_TRUE(Same(placed.first->second, binding.influences[v])) << "vertex " << v << " tears";
            const VertexInfluences& shared = whole.influences[VertexAt(bar, p.x, p.y, p.z)];
            for (std::uint16_t joint = 0; joint < 2; ++joint)
                EXPECT_NEAR(WeightOf(binding.influences[v], joint), WeightOf(shared, joint), 1e-6) << "vertex " << v;
        }
        EXPECT_EQ(atPlace.size(), bar.vertices.size());
        EXPECT_EQ(binding.influences[VertexAt(split, -2, 0, 0)].joints[0], 0u);
        EXPECT_EQ(binding.influences[VertexAt(split, 2, 0, 0)].joints[0], 1u);
    }
}

// Two boxes side by side, a tenth of their size apart, each with a bone
// near its far side; a plate inside the left box hides its bone from the
// left box's right face, whose nearest bone is now the right box's, just
// across the gap (a tenth of a box away) but behind the right box's wall.
// That face sees no bone: it takes no weight from the right box's bone, but
// its own box's, through the left box's surface; no vertex of either box
// takes weight from the other's bone.
TEST(BindRules, BoxesSideBySideDoNotPullEachOther)
{
    TriangleMesh character = Box({0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {2, 2, 2});
    Append(character, Box({1.6, 0.5, 0.5}, {0.5, 0.5, 0.5}, {2, 2, 2}));
    const std::size_t plateFirst = character.vertices.size();
    Append(character, Box({0.625, 0.5, 0.5}, {0.025, 0.45, 0.45}, {1, 2, 2}));
    const std::vector<BoneSegment> bones = {Bone({0.15f, 0.3f, 0.5f}, {0.15f, 0.7f, 0.5f}, 0),
                                            Bone({1.15f, 0.3f, 0.5f}, {1.15f, 0.7f, 0.5f}, 1)};
    const BoneHeatBinding binding = BindByBoneHeat(character, bones, {-1, -1});
    ASSERT_EQ(binding.problem, "");
    for (std::size_t v = 0; v < character.vertices.size(); ++v) {
        const bool left = v >= plateFirst || character.vertices[v].x <= 1;
        EXPECT_TRUE(Same(binding.influences[v], Only(left ? 0 : 1))) << "vertex " << v;
    }
}

// A chain of seven joints along a bar (at x = -3/2, -1, ..., 3/2): heat
// from every joint reaches every vertex a little, but a vertex takes weight
// only from its own joint (the one whose bone it lies beside, or both at a
// joint's place) and the joints next to those along the chain.
TEST(BindRules, AVertexTakesOnlyItsOwnJointAndItsNeighbours)
{
    const TriangleMesh bar = Box({0, 0, 0}, {2, 0.25, 0.25}, {32, 2, 2});
    std::vector<RigJoint> joints;
    std::vector<int> parents;
    for (float x : {-1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f}) {
        parents.push_back(static_cast<int>(joints.size()) - 1);
        joints.push_back({{x, 0, 0}, parents.back()});
    }
    const BoneHeatBinding binding = BindByBoneHeat(bar, SkeletonSegments(joints, bar), parents);
    ASSERT_EQ(binding.problem, "");
    std::size_t farReaching = 0;
    for (std::size_t v = 0; v < bar.vertices.size(); ++v) {
        // Joint j's bone runs from x = j / 2 - 3/2 to the next joint (the
        // last one's on to the bar's end); before the first joint, the first.
        const double place = (bar.vertices[v].x + 1.5) * 2;
        const int lowestOwn = std::min(6, std::max(0, static_cast<int>(std::ceil(place)) - 1));
        const int highestOwn = std::min(6, std::max(0, static_cast<int>(std::floor(place))));
        const VertexInfluences& influences = binding.influences[v];
        for (std::size_t k = 0; k < kMaxInfluences && influences.weights[k] > 0; ++k) {
            EXPECT_GE(influences.joints[k], lowestOwn - 1) << "vertex " << v << " at x = " << bar.vertices[v].x;
            EXPECT_LE(influences.joints[k], highestOwn + 1) << "vertex " << v << " at x = " << bar.vertices[v].x;
            farReaching += influences.joints[k] < lowestOwn - 1 || influences.joints[k] > highestOwn + 1;
        }
    }
    EXPECT_EQ(farReaching, 0u);
}

// A ball inside a closed box sees no bone (the box hides it), and the bone
// nearest to it is another box's, just above (0.55 away, the box's own
// 0.6): it follows the box around it, whose every vertex sees only its own bone, so it weighs exactly that
// bone alone, as the box does.
TEST(BindRules, APieceThatSeesNoBoneFollowsTheBodyAroundIt)
{
    TriangleMesh character = Box({0, 0, 0}, {1, 1, 1}, {2, 2, 2});
    Append(character, Box({0, 2.25, 0}, {1, 1, 1}, {2, 2, 2}));
    const std::size_t ballFirst = character.vertices.size();
    Append(character, Sphere({0, 0.65, 0}, 0.3, 2));
    const std::vector<BoneSegment> bones = {Bone({0, -0.75f, 0}, {0, -0.25f, 0}, 0),
                                            Bone({0, 1.5f, 0}, {0, 3, 0}, 1)};
    const BoneHeatBinding binding = BindByBoneHeat(character, bones, {-1, 0});
    ASSERT_EQ(binding.problem, "");
    ASSERT_EQ(binding.influences.size(), character.vertices.size());
    for (std::size_t v = 0; v < character.vertices.size(); ++v) {
        const bool ball = v >= ballFirst, below = character.vertices[v].y <= 1;
        EXPECT_TRUE(Same(binding.influences[v], Only(ball || below ? 0 : 1))) << "vertex " << v;
    }
}

// On the bar: a button (a small box on its front face, where both bones
// share the bar) takes the bar's weights at its place, all its vertices
// alike; a shell around the bar's right half, along the right bone, takes
// that bone alone; a sleeve across the middle, over both bones, follows
// the bar beneath it, vertex by vertex.
TEST(BindRules, RigidPiecesMoveAsOne)
{
    TriangleMesh character = Bar();
    const std::size_t barVertices = character.vertices.size();
    Append(character, Box({-0.25, 0.25, 0.55}, {0.04, 0.04, 0.04}, {1, 1, 1}));
    const std::size_t shellFirst = character.vertices.size();
    Append(character, Box({0.75, 0, 0}, {0.5, 0.625, 0.625}, {2, 2, 2}));
    const std::size_t sleeveFirst = character.vertices.size();
    Append(character, Box({0, 0, 0}, {0.75, 0.75, 0.75}, {3, 3, 3}));
    // The sleeve's corners: the left one over bone 0, the right one over bone 1.
    const BoneHeatBinding binding = BindByBoneHeat(character, kBarBones, kBarParents);
    ASSERT_EQ(binding.problem, "");

    // The button's centre is nearest to the bar's vertex (-1/4, 1/4, 1/2).
    const VertexInfluences& under = binding.influences[VertexAt(character, -0.25f, 0.25f, 0.5f)];
    EXPECT_GT(under.weights[1], 0.0f) << "the button should sit where both bones share the bar";
    for (std::size_t v = barVertices; v < shellFirst; ++v) {
        for (std::uint16_t joint = 0; joint < 2; ++joint)
            EXPECT_NEAR(WeightOf(binding.influences[v], joint), WeightOf(under, joint), 1e-6) << "vertex " << v;
        EXPECT_TRUE(Same(binding.influences[v], binding.influences[barVertices])) << "vertex " << v;
    }
    for (std::size_t v = shellFirst; v < sleeveFirst; ++v)
        EXPECT_TRUE(Same(binding.influences[v], Only(1))) << "vertex " << v;
    EXPECT_EQ(binding.influences[VertexAt(character, -0.75f, 0.75f, 0.75f)].joints[0], 0u);
    EXPECT_EQ(binding.influences[VertexAt(character, 0.75f, 0.75f, 0.75f)].joints[0], 1u);
}

// A binding tells how far it is, from 0 to exactly 1, never going back;
// cancelled before it starts or halfway, it binds nothing and says so.
TEST(BindRules, ProgressAndCancel)
{
    const TriangleMesh bar = Box({0, 0, 0}, {2, 0.5, 0.5}, {64, 16, 16});
    std::vector<double> reported;
    BindControl watched;
    watched.report = [&reported](double done) { reported.push_back(done); };
    const BoneHeatBinding bound = BindByBoneHeat(bar, kBarBones, kBarParents, watched);
    ASSERT_EQ(bound.problem, "");
    EXPECT_FALSE(bound.cancelled);
    ASSERT_GE(reported.size(), 5u);
    EXPECT_EQ(reported.front(), 0.0);
    EXPECT_EQ(reported.back(), 1.0);
    for (std::size_t i = 1; i < reported.size(); ++i)
        EXPECT_LE(reported[i - 1], reported[i]) << "report " << i;

    for (const double stopAt : {0.0, 0.5}) {
        SCOPED_TRACE("cancelled at " + std::to_string(stopAt));
        std::atomic<bool> cancel{stopAt == 0};
        BindControl control;
        control.cancel = &cancel;
        double last = 0;
        control.report = [&](double done) {
            last = done;
            if (done >= stopAt)
                cancel = true;
        };
        const BoneHeatBinding binding = BindByBoneHeat(bar, kBarBones, kBarParents, control);
        EXPECT_TRUE(binding.cancelled);
        EXPECT_EQ(binding.problem, "cancelled");
        EXPECT_TRUE(binding.influences.empty());
        EXPECT_LT(last, 1.0);
    }
}
