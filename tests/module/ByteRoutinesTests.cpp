// The module's own memcpy, memmove, memset and memcmp: the byte routines
// behind them, linked into the test as the module compiles them.

#include <gtest/gtest.h>

#include <string>

#include "ByteRoutines.h"

namespace {

TEST(ByteRoutines, CopyCopiesExactlyCountBytesAndReturnsTheDestination)
{
    const char source[] = "abcdef";
    for (std::size_t count : {0u, 1u, 5u}) {
        char destination[] = "......";
        EXPECT_EQ(CopyBytes(destination, source, count), destination);
        EXPECT_EQ(std::string(destination), std::string(source, count) + std::string(6 - count, '.')) << count;
    }
}

struct MoveCase {
    int to;  // offsets into "0123456789"
    int from;
    int count;
    const char* after;
};

TEST(ByteRoutines, MoveKeepsEveryByteWhenTheRangesOverlap)
{
    const MoveCase cases[] = {
        {2, 0, 5, "0101234789"},  // destination inside the source: copied backwards
        {0, 2, 5, "2345656789"},  // source inside the destination: copied forwards
        {3, 3, 4, "0123456789"},  // onto itself
        {6, 0, 4, "0123450123"},  // apart
        {1, 0, 0, "0123456789"},  // nothing
    };
    for (const MoveCase& c : cases) {
        char text[] = "0123456789";
        EXPECT_EQ(MoveBytes(text + c.to, text + c.from, static_cast<std::size_t>(c.count)), text + c.to);
        EXPECT_STREQ(text, c.after) << c.to << " <- " << c.from << ", " << c.count;
    }
}

TEST(ByteRoutines, FillWritesTheLowByteOfTheValue)
{
    unsigned char bytes[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(FillBytes(bytes, 0x1AB, 4), bytes);
    const unsigned char expected[6] = {0xAB, 0xAB, 0xAB, 0xAB, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(bytes[i], expected[i]) << i;
    FillBytes(bytes, -1, 0);
    EXPECT_EQ(bytes[0], 0xAB);
}

struct CompareCase {
    unsigned char a[3];
    unsigned char b[3];
    std::size_t count;
    int sign;
};

TEST(ByteRoutines, CompareOrdersByTheFirstDifferingUnsignedByte)
{
    const CompareCase cases[] = {
        {{1, 2, 3}, {1, 2, 3}, 3, 0},
        {{1, 2, 3}, {1, 2, 4}, 3, -1},
        {{1, 2, 4}, {1, 2, 3}, 3, 1},
        {{1, 2, 4}, {1, 2, 3}, 2, 0},     // only count bytes are looked at
        {{9, 0, 0}, {1, 0, 0}, 0, 0},
        {{0x80, 0, 0}, {0x7F, 0, 0}, 1, 1},  // unsigned: 0x80 is above 0x7F
        {{2, 0, 0}, {1, 9, 9}, 3, 1},     // the first difference decides
    };
    for (const CompareCase& c : cases) {
        const int result = CompareBytes(c.a, c.b, c.count);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << int(c.a[0]) << " vs " << int(c.b[0]) << ", " << c.count;
    }
}

}  // namespace
