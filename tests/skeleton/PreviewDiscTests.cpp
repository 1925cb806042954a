// The preview disc: the records built at button-down and the transform each
// paint draws it through.

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Bits.h"
#include "ToolFixture.h"

namespace {

// Expected coordinates are kept as raw float bit patterns, so each one is compared bit for bit
// through Bits() and a sign or last-bit difference fails the test.
struct RingVertex {
    std::uint32_t x;
    std::uint32_t y;
};

// Ring vertex k lies at (cos a_k, sin a_k) x 0.5, a_k accumulated in single
// precision from step 360/n, radians formed with 3.14159265359 / 180.
const RingVertex kRing32[32] = {
    {0x3F000000u, 0x00000000u}, {0x3EFB14BEu, 0x3DC7C5C2u}, {0x3EEC835Eu, 0x3E43EF15u}, {0x3ED4DB31u, 0x3E8E39DAu},
    {0x3EB504F3u, 0x3EB504F3u}, {0x3E8E39DAu, 0x3ED4DB31u}, {0x3E43EF15u, 0x3EEC835Eu}, {0x3DC7C5C2u, 0x3EFB14BEu},
    {0xA9695CB4u, 0x3F000000u}, {0xBDC7C5C2u, 0x3EFB14BEu}, {0xBE43EF15u, 0x3EEC835Eu}, {0xBE8E39DAu, 0x3ED4DB31u},
    {0xBEB504F3u, 0x3EB504F3u}, {0xBED4DB31u, 0x3E8E39DAu}, {0xBEEC835Eu, 0x3E43EF15u}, {0xBEFB14BEu, 0x3DC7C5C2u},
    {0xBF000000u, 0xA9E95CB4u}, {0xBEFB14BEu, 0xBDC7C5C2u}, {0xBEEC835Eu, 0xBE43EF15u}, {0xBED4DB31u, 0xBE8E39DAu},
    {0xBEB504F3u, 0xBEB504F3u}, {0xBE8E39DAu, 0xBED4DB31u}, {0xBE43EF15u, 0xBEEC835Eu}, {0xBDC7C5C2u, 0xBEFB14BEu},
    {0x2A2EE587u, 0xBF000000u}, {0x3DC7C5C2u, 0xBEFB14BEu}, {0x3E43EF15u, 0xBEEC835Eu}, {0x3E8E39DAu, 0xBED4DB31u},
    {0x3EB504F3u, 0xBEB504F3u}, {0x3ED4DB31u, 0xBE8E39DAu}, {0x3EEC835Eu, 0xBE43EF15u}, {0x3EFB14BEu, 0xBDC7C5C2u},
};
// 360/7 is inexact: the angles are 0, 51.42857, 102.85714, ..., 308.57141.
const RingVertex kRing7[7] = {
    {0x3F000000u, 0x00000000u}, {0x3E9F9D07u, 0x3EC8261Bu}, {0xBDE3DC83u, 0x3EF994E0u}, {0xBEE6A5E4u, 0x3E5E2607u},
    {0xBEE6A5E6u, 0xBE5E25FFu}, {0xBDE3DC8Cu, 0xBEF994E0u}, {0x3E9F9D03u, 0xBEC8261Fu},
};
// With two sides the second vertex is the opposite point, and its y pattern is not +0, so the test
// pins the rounding of the accumulated angle.
const RingVertex kRing2[2] = {{0x3F000000u, 0x00000000u}, {0xBF000000u, 0xA9E95CB4u}};
// With one side the ring is only the starting vertex on the x axis.
const RingVertex kRing1[1] = {{0x3F000000u, 0x00000000u}};

using Face = std::vector<int>;

// Each face is reduced to its three corner indices so that whole fans compare with ==; the
// reserved fields are checked separately by ExpectFaceRecordsClean.
std::vector<Face> FacesOf(const HostMesh& mesh)
{
    std::vector<Face> faces;
    for (const FeedbackFace& f : mesh.faces)
        faces.push_back({f.corners[0], f.corners[1], f.corners[2]});
    return faces;
}

// Scans byte by byte, so padding and unnamed fields count as well; a count of zero gives true.
bool AllZero(const void* bytes, std::size_t count)
{
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < count; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Every Build on the shared tool rebuilds the host's feedback mesh, so each check sees only the
// latest build.
class PreviewDisc : public AttachedTool {
protected:
    // Both properties are set before BuildPreviewDisc, which is the call that makes the records
    // from them.
    void Build(std::int32_t sides, VARIANT_BOOL twoSided)
    {
        tool.SetNumSides(sides);
        tool.SetCorvalish(twoSided);
        tool.BuildPreviewDisc();
    }

    // Centre first, then the ring; every unnamed byte zero.
    template <std::size_t N>
    void ExpectVertices(const RingVertex (&ring)[N])
    {
        const auto& vertices = host.document.feedbackMesh.vertices;
        // This is an ASSERT because the loop below indexes vertices[k + 1] for every k below N,
        // which would read past a short mesh.
        ASSERT_EQ(vertices.size(), N + 1);
        // The centre record, at index 0, must be entirely zero: its position is the origin and
        // every reserved byte is clear.
        EXPECT_TRUE(AllZero(&vertices[0], sizeof(FeedbackVertex)));
        for (std::size_t k = 0; k < N; ++k) {
            // Ring vertex k is at mesh index k + 1, because index 0 is the centre.
            EXPECT_EQ(Bits(vertices[k + 1].position.x), ring[k].x) << "ring vertex " << k;
            EXPECT_EQ(Bits(vertices[k + 1].position.y), ring[k].y) << "ring vertex " << k;
            EXPECT_EQ(Bits(vertices[k + 1].position.z), 0u);
            EXPECT_TRUE(AllZero(vertices[k + 1].reserved, sizeof(vertices[k + 1].reserved)));
        }
    }

    void ExpectFaceRecordsClean()
    {
        for (const FeedbackFace& face : host.document.feedbackMesh.faces) {
            EXPECT_EQ(face.reserved0, 0u);
            EXPECT_TRUE(AllZero(face.reserved1, sizeof(face.reserved1)));
        }
    }
};

// One-sided fan face k is (0, k+1, k+2), and the last face wraps back to vertex 1, giving (0, 32,
// 1) at index 31.
TEST_F(PreviewDisc, ThirtyTwoSidesPutRingVertexKAtKTimesElevenAndAQuarterDegrees)
{
    Build(32, VARIANT_FALSE);
    ExpectVertices(kRing32);
    const std::vector<Face> faces = FacesOf(host.document.feedbackMesh);
    ASSERT_EQ(faces.size(), 32u);
    EXPECT_EQ(faces[0], (Face{0, 1, 2}));
    EXPECT_EQ(faces[30], (Face{0, 31, 32}));
    EXPECT_EQ(faces[31], (Face{0, 32, 1}));
    ExpectFaceRecordsClean();

    // Two-sided leaves the vertices unchanged and follows each fan face with its reversed copy, so
    // fan face k sits at 2k and its copy at 2k + 1; 62 and 63 are the wrap pair.
    Build(32, VARIANT_TRUE);
    ExpectVertices(kRing32);
    const std::vector<Face> twoSided = FacesOf(host.document.feedbackMesh);
    ASSERT_EQ(twoSided.size(), 64u);
    EXPECT_EQ(twoSided[0], (Face{0, 1, 2}));
    EXPECT_EQ(twoSided[1], (Face{0, 2, 1}));
    EXPECT_EQ(twoSided[62], (Face{0, 32, 1}));
    EXPECT_EQ(twoSided[63], (Face{0, 1, 32}));
    ExpectFaceRecordsClean();
}

// One tool, the count changed between builds: every build has the ring of
// its own count, whatever was built before it.
TEST_F(PreviewDisc, EachBuildHasTheRingOfItsOwnCountWhateverCameBefore)
{
    // Going 7, then 32, then 7 again checks that a smaller build leaves no ring vertices from the
    // larger one; 2 and 1 test the smallest rings.
    Build(7, VARIANT_FALSE);
    ExpectVertices(kRing7);
    Build(32, VARIANT_FALSE);
    ExpectVertices(kRing32);
    Build(7, VARIANT_FALSE);
    ExpectVertices(kRing7);
    Build(7, VARIANT_TRUE);
    ExpectVertices(kRing7);
    Build(2, VARIANT_FALSE);
    ExpectVertices(kRing2);
    Build(1, VARIANT_FALSE);
    ExpectVertices(kRing1);
    Build(32, VARIANT_FALSE);
    ExpectVertices(kRing32);
}

TEST_F(PreviewDisc, SevenSidesGiveExactlySevenRingVerticesAndCloseOnVertexSeven)
{
    Build(7, VARIANT_FALSE);
    ExpectVertices(kRing7);
    // The seventh face (0, 7, 1) closes the fan on the first ring vertex.
    EXPECT_EQ(FacesOf(host.document.feedbackMesh),
              (std::vector<Face>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 5}, {0, 5, 6}, {0, 6, 7}, {0, 7, 1}}));
}

TEST_F(PreviewDisc, OneAndTwoSidesAndTheirReversedCopies)
{
    Build(1, VARIANT_FALSE);
    ExpectVertices(kRing1);
    // With one ring vertex the next vertex wraps to itself, so the only face is (0, 1, 1), and its
    // reversed copy is identical.
    EXPECT_EQ(FacesOf(host.document.feedbackMesh), (std::vector<Face>{{0, 1, 1}}));
    Build(1, VARIANT_TRUE);
    EXPECT_EQ(FacesOf(host.document.feedbackMesh), (std::vector<Face>{{0, 1, 1}, {0, 1, 1}}));

    Build(2, VARIANT_FALSE);
    ExpectVertices(kRing2);
    // Even one-sided, two sides give two fan faces, and the wrapping second face is the first one
    // reversed.
    EXPECT_EQ(FacesOf(host.document.feedbackMesh), (std::vector<Face>{{0, 1, 2}, {0, 2, 1}}));

    // Any non-zero value counts as set, not only VARIANT_TRUE.
    host.journal().Clear();
    // The journal shows the order: Clear, then every vertex, then the faces. With two sides the
    // fan faces (0,1,2) and (0,2,1) are each followed by their reversal, giving four AddFace
    // calls.
    Build(2, 1);
    EXPECT_EQ(host.journal().Lines(),
              (Lines{"mesh.Clear", "mesh.AddVertex (00000000,00000000,00000000)",
                     "mesh.AddVertex (3F000000,00000000,00000000)", "mesh.AddVertex (BF000000,A9E95CB4,00000000)",
                     "mesh.AddFace (0,1,2)", "mesh.AddFace (0,2,1)", "mesh.AddFace (0,2,1)", "mesh.AddFace (0,1,2)"}));
}

TEST_F(PreviewDisc, TwoHundredFiftySixSidesKeepEveryIndexWithinSixteenBits)
{
    // 256 sides two-sided: 257 vertices and 2 × 256 faces, whose highest corner index, 256, needs
    // more than eight bits.
    Build(256, VARIANT_TRUE);
    const auto& vertices = host.document.feedbackMesh.vertices;
    ASSERT_EQ(vertices.size(), 257u);
    EXPECT_EQ(Bits(vertices[2].position.x), 0x3EFFEC43u);    // 1.40625 degrees
    EXPECT_EQ(Bits(vertices[2].position.y), 0x3C490AB0u);
    // Index 65 is ring vertex 64, and 64 × 1.40625 = 90 degrees; its x matches kRing32's 90-degree
    // vertex 8 bit for bit.
    EXPECT_EQ(Bits(vertices[65].position.x), 0xA9695CB4u);   // 90 degrees
    EXPECT_EQ(Bits(vertices[256].position.y), 0xBC490AB0u);  // 358.59375 degrees
    const std::vector<Face> faces = FacesOf(host.document.feedbackMesh);
    ASSERT_EQ(faces.size(), 512u);
    // Face 508 is fan face 254, (0, 255, 256); fan face 255 at 510 wraps to vertex 1, and 511 is
    // its reversal.
    EXPECT_EQ(faces[508], (Face{0, 255, 256}));
    EXPECT_EQ(faces[510], (Face{0, 256, 1}));
    EXPECT_EQ(faces[511], (Face{0, 1, 256}));
}

TEST_F(PreviewDisc, SideCountsOutsideTheRangeAreHeldToIt)
{
    const struct {
        std::int32_t sides;
        std::size_t vertices;
    } cases[] = {{0, 2}, {-5, 2}, {INT32_MIN, 2}, {257, 257}, {100000, 257}, {INT32_MAX, 257}};
    for (const auto& c : cases) {
        Build(c.sides, VARIANT_FALSE);
        EXPECT_EQ(host.document.feedbackMesh.vertices.size(), c.vertices) << c.sides;
        // No face corner may name an index past the last vertex, 256.
        for (const FeedbackFace& face : host.document.feedbackMesh.faces)
            EXPECT_LE(face.corners[2], 256) << c.sides;
    }
}

TEST_F(PreviewDisc, HostFailuresDoNotStopTheBuild)
{
    // Three sides expect four AddVertex calls (centre plus three) and three faces, despite failed
    // Clear and AddVertex calls.
    host.faults().Set("mesh.AddVertex", Fault{E_OUTOFMEMORY});
    host.faults().Set("mesh.Clear", Fault{E_FAIL, true});
    Build(3, VARIANT_FALSE);
    EXPECT_EQ(host.journal().Matching("mesh.AddVertex").size(), 4u);
    EXPECT_EQ(host.journal().Matching("mesh.AddFace").size(), 3u);
}

// The world matrix of a paint for the worked-example box: extents (4, 10, 0),
// centre (3.25, 7.375, 0); scaled first, then turned, then moved.
TEST_F(PreviewDisc, PaintDrawsOnceThroughScaleThenOrientationThenTranslation)
{
    // The worked-example box: extents 4 and 10, centre (3.25, 7.375), per the comment above.
    tool.SetDragBox(Vector3(1.0f, 2.0f, 0.0f), Vector3(5.5f, 12.75f, 0.0f));

    // The substitute host's view type 1 looks down: rows (1 0 0) (0 0 -1)
    // (0 1 0), with a camera translation that the paint clears.
    EXPECT_EQ(tool.OnPaint(4, 1), S_OK);
    // The x extent scales the first row and the y extent is carried by the view's turned row.
    // Elements 12 and 13 hold the box centre in place of the camera translation.
    const std::uint32_t top[16] = {0x40800000u, 0, 0, 0, 0, 0, 0xC1200000u, 0, 0, 0, 0, 0,
                                   0x40500000u, 0x40EC0000u, 0, kOne};
    EXPECT_EQ(host.journal().Lines(),
              (Lines{"views.GetViewMatrix view=4 type=1",
                     "views.DrawMesh view=4 mesh=mesh world=" + MatrixBits(MatrixFromBits(top)) +
                         " colour=FFFF0000 0 1 0"}));

    // View type 6: the fixed quarter turn, 10 x cos(90) kept as 0xB4EAAC7A.
    host.journal().Clear();
    EXPECT_EQ(tool.OnPaint(4, 6), S_OK);
    const std::uint32_t fixed[16] = {0x40800000u, 0, 0, 0, 0, 0xB4EAAC7Au, 0x41200000u, 0, 0, 0, 0, 0,
                                     0x40500000u, 0x40EC0000u, 0, kOne};
    EXPECT_EQ(host.journal().Lines(),
              (Lines{"views.DrawMesh view=4 mesh=mesh world=" + MatrixBits(MatrixFromBits(fixed)) +
                     " colour=FFFF0000 0 1 0"}));
    // One draw per paint so far; the second draws the document's own feedback mesh.
    ASSERT_EQ(host.views.draws.size(), 2u);
    EXPECT_EQ(host.views.draws[1].mesh, static_cast<IHostMesh*>(&host.document.feedbackMesh));
    EXPECT_EQ(host.UnbalancedReferences(), kAttachReferences);  // drawn without an added reference
}

TEST_F(PreviewDisc, PaintOfANewToolCollapsesTheDiscOntoTheOrigin)
{
    // The failed call leaves the orientation as identity, so only scale and translation remain.
    host.faults().Set("views.GetViewMatrix", Fault{E_FAIL, true});  // writes nothing: identity
    tool.OnPaint(0, 0);
    // A new tool has no drag box, so both extents and the centre are zero and only the final 1 is
    // left.
    const std::uint32_t collapsed[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kOne};
    ASSERT_EQ(host.views.draws.size(), 1u);
    EXPECT_EQ(MatrixBits(host.views.draws[0].world), MatrixBits(MatrixFromBits(collapsed)));
}

TEST_F(PreviewDisc, HugeAndNonNumberPointsGiveDefinedExtents)
{
    // Beyond the 32-bit range the extent saturates at 2^31; under one unit it
    // is 0 and the disc is drawn flattened to a line.
    tool.SetDragBox(Vector3(-2.0e9f, 0.0f, 0.0f), Vector3(2.0e9f, 0.5f, 0.0f));
    tool.OnPaint(0, 0);
    // The x scale is the saturated extent, and the y row is zero because the 0.5 height is under
    // one unit. Element 13 is the centre y, between 0 and 0.5; the x centre is 0 because -2e9 and
    // 2e9 cancel.
    const std::uint32_t line[16] = {0x4F000000u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x3E800000u, 0, kOne};
    ASSERT_EQ(host.views.draws.size(), 1u);
    EXPECT_EQ(MatrixBits(host.views.draws[0].world), MatrixBits(MatrixFromBits(line)));

    // A host that maps the cursor to infinities and NaN: every event still
    // answers S_OK, the paint draws once and the build completes.
    host.views.Camera(0).pixelsPerUnit = 0.0;
    EXPECT_EQ(tool.OnButtonDown(0, 0, 0, 420, 300), S_OK);  // (+inf, NaN, 0)
    EXPECT_EQ(tool.OnDrag(0, 0, 0, 380, 310), S_OK);        // (-inf, -inf, 0)
    EXPECT_EQ(tool.OnPaint(0, 0), S_OK);
    EXPECT_EQ(host.views.draws.size(), 2u);
    EXPECT_EQ(tool.OnButtonUp(0, 0, 0), S_OK);
    // Even after non-number drag points, button-up still creates all 21 bones.
    EXPECT_EQ(host.document.skeleton.Bones().size(), 21u);
}

}  // namespace
