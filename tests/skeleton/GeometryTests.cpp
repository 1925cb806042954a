// Vector3, Matrix4 and the drag box: exact single-precision results.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Bits.h"
#include "DragBox.h"
#include "Matrix4.h"
#include "SineAndCosine.h"
#include "Vector3.h"

namespace {

void ExpectMatrixBits(const Matrix4& m, const std::uint32_t (&expected)[16])
{
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Bits(m.m[i]), expected[i]) << "element " << i;
}

const std::uint32_t kIdentity[16] = {kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0, kOne};

TEST(Vector3, DefaultsToOriginAndOperatesComponentwiseWithoutChangingOperands)
{
    const Vector3 zero;
    EXPECT_EQ(Bits(zero.x) | Bits(zero.y) | Bits(zero.z), 0u);

    const Vector3 a(3.0f, -5.0f, 0.0f);
    const Vector3 b(1.0f, 2.0f, 4.0f);
    const Vector3 half = a.DivideBy(2.0f);
    EXPECT_EQ(Bits(half.x), Bits(1.5f));
    EXPECT_EQ(Bits(half.y), Bits(-2.5f));
    EXPECT_EQ(Bits(half.z), 0u);

    // Subtract is this - other: it points from other to this.
    const Vector3 d = a.Subtract(b);
    EXPECT_EQ(Bits(d.x), Bits(2.0f));
    EXPECT_EQ(Bits(d.y), Bits(-7.0f));
    EXPECT_EQ(Bits(d.z), Bits(-4.0f));
    const Vector3 s = a.Add(b);
    EXPECT_EQ(Bits(s.x), Bits(4.0f));
    EXPECT_EQ(Bits(s.y), Bits(-3.0f));
    EXPECT_EQ(Bits(s.z), Bits(4.0f));
    EXPECT_EQ(Bits(a.x), Bits(3.0f));  // operands unchanged
    EXPECT_EQ(Bits(b.y), Bits(2.0f));

    Vector3 v;
    EXPECT_EQ(&v.Set(7.0f, 8.0f, 9.0f), &v);
    EXPECT_EQ(Bits(v.z), Bits(9.0f));
}

TEST(Vector3, DividesEachComponentRatherThanMultiplyingByAReciprocal)
{
    // 1/3 rounded and then multiplied gives 0x3EAAAAAB * 3 = 1.0000001 for 1;
    // a true division gives 1/3 of 1.0 and 1.0 for 3.
    const Vector3 v = Vector3(3.0f, 1.0f, 0.0f).DivideBy(3.0f);
    EXPECT_EQ(Bits(v.x), kOne);
    EXPECT_EQ(Bits(v.y), 0x3EAAAAABu);
}

TEST(Matrix4, ConstructorsGiveIdentityScaleAndTranslation)
{
    ExpectMatrixBits(Matrix4(), kIdentity);
    ExpectMatrixBits(Matrix4::Scale(Vector3(1.0f, 1.0f, 1.0f)), kIdentity);
    ExpectMatrixBits(Matrix4::Translation(Vector3()), kIdentity);

    const std::uint32_t scale[16] = {Bits(2.0f), 0, 0, 0, 0, Bits(3.0f), 0, 0, 0, 0, Bits(4.0f), 0, 0, 0, 0, kOne};
    ExpectMatrixBits(Matrix4::Scale(Vector3(2.0f, 3.0f, 4.0f)), scale);
    const std::uint32_t move[16] = {kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0, kOne, 0, Bits(5.0f), Bits(-6.0f), Bits(7.0f), kOne};
    ExpectMatrixBits(Matrix4::Translation(Vector3(5.0f, -6.0f, 7.0f)), move);
}

TEST(Matrix4, RotationXOfNinetyKeepsTheSinglePrecisionCosine)
{
    const std::uint32_t expected[16] = {kOne, 0, 0, 0,
                                        0, kQuarterTurnCosine, kOne, 0,
                                        0, kMinusOne, kQuarterTurnCosine, 0,
                                        0, 0, 0, kOne};
    const Matrix4 r = Matrix4::RotationX(90.0f);
    ExpectMatrixBits(r, expected);

    // (0, 1, 0) goes to (0, c, s): +Y turns towards +Z.
    Matrix4 point = Matrix4::Translation(Vector3(0.0f, 1.0f, 0.0f));
    point.MultiplyBy(r);
    EXPECT_EQ(Bits(point.m[12]), 0u);
    EXPECT_EQ(Bits(point.m[13]), kQuarterTurnCosine);
    EXPECT_EQ(Bits(point.m[14]), kOne);
}

TEST(Matrix4, RotationXOfZeroIsTheIdentityWithANegativeZeroSine)
{
    const std::uint32_t expected[16] = {kOne, 0, 0, 0, 0, kOne, 0, 0, 0, 0x80000000u, kOne, 0, 0, 0, 0, kOne};
    ExpectMatrixBits(Matrix4::RotationX(0.0f), expected);
}

TEST(Matrix4, SetTranslationTouchesOnlyElementsTwelveToFourteen)
{
    Matrix4 m;
    for (int i = 0; i < 16; ++i)
        m.m[i] = static_cast<float>(i + 1);
    m.SetTranslation(Vector3());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Bits(m.m[i]), (i >= 12 && i <= 14) ? 0u : Bits(static_cast<float>(i + 1))) << i;
}

TEST(Matrix4, MultiplyByAppliesThisFirstAndSquaresItselfCorrectly)
{
    // Scale then translate: the translation row is not scaled.
    Matrix4 m = Matrix4::Scale(Vector3(2.0f, 3.0f, 4.0f));
    Matrix4& same = m.MultiplyBy(Matrix4::Translation(Vector3(1.0f, 1.0f, 1.0f)));
    EXPECT_EQ(&same, &m);
    const std::uint32_t scaledThenMoved[16] = {Bits(2.0f), 0, 0, 0, 0, Bits(3.0f), 0, 0, 0, 0, Bits(4.0f), 0,
                                               kOne, kOne, kOne, kOne};
    ExpectMatrixBits(m, scaledThenMoved);

    // M x M with M = rows (1 2 0 0) (3 4 0 0) (0 0 1 0) (5 6 0 1).
    Matrix4 sq;
    const float rows[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i)
        sq.m[i] = rows[i];
    sq.MultiplyBy(sq);
    const float expected[16] = {7, 10, 0, 0, 15, 22, 0, 0, 0, 0, 1, 0, 28, 40, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Bits(sq.m[i]), Bits(expected[i])) << i;
}

TEST(Matrix4, MultiplyByRoundsTheRunningSumAfterEveryTerm)
{
    // Row (1, 2^-24, 2^-24, 0) times column (1, 1, 1, 0): rounding after each
    // term loses both small terms (1 + 2^-24 rounds to 1 twice); one rounding
    // at the end would keep them (1 + 2^-23).
    Matrix4 a;
    a.m[0] = 1.0f;
    a.m[1] = a.m[2] = FromBits(0x33800000u);  // 2^-24
    Matrix4 b;
    b.m[0] = b.m[4] = b.m[8] = 1.0f;
    a.MultiplyBy(b);
    EXPECT_EQ(Bits(a.m[0]), kOne);

    // Products are formed in double precision: 3 + (1 + 2^-23)^2 keeps the
    // product's 2^-46 term until the sum is rounded, which lifts 4 + 2^-22 off
    // its tie to 0x40800001; a single-precision product would give 4.0.
    Matrix4 c;
    c.m[0] = 3.0f;
    c.m[1] = FromBits(0x3F800001u);
    Matrix4 d;
    d.m[4] = FromBits(0x3F800001u);
    c.MultiplyBy(d);
    EXPECT_EQ(Bits(c.m[0]), 0x40800001u);
}

TEST(SineAndCosine, ZeroGivesSignedZeroAndOne)
{
    for (double zero : {0.0, -0.0}) {
        double sine = 7.0;
        double cosine = 7.0;
        SineAndCosine(zero, &sine, &cosine);
        EXPECT_EQ(std::signbit(sine), std::signbit(zero));
        EXPECT_EQ(sine, 0.0);
        EXPECT_EQ(cosine, 1.0);
    }
}

TEST(SineAndCosine, ArgumentsBeyondTheProcessorsRangeAreReducedFirst)
{
    // FSINCOS takes |x| < 2^63 only; 2^70 and -2^64 need the reduction. An
    // unreduced argument would come back as the sine itself.
    for (double x : {1180591620717411303424.0, -18446744073709551616.0}) {
        double sine = 7.0;
        double cosine = 7.0;
        SineAndCosine(x, &sine, &cosine);
        EXPECT_LE(std::fabs(sine), 1.0) << x;
        EXPECT_LE(std::fabs(cosine), 1.0) << x;
        EXPECT_NEAR(sine * sine + cosine * cosine, 1.0, 1e-12) << x;
    }
}

TEST(Matrix4, MultiplyByPutsEveryRowTimesEveryColumnInItsPlace)
{
    // Rows (1 2 3 4) ... (13 14 15 16) times rows of primes: every element of
    // the product is a different whole number, reached only from its own row
    // and column.
    Matrix4 a;
    for (int i = 0; i < 16; ++i)
        a.m[i] = static_cast<float>(i + 1);
    const float primes[16] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};
    Matrix4 b;
    for (int i = 0; i < 16; ++i)
        b.m[i] = primes[i];
    a.MultiplyBy(b);
    const float expected[16] = {257, 288, 320, 368, 565, 640, 720, 832, 873, 992, 1120, 1296, 1181, 1344, 1520, 1760};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(Bits(a.m[i]), Bits(expected[i])) << "element " << i;
}

// One element's four terms: this[i][k] and other[k][j] for k = 0..3.
struct TermsCase {
    const char* what;
    std::uint32_t row[4];
    std::uint32_t column[4];
    std::uint32_t expected;
};

TEST(Matrix4, MultiplyBySumsInOrderRoundingAfterEveryTermInEveryElement)
{
    constexpr std::uint32_t kTwoToMinus24 = 0x33800000u;
    constexpr std::uint32_t kTwoTo24 = 0x4B800000u;
    constexpr std::uint32_t kMinusTwoTo24 = 0xCB800000u;
    constexpr std::uint32_t kOnePlusUlp = 0x3F800001u;  // 1 + 2^-23
    const TermsCase cases[] = {
        // 1 + 2^-24 is a tie that rounds to 1 at every step. Rounding once at
        // the end, or adding in reverse order, gives 1 + 3 x 2^-24, which ties
        // to 1 + 2^-22 (0x3F800002); adding in pairs gives 1 + 2^-23.
        {"each term rounded", {kOne, kTwoToMinus24, kTwoToMinus24, kTwoToMinus24}, {kOne, kOne, kOne, kOne}, kOne},
        // 2^24 + 1 ties back to 2^24, and 2^24 - 2^24 is +0. Rounding once
        // at the end, or adding in reverse order, keeps the 1.
        {"cancelling, in order", {kTwoTo24, kOne, kMinusTwoTo24, 0}, {kOne, kOne, kOne, kOne}, 0},
        // 3 + (1 + 2^-23)^2 = 4 + 2^-22 + 2^-46 in double, above the tie: up
        // to 4 + 2^-21. A product rounded to single first would lose the
        // 2^-46 and tie down to 4.
        {"double products", {Bits(3.0f), kOnePlusUlp, 0, 0}, {kOne, kOnePlusUlp, 0, 0}, 0x40800001u},
        // Every product is -0; the running sum starts at +0 and +0 + -0 is
        // +0. A sum started at the first product would stay -0.
        {"sum starts at +0", {kMinusOne, kMinusOne, kMinusOne, kMinusOne}, {0, 0, 0, 0}, 0},
    };
    for (const TermsCase& c : cases) {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                // The terms at row i of this and column j of other; every
                // other element of both is 0.
                Matrix4 a = MatrixFromBits({});
                Matrix4 b = MatrixFromBits({});
                for (int k = 0; k < 4; ++k) {
                    a.m[4 * i + k] = FromBits(c.row[k]);
                    b.m[4 * k + j] = FromBits(c.column[k]);
                }
                a.MultiplyBy(b);
                EXPECT_EQ(Bits(a.m[4 * i + j]), c.expected) << c.what << ", element " << i << ", " << j;
            }
        }
    }
}

struct ExtentCase {
    float delta;
    std::uint32_t extent;
};

TEST(DragBox, ExtentsAreWholeUnitsTruncatedTowardsZeroAndNeverNegative)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const ExtentCase cases[] = {
        {4.5f, Bits(4.0f)},           {-10.75f, Bits(10.0f)},       {0.3f, 0u},
        {-0.99f, 0u},                 {1.0f, kOne},                 {-0.0f, 0u},
        {nan, 0u},                    {-nan, 0u},
        // Beyond the 32-bit range the extent saturates at the largest one
        // (2147483647, which is 2^31 in single precision).
        {inf, 0x4F000000u},           {-inf, 0x4F000000u},          {3.0e38f, 0x4F000000u},
        {-2147483648.0f, 0x4F000000u}, {2147483520.0f, 0x4EFFFFFFu}, {-2147483520.0f, 0x4EFFFFFFu},
    };
    for (const ExtentCase& c : cases)
        EXPECT_EQ(Bits(WholeUnitExtent(c.delta)), c.extent) << c.delta;
}

TEST(DragBox, CentreIsAnchorPlusHalfTheDelta)
{
    // Worked example: anchor (1, 2, 0), drag point (5.5, 12.75, 0).
    const DragBox box = DragBox::Between(Vector3(1.0f, 2.0f, 0.0f), Vector3(5.5f, 12.75f, 0.0f));
    EXPECT_EQ(Bits(box.centre.x), Bits(3.25f));
    EXPECT_EQ(Bits(box.centre.y), Bits(7.375f));
    EXPECT_EQ(Bits(box.centre.z), 0u);
    EXPECT_EQ(Bits(box.extents.x), Bits(4.0f));
    EXPECT_EQ(Bits(box.extents.y), Bits(10.0f));

    // anchor + (drag - anchor) / 2 differs from (anchor + drag) / 2 here:
    // 1 + 16777218 is not representable, so the sum form would give 8388610.
    const DragBox far = DragBox::Between(Vector3(1.0f, 0.0f, 0.0f), Vector3(16777218.0f, 0.0f, 0.0f));
    EXPECT_EQ(Bits(far.centre.x), Bits(8388609.0f));

    // Towards negative coordinates: same extents, centre still the midpoint.
    const DragBox mirrored = DragBox::Between(Vector3(1.0f, 2.0f, 0.0f), Vector3(-3.5f, -8.75f, 2.0f));
    EXPECT_EQ(Bits(mirrored.extents.x), Bits(4.0f));
    EXPECT_EQ(Bits(mirrored.extents.y), Bits(10.0f));
    EXPECT_EQ(Bits(mirrored.extents.z), Bits(2.0f));
    EXPECT_EQ(Bits(mirrored.centre.x), Bits(-1.25f));
    EXPECT_EQ(Bits(mirrored.centre.y), Bits(-3.375f));
    EXPECT_EQ(Bits(mirrored.centre.z), kOne);
}

}  // namespace
