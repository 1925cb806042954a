// Bone heat on meshes small enough to work out by hand: the cotangent
// Laplacian's entries, which bone each vertex sees, the segments a skeleton
// makes, and the weights' rules on boxes with bones inside.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include "BoneHeat.h"
#include "BoneVisibility.h"
#include "CotangentLaplacian.h"
#include "InfluenceChoice.h"
#include "SkeletonSegments.h"
#include "TriangleTree.h"
#include "MeshFixtures.h"

namespace {
float WeightOf(const VertexInfluences& influences, std::uint16_t joint)
{
    for (std::size_t k = 0; k < kMaxInfluences; ++k)
        if (influences.weights[k] > 0 && influences.joints[k] == joint)
            return influences.weights[k];
    return 0;
}

std::size_t UsedSlots(const VertexInfluences& influences)
{
    std::size_t used = 0;
    while (used < kMaxInfluences && influences.weights[used] > 0)
        ++used;
    return used;
}

// The rules every vertex's influences keep.
void ExpectValid(const VertexInfluences& influences, std::size_t jointCount)
{
    const std::size_t used = UsedSlots(influences);
    EXPECT_GE(used, 1u);
    float sum = 0;
    for (std::size_t k = 0; k < kMaxInfluences; ++k) {
        const float w = influences.weights[k];
        EXPECT_TRUE(std::isfinite(w));
        if (k < used) {
            EXPECT_LT(influences.joints[k], jointCount);
            EXPECT_GE(w, kMinInfluenceWeight - 1e-6);
            if (k > 0) {
                EXPECT_LE(w, influences.weights[k - 1]) << "slot " << k;
            }
        } else {
            EXPECT_EQ(influences.joints[k], 0u) << "unused slot " << k;
            EXPECT_EQ(w, 0.0f) << "unused slot " << k;
        }
        sum += w;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
}

void ExpectExactly(const VertexInfluences& influences, std::array<std::uint16_t, 4> joints,
                   std::array<float, 4> weights)
{
    EXPECT_EQ(influences.joints, joints);
    EXPECT_EQ(influences.weights, weights);
}

void ExpectSegments(const std::vector<BoneSegment>& actual, const std::vector<BoneSegment>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t s = 0; s < actual.size(); ++s) {
        SCOPED_TRACE("segment " + std::to_string(s));
        EXPECT_EQ(actual[s].joint, expected[s].joint);
        EXPECT_EQ(actual[s].from.x, expected[s].from.x);
        EXPECT_EQ(actual[s].from.y, expected[s].from.y);
        EXPECT_EQ(actual[s].from.z, expected[s].from.z);
        EXPECT_EQ(actual[s].to.x, expected[s].to.x);
        EXPECT_EQ(actual[s].to.y, expected[s].to.y);
        EXPECT_EQ(actual[s].to.z, expected[s].to.z);
    }
}
}  // namespace

// The stiffness matrix and lumped mass of small flat meshes. The unit square
// cut along its diagonal: two right isosceles triangles, whose 45° angles
// give each side edge cot 45° / 2 = 1/2 and whose right angles give the
// diagonal nothing; each triangle has area 1/2, a sixth at each corner. The
// triangle (0,0) (2,0) (1,1/2): cotangents 2, 2 at the base and -3/4 at the
// obtuse top, so the base edge has weight -3/8; a flat triangle beside it
// on the base line (corner (4,0)) counts for nothing.
TEST(BoneHeatLaplacian, EntriesOfSmallFlatMeshes)
{
    struct Case {
        const char* name;
        TriangleMesh mesh;
        std::vector<std::vector<double>> stiffness;
        std::vector<double> mass;
    };
    const Case cases[] = {
        {"unit square",
         {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 1, 2, 0, 2, 3}},
         {{1, -0.5, 0, -0.5}, {-0.5, 1, -0.5, 0}, {0, -0.5, 1, -0.5}, {-0.5, 0, -0.5, 1}},
         {1.0 / 3, 1.0 / 6, 1.0 / 3, 1.0 / 6}},
        {"obtuse triangle and a flat one",
         {{{0, 0, 0}, {2, 0, 0}, {1, 0.5f, 0}, {4, 0, 0}}, {0, 1, 2, 0, 1, 3}},
         {{0.625, 0.375, -1, 0}, {0.375, 0.625, -1, 0}, {-1, -1, 2, 0}, {0, 0, 0, 0}},
         {1.0 / 6, 1.0 / 6, 1.0 / 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Eigen::VectorXd mass;
        const Eigen::MatrixXd stiffness(CotangentLaplacian(c.mesh, mass));
        ASSERT_EQ(stiffness.rows(), 4);
        ASSERT_EQ(stiffness.cols(), 4);
        ASSERT_EQ(mass.size(), 4);
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(stiffness(i, j), c.stiffness[i][j]) << "entry " << i << ", " << j;
            EXPECT_EQ(mass[i], c.mass[i]) << "vertex " << i;
        }
    }
}

// A vertex's heats become at most four weights summing to 1 in float,
// heaviest first. Heats 4, 2, 1, 1, 1/2: the four heaviest of the sum 8. Heats
// 96, 32, 1: the 1 is under a hundredth of 129 and goes, leaving 3/4 and
// 1/4. Three equal heats: the float nearest 1/3 is 11184811 / 2^25, so the
// first, 1 minus the other two, is 11184810 / 2^25 and moves last.
TEST(BoneHeatInfluences, TheFourHeaviestScaledToOne)
{
    const float third = 0.3333333432674407958984375f, thirdLess = 0.333333313465118408203125f;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::vector<JointHeat> heats;
        std::array<std::uint16_t, 4> joints;
        std::array<float, 4> weights;
    };
    const Case cases[] = {
        {"three, scaled", {{2, 0.5}, {0, 0.3}, {1, 0.2}}, {2, 0, 1, 0}, {0.5f, 0.3f, 0.2f, 0}},
        {"five: the lightest goes; of equals, the lower joint first",
         {{4, 0.5}, {3, 1}, {2, 1}, {1, 2}, {0, 4}}, {0, 1, 2, 3}, {0.5f, 0.25f, 0.125f, 0.125f}},
        {"under a hundredth goes", {{0, 96}, {1, 32}, {2, 1}}, {0, 1, 0, 0}, {0.75f, 0.25f, 0, 0}},
        {"not positive or not finite: left out",
         {{0, -1}, {1, nan}, {2, inf}, {3, 2}, {4, 6}}, {4, 3, 0, 0}, {0.75f, 0.25f, 0, 0}},
        {"nothing positive: the fallback alone", {{0, 0}, {1, -0.5}}, {7, 0, 0, 0}, {1, 0, 0, 0}},
        {"three thirds, still falling", {{5, 1}, {6, 1}, {7, 1}}, {6, 7, 5, 0}, {third, third, thirdLess, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<JointHeat> heats = c.heats;
        ExpectExactly(StrongestInfluences(heats, 7), c.joints, c.weights);
    }
}

// Which bone a point of the surface is bound to. Box A, [0,1]³, has its
// bone along y at x = 1/2; box B, from x = 5/4 to 3, has its bone at
// x = 11/8. A's right face is 3/8 from B's bone but sees it only through B's
// left face, so it takes its own bone, 1/2 away. Beside a box with a point
// bone on either side, the bottom face's middle sees neither through the box
// and takes the nearer, saying it saw none.
TEST(BoneHeatVisibility, APointTakesTheNearestBoneItSees)
{
    TriangleMesh twoBoxes = Box({0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {2, 2, 2});
    Append(twoBoxes, Box({2.125, 0.5, 0.5}, {0.875, 0.5, 0.5}, {2, 2, 2}));
    const std::vector<BoneSegment> twoBones = {Bone({0.5f, 0.25f, 0.5f}, {0.5f, 0.75f, 0.5f}, 0),
                                               Bone({1.375f, 0.25f, 0.5f}, {1.375f, 0.75f, 0.5f}, 1)};
    const TriangleMesh oneBox = Box({0.5, 0.5, 0.5}, {0.5, 0.5, 0.5}, {2, 2, 2});
    const std::vector<BoneSegment> pointBones = {Bone({-1, 0.5f, 0.5f}, {-1, 0.5f, 0.5f}, 0),
                                                 Bone({2.5f, 0.5f, 0.5f}, {2.5f, 0.5f, 0.5f}, 1)};
    struct Case {
        const char* name;
        const TriangleMesh& mesh;
        const std::vector<BoneSegment>& bones;
        Vector3 vertex;
        std::uint32_t segment;
        double distance;
        bool sees;
    };
    const Case cases[] = {
        {"A's right face: B's bone is nearer, behind B's wall", twoBoxes, twoBones, {1, 0.5f, 0.5f}, 0, 0.5, true},
        {"A's left face", twoBoxes, twoBones, {0, 0.5f, 0.5f}, 0, 0.5, true},
        {"B's left face", twoBoxes, twoBones, {1.25f, 0.5f, 0.5f}, 1, 0.125, true},
        {"left face: sees the left bone", oneBox, pointBones, {0, 0.5f, 0.5f}, 0, 1, true},
        {"right face: sees the right bone", oneBox, pointBones, {1, 0.5f, 0.5f}, 1, 1.5, true},
        {"bottom face: sees neither, takes the nearer", oneBox, pointBones, {0.5f, 0.5f, 0}, 0, std::sqrt(2.5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TriangleTree tree(c.mesh);
        const std::uint32_t v = VertexAt(c.mesh, c.vertex.x, c.vertex.y, c.vertex.z);
        const SeenBones seen = NearestSeenBones({Eigen::Vector3d(c.vertex.x, c.vertex.y, c.vertex.z)}, {v}, {true},
                                                tree, c.bones, MeshSize(c.mesh));
        ASSERT_EQ(seen.first.size(), 2u);
        ASSERT_EQ(seen.first[1] - seen.first[0], 1u);
        EXPECT_EQ(seen.chosen[0], c.segment);
        EXPECT_EQ(seen.distance[0], c.distance);
        EXPECT_EQ(seen.sees[0], c.sees);
    }
    // Every point of A sees only A's bone, so A's heat is 1 all over it.
    const BoneHeatBinding binding = BindByBoneHeat(twoBoxes, twoBones, {-1, -1});
    ASSERT_EQ(binding.problem, "");
    ExpectExactly(binding.influences[VertexAt(twoBoxes, 1, 0.5f, 0.5f)], {0, 0, 0, 0}, {1, 0, 0, 0});
}

// A childless joint carries its parent's direction on to where the box
// around it, x in [0, 4] and y, z in [-1, 1], ends; at most as far as its
// parent is from it, and half that when the ray meets no surface.
TEST(BoneHeatSegments, ChildlessJointsEndWhereTheBodyEnds)
{
    const TriangleMesh box = Box({2, 0, 0}, {2, 1, 1}, {1, 1, 1});
    struct Case {
        const char* name;
        std::vector<RigJoint> joints;
        std::vector<BoneSegment> segments;
    };
    const Case cases[] = {
        {"the end reaches the box's end face",
         {{{0.5f, 0, 0}, -1}, {{2.5f, 0, 0}, 0}},
         {Bone({0.5f, 0, 0}, {2.5f, 0, 0}, 0), Bone({2.5f, 0, 0}, {4, 0, 0}, 1)}},
        {"the end is no longer than its parent's bone",
         {{{1.5f, 0, 0}, -1}, {{2, 0, 0}, 0}},
         {Bone({1.5f, 0, 0}, {2, 0, 0}, 0), Bone({2, 0, 0}, {2.5f, 0, 0}, 1)}},
        {"upwards to the top face",
         {{{2, -0.5f, 0}, -1}, {{2, 0.5f, 0}, 0}},
         {Bone({2, -0.5f, 0}, {2, 0.5f, 0}, 0), Bone({2, 0.5f, 0}, {2, 1, 0}, 1)}},
        {"a joint outside the box: half its parent's bone",
         {{{3, 0, 0}, -1}, {{5, 0, 0}, 0}},
         {Bone({3, 0, 0}, {5, 0, 0}, 0), Bone({5, 0, 0}, {6, 0, 0}, 1)}},
        {"two children, each ending on its own",
         {{{0.5f, 0, 0}, -1}, {{2, 0, 0}, 0}, {{0.5f, 0, 0.5f}, 0}},
         {Bone({0.5f, 0, 0}, {2, 0, 0}, 0), Bone({0.5f, 0, 0}, {0.5f, 0, 0.5f}, 0), Bone({2, 0, 0}, {3.5f, 0, 0}, 1),
          Bone({0.5f, 0, 0.5f}, {0.5f, 0, 1}, 2)}},
        {"a root alone is a point", {{{1, 0, 0}, -1}}, {Bone({1, 0, 0}, {1, 0, 0}, 0)}},
        {"a parent out of range makes a root", {{{1, 0, 0}, 7}}, {Bone({1, 0, 0}, {1, 0, 0}, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSegments(SkeletonSegments(c.joints, box), c.segments);
    }
}

// A box symmetric under x -> -x, with mirrored bones on either side of a
// middle one: each vertex's weight for the left bone is its mirror's for the
// right one. The middle bone ends where the side ones start, so the vertices
// above those ends are as near to two bones, and share them.
TEST(BoneHeat, MirroredMeshAndBonesGiveMirroredWeights)
{
    const TriangleMesh box = Box({0, 0, 0}, {2, 0.5, 0.5}, {8, 2, 2});
    // Left, middle, right: the middle one before the right, so that choosing
    // the first of equally near bones would break the symmetry.
    const std::vector<BoneSegment> bones = {Bone({-1.5f, 0, 0}, {-0.5f, 0, 0}, 0),
                                            Bone({-0.5f, 0, 0}, {0.5f, 0, 0}, 2),
                                            Bone({0.5f, 0, 0}, {1.5f, 0, 0}, 1)};
    const std::uint16_t mirrorJoint[3] = {1, 0, 2};
    // The middle joint is the parent of the other two.
    const BoneHeatBinding binding = BindByBoneHeat(box, bones, {2, 2, -1});
    ASSERT_EQ(binding.problem, "");
    ASSERT_EQ(binding.influences.size(), box.vertices.size());
    for (std::uint32_t v = 0; v < box.vertices.size(); ++v) {
        const Vector3& p = box.vertices[v];
        const std::uint32_t mirror = VertexAt(box, -p.x, p.y, p.z);
        for (std::uint16_t joint = 0; joint < 3; ++joint)
            EXPECT_NEAR(WeightOf(binding.influences[v], joint),
                        WeightOf(binding.influences[mirror], mirrorJoint[joint]), 1e-5)
                << "vertex " << v << " at (" << p.x << ", " << p.y << ", " << p.z << "), joint " << joint;
    }
}

// A long box, x in [-2, 2], with a chain of joints inside along its axis:
// every vertex's influences keep the rules, and each end of the box follows
// the bone at that end. Seven joints give vertices more than four heats.
TEST(BoneHeat, WeightsOfAChainInALongBoxKeepTheRules)
{
    const TriangleMesh box = Box({0, 0, 0}, {2, 0.5, 0.5}, {16, 4, 4});
    struct Case {
        const char* name;
        std::vector<float> jointsAlongX;  // each the parent of the next
    };
    const Case cases[] = {
        {"three joints", {-1.5f, 0, 1.5f}},
        {"seven joints", {-1.5f, -1, -0.5f, 0, 0.5f, 1, 1.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RigJoint> joints;
        std::vector<int> parents;
        for (float x : c.jointsAlongX) {
            parents.push_back(static_cast<int>(joints.size()) - 1);
            joints.push_back({{x, 0, 0}, parents.back()});
        }
        const std::vector<BoneSegment> bones = SkeletonSegments(joints, box);
        const BoneHeatBinding binding = BindByBoneHeat(box, bones, parents);
        ASSERT_EQ(binding.problem, "");
        ASSERT_EQ(binding.influences.size(), box.vertices.size());
        std::size_t shared = 0;
        for (std::uint32_t v = 0; v < box.vertices.size(); ++v) {
            SCOPED_TRACE("vertex " + std::to_string(v));
            ExpectValid(binding.influences[v], joints.size());
            shared += UsedSlots(binding.influences[v]) > 1;
        }
        EXPECT_GT(shared, 0u) << "no vertex between two bones";
        EXPECT_EQ(binding.influences[VertexAt(box, -2, 0, 0)].joints[0], 0u);
        EXPECT_EQ(binding.influences[VertexAt(box, 2, 0, 0)].joints[0], joints.size() - 1);
    }
}

// Bad input never crashes: a vertex in no triangle, or only in triangles of
// no area, has no surface of its own and takes the weights of the surface
// where it is nearest (here, the box's end face's middle vertex); a
// non-manifold edge just adds its cotangents; input that cannot be bound
// says why and binds nothing.
TEST(BoneHeat, BadInputGetsADefinedAnswer)
{
    struct Case {
        const char* name;
        std::function<void(TriangleMesh&, std::vector<BoneSegment>&, std::vector<int>&)> change;
        bool problem;
        // Vertices with no surface of their own: each takes the weights of
        // the box's vertex at x = 1 (beyond x = 0), else at x = -1, on its axis.
        std::vector<Vector3> alone;
    };
    using Bones = std::vector<BoneSegment>;
    using Parents = std::vector<int>;
    const Case cases[] = {
        {"a vertex in no triangle", [](TriangleMesh& m, Bones&, Parents&) { m.vertices.emplace_back(3, 0, 0); }, false,
         {{3, 0, 0}}},
        {"a triangle of no area",
         [](TriangleMesh& m, Bones&, Parents&) {
             Append(m, TriangleMesh{{{-3, 0, 0}, {-2.5f, 0, 0}, {-2, 0, 0}}, {0, 1, 2}});
         },
         false, {{-3, 0, 0}, {-2.5f, 0, 0}, {-2, 0, 0}}},
        {"a fin on one of the box's edges: three triangles there",
         [](TriangleMesh& m, Bones&, Parents&) {
             const std::uint32_t a = VertexAt(m, 0, 0.5f, 0.5f), b = VertexAt(m, 0.5f, 0.5f, 0.5f);
             m.vertices.emplace_back(0.25f, 1.5f, 1.5f);
             m.triangles.insert(m.triangles.end(), {a, b, static_cast<std::uint32_t>(m.vertices.size() - 1)});
         },
         false, {}},
        {"a triangle repeating a corner",
         [](TriangleMesh& m, Bones&, Parents&) { m.triangles.insert(m.triangles.end(), {0, 0, 1}); }, false, {}},
        {"no bones", [](TriangleMesh&, Bones& b, Parents&) { b.clear(); }, true, {}},
        {"a vertex not a number",
         [](TriangleMesh& m, Bones&, Parents&) { m.vertices[5].y = std::numeric_limits<float>::quiet_NaN(); }, true, {}},
        {"a bone at infinity",
         [](TriangleMesh&, Bones& b, Parents&) { b[1].to.x = std::numeric_limits<float>::infinity(); }, true, {}},
        {"a corner past the vertices",
         [](TriangleMesh& m, Bones&, Parents&) {
             m.triangles.insert(m.triangles.end(), {0, 1, static_cast<std::uint32_t>(m.vertices.size())});
         },
         true, {}},
        {"a bone's joint past the joints", [](TriangleMesh&, Bones&, Parents& p) { p = {-1}; }, true, {}},
        {"a parent past the joints", [](TriangleMesh&, Bones&, Parents& p) { p[1] = 2; }, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TriangleMesh mesh = Box({0, 0, 0}, {1, 0.5, 0.5}, {4, 2, 2});
        Bones bones = {Bone({-0.75f, 0, 0}, {0, 0, 0}, 0), Bone({0, 0, 0}, {0.75f, 0, 0}, 1)};
        Parents parents = {-1, 0};
        c.change(mesh, bones, parents);
        const BoneHeatBinding binding = BindByBoneHeat(mesh, bones, parents);
        if (c.problem) {
            EXPECT_NE(binding.problem, "");
            EXPECT_TRUE(binding.influences.empty());
            continue;
        }
        ASSERT_EQ(binding.problem, "");
        ASSERT_EQ(binding.influences.size(), mesh.vertices.size());
        for (std::uint32_t v = 0; v < mesh.vertices.size(); ++v) {
            SCOPED_TRACE("vertex " + std::to_string(v));
            ExpectValid(binding.influences[v], parents.size());
        }
        for (const Vector3& p : c.alone) {
            const VertexInfluences& alone = binding.influences[VertexAt(mesh, p.x, p.y, p.z)];
            const VertexInfluences& end = binding.influences[VertexAt(mesh, p.x > 0 ? 1.0f : -1.0f, 0, 0)];
            EXPECT_EQ(alone.joints, end.joints);
            for (std::size_t k = 0; k < kMaxInfluences; ++k)
                EXPECT_NEAR(alone.weights[k], end.weights[k], 1e-6) << "slot " << k;
            EXPECT_EQ(alone.joints[0], p.x > 0 ? 1u : 0u);
        }
    }
}
