// Reading BVH text: a file in every shape the format allows is read whole,
// and bad files are each refused with a message naming where and what.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BvhReader.h"

namespace {
// A small file in the shapes the format allows: a name with blanks, the
// root's channels in another order, a joint with position channels, end
// sites with "{" on their own line and on the keyword's, keywords in lower
// case, CR LF line ends, a byte order mark, numbers with signs and exponents.
const std::string kSmall =
    "\xEF\xBB\xBFHIERARCHY\r\n"
    "ROOT Bip01 Pelvis\r\n"
    "{\r\n"
    "\tOFFSET 0 +1.5 -0\r\n"
    "\tCHANNELS 6 Xposition Yposition Zposition Yrotation Xrotation Zrotation\r\n"
    "\tJOINT Bip01 L Thigh {\r\n"
    "\t\tOFFSET 0.1 -0.05 0\r\n"
    "\t\tchannels 3 Zrotation Xrotation Yrotation\r\n"
    "\t\tEnd Site\r\n"
    "\t\t{\r\n"
    "\t\t\tOFFSET 0 -4.5e-1 0\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "\tJOINT Spine\r\n"
    "\t{\r\n"
    "\t\tOFFSET 0 0.2 0\r\n"
    "\t\tCHANNELS 4 Xposition Zrotation Xrotation Yrotation\r\n"
    "\t\tend site {\r\n"
    "\t\t\tOFFSET 0 0.3 0\r\n"
    "\t\t}\r\n"
    "\t}\r\n"
    "}\r\n"
    "MOTION\r\n"
    "Frames: 2\r\n"
    "Frame Time: 0.04\r\n"
    "1 2 3 4 5 6 7 8 9 10 11 12 13\r\n"
    "\r\n"
    "-1 -2 -3 -4 -5 -6 -7 -8 -9 -10 -11 -12 1e2\r\n";

// Reads text that must be refused and returns the reader's message. It also checks that the
// refusal leaves no joints in the motion, so each case needs to compare only the message text.
std::string Problem(const std::string& text)
{
    CapturedMotion motion;
    std::string problem;
    EXPECT_FALSE(ReadBvhText(text, motion, problem)) << "not refused";
    EXPECT_EQ(motion.joints.size(), 0u) << "a refused file leaves nothing read";
    return problem;
}

// kSmall with its `line`-th line (counted from 1) replaced.
std::string WithLine(std::size_t line, const std::string& replacement)
{
    // Each call edits its own copy, so kSmall stays whole for the next case.
    std::string text = kSmall;
    std::size_t start = 0;
    for (std::size_t l = 1; l < line; ++l)
        start = text.find('\n', start) + 1;
    // end is the line's '\n', so the replaced range includes the '\r' before it, and the new line
    // ends in a bare '\n'. A last line with no '\n' after it gives npos, and replace then takes
    // the rest of the text.
    const std::size_t end = text.find('\n', start);
    return text.replace(start, end - start, replacement);
}

std::string Cut(std::size_t lines)
{
    std::size_t end = 0;
    for (std::size_t l = 0; l < lines; ++l)
        end = kSmall.find('\n', end) + 1;
    return kSmall.substr(0, end);
}
}  // namespace

TEST(BvhReading, EveryShapeOfTheFormatIsRead)
{
    CapturedMotion motion;
    std::string problem;
    ASSERT_TRUE(ReadBvhText(kSmall, motion, problem)) << problem;
    // There are five joints because each end site counts as a joint, with an empty name, no
    // channels and the joint that holds it as parent.
    ASSERT_EQ(motion.joints.size(), 5u);
    // first is the expected firstValue: the index of the joint's first channel within a frame.
    const struct {
        const char* name;
        int parent;
        double x, y, z;
        std::vector<Channel> channels;
        std::size_t first;
    } expected[] = {
        {"Bip01 Pelvis", -1, 0, 1.5, 0,
         {Channel::XPosition, Channel::YPosition, Channel::ZPosition, Channel::YRotation, Channel::XRotation,
          Channel::ZRotation},
         0},
        {"Bip01 L Thigh", 0, 0.1, -0.05, 0, {Channel::ZRotation, Channel::XRotation, Channel::YRotation}, 6},
        {"", 1, 0, -0.45, 0, {}, 9},
        {"Spine", 0, 0, 0.2, 0, {Channel::XPosition, Channel::ZRotation, Channel::XRotation, Channel::YRotation}, 9},
        {"", 3, 0, 0.3, 0, {}, 13},
    };
    for (std::size_t j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        const CapturedJoint& joint = motion.joints[j];
        EXPECT_EQ(joint.name, expected[j].name);
        EXPECT_EQ(joint.parent, expected[j].parent);
        EXPECT_EQ(joint.offset.x, expected[j].x);
        EXPECT_EQ(joint.offset.y, expected[j].y);
        EXPECT_EQ(joint.offset.z, expected[j].z);
        EXPECT_EQ(joint.channels, expected[j].channels);
        // The first values run 0 for the root, then 6 for Thigh after the root's 6 channels, then
        // 9 for Spine after Thigh's 3. End sites have no channels, so their firstValue is left
        // unchecked.
        if (!joint.channels.empty()) {
            EXPECT_EQ(joint.firstValue, expected[j].first);
        }
    }
    // Each frame has 13 values, which is 6 + 3 + 4. The blank line between the two frames is
    // skipped, and "1e2" is read as 100.
    EXPECT_EQ(motion.valuesPerFrame, 13u);
    EXPECT_EQ(motion.FrameCount(), 2u);
    EXPECT_EQ(motion.frameSeconds, 0.04);
    EXPECT_EQ(motion.values, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, -1, -2, -3, -4, -5, -6, -7,
                                                 -8, -9, -10, -11, -12, 100}));
}

// The rotation channels turn about their axes in the order listed, the
// first outermost; the position channels add to the offset.
TEST(BvhReading, ChannelsComposeInTheirOrder)
{
    CapturedMotion motion;
    std::string problem;
    ASSERT_TRUE(ReadBvhText(kSmall, motion, problem)) << problem;
    // The values follow the file's channels. Values 0-5 belong to the root, with Yrotation 90 and
    // Xrotation 90 at 3 and 4. Values 6-8 belong to Thigh. Values 9-12 belong to Spine, with
    // Xposition 0.5 and then Zrotation 90.
    const float values[13] = {0, 0, 0, 90, 90, 0, 0, 0, 0, 0.5f, 90, 0, 0};
    Rotation turn;
    Vector3d move;
    // The root: Y then X, 90 degrees each: x goes to... Ry(90) Rx(90) x = Ry(90) x = -z.
    LocalTransform(motion.joints[0], values, turn, move);
    const Vector3d x = Rotate(turn, {1, 0, 0}), y = Rotate(turn, {0, 1, 0});
    EXPECT_NEAR(x.z, -1, 1e-12);
    // Ry(90) Rx(90) y = Ry(90) z = x.
    EXPECT_NEAR(y.x, 1, 1e-12);
    // The root's position channels are all 0, so its move is its offset alone, with y 1.5.
    EXPECT_EQ(move.y, 1.5);
    // For Spine, Xposition 0.5 is added to its offset x of 0, its offset y of 0.2 stays, and
    // Zrotation 90 turns x into y.
    LocalTransform(motion.joints[3], values, turn, move);
    EXPECT_EQ(move.x, 0.5);
    EXPECT_EQ(move.y, 0.2);
    EXPECT_NEAR(Rotate(turn, {1, 0, 0}).y, 1, 1e-12);
}

// Each bad file is refused with what is wrong and where; nothing is read.
TEST(BvhRefusals, EachBadFileIsNamed)
{
    const struct {
        const char* what;
        std::string text;
        std::string problem;
    } cases[] = {
        {"not BVH", "{\"asset\": {\"version\": \"2.0\"}}", "not a BVH file: it does not start with HIERARCHY"},
        {"empty", "", "not a BVH file: it does not start with HIERARCHY"},
        {"cut inside the hierarchy", Cut(10), "line 11: the file ends inside the end site of joint 'Bip01 L Thigh': "
                                             "the hierarchy is cut short"},
        {"cut inside the frames", Cut(27), "line 28: the file ends after 1 frame of the 2 frames it announces: it is "
                                          "cut short"},
        {"no MOTION section", Cut(22), "line 23: the file has no MOTION section after its hierarchy"},
        {"fewer channel names than the count", WithLine(8, "\t\tCHANNELS 3 Zrotation Xrotation"),
         "line 8: CHANNELS 3 of joint 'Bip01 L Thigh' lists 2 channels"},
        {"more channel names than the count", WithLine(8, "\t\tCHANNELS 2 Zrotation Xrotation Yrotation"),
         "line 8: 'Yrotation' in joint 'Bip01 L Thigh' is not OFFSET, CHANNELS, JOINT, End Site or }"},
        {"seven channels", WithLine(8, "\t\tCHANNELS 7 Zrotation Xrotation Yrotation"),
         "line 8: CHANNELS 7 of joint 'Bip01 L Thigh': a joint has 0 to 6 channels"},
        {"a channel twice", WithLine(8, "\t\tCHANNELS 3 Zrotation Xrotation Zrotation"),
         "line 8: joint 'Bip01 L Thigh' lists the channel Zrotation twice"},
        {"a frame too short", WithLine(26, "1 2 3 4 5 6 7 8 9 10 11 12"),
         "line 26: frame 0 holds 12 values, but its channels take 13"},
        {"a frame too long", WithLine(28, "1 2 3 4 5 6 7 8 9 10 11 12 13 14"),
         "line 28: frame 1 holds more than the 13 values its channels take"},
        {"NaN", WithLine(26, "1 2 3 4 5 6 7 nan 9 10 11 12 13"), "line 26: 'nan' in frame 0 is not a finite number"},
        {"infinity", WithLine(28, "1 2 3 4 5 6 7 8 9 10 -inf 12 13"),
         "line 28: '-inf' in frame 1 is not a finite number"},
        {"beyond a double", WithLine(26, "1 2 3 4 5 6 7 8 9 10 11 12 1e999"),
         "line 26: '1e999' in frame 0 lies beyond the largest value read, 1e+09"},
        {"beyond the largest value", WithLine(4, "\tOFFSET 0 2e9 0"),
         "line 4: '2e9' in the OFFSET of joint 'Bip01 Pelvis' lies beyond the largest value read, 1e+09"},
        {"not a number", WithLine(11, "\t\t\tOFFSET 0 -0.45 zero"),
         "line 11: 'zero' in the OFFSET of the end site of joint 'Bip01 L Thigh' is not a number"},
        {"10 million frames", WithLine(24, "Frames: 10000000"),
         "line 24: the file holds 10000000 frames, more than the limit of 100000"},
        {"no frames", WithLine(24, "Frames: 0"), "line 24: the file holds no frame (Frames: 0)"},
        {"half a frame", WithLine(24, "Frames: 1.5"), "line 24: Frames: 1.5 is not a whole number of frames"},
        {"more frames than announced", WithLine(24, "Frames: 1"), "line 28: more frames than the 1 the file announces"},
        {"no frame time", WithLine(25, "Frame Time: 0"), "line 25: Frame Time: 0 is not a time from 0.0001 to 10 seconds"},
        {"a frame time too short to save", WithLine(25, "Frame Time: 1e-300"),
         "line 25: Frame Time: 1e-300 is not a time from 0.0001 to 10 seconds"},
        {"a frame time of minutes", WithLine(25, "Frame Time: 60"), "line 25: Frame Time: 60 is not a time from 0.0001 to 10 seconds"},
        {"a second root", WithLine(23, "ROOT Another"), "line 23: a second ROOT: the workbench reads one skeleton"},
        {"a joint without a name", WithLine(14, "\tJOINT"), "line 14: a JOINT in joint 'Bip01 Pelvis' has no name"},
        {"no OFFSET", WithLine(16, ""), "line 21: joint 'Spine' has no OFFSET"},
        {"no channels anywhere", "HIERARCHY\nROOT A\n{\nOFFSET 0 0 0\n}\nMOTION\nFrames: 1\nFrame Time: 1\n\n",
         "line 5: the hierarchy's joints have no channels: there is no motion to read"},
    };
    // Problem also checks that each text is refused and that nothing read is kept.
    for (const auto& refused : cases) {
        SCOPED_TRACE(refused.what);
        EXPECT_EQ(Problem(refused.text), refused.problem);
    }
}

// More joints than the limit are refused at the first one beyond it,
// before the rest of the file is looked at.
TEST(BvhRefusals, LimitsAreCheckedBeforeTheyAreReached)
{
    std::string text = "HIERARCHY\nROOT J0\n{\nOFFSET 0 0 0\nCHANNELS 3 Xrotation Yrotation Zrotation\n";
    for (std::size_t j = 1; j < kMaxCapturedJoints + 1; ++j)
        text += "JOINT J" + std::to_string(j) + "\n{\nOFFSET 0 1 0\n";
    EXPECT_EQ(Problem(text), "line " + std::to_string(6 + 3 * (kMaxCapturedJoints - 1)) +
                                 ": more than the limit of 1024 joints and end sites");
    // Frames times channels beyond the limit of values, though each alone is within its own.
    std::string wide = "HIERARCHY\nROOT J0\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition Xrotation Yrotation Zrotation\n";
    // These 99 joints of 6 channels each, nested one inside another, join the root's 6 for 600
    // channels. Each joint takes four lines.
    for (std::size_t j = 1; j < 100; ++j)
        wide += "JOINT J" + std::to_string(j) + "\n{\nOFFSET 0 1 0\nCHANNELS 6 Xposition Yposition Zposition Xrotation Yrotation Zrotation\n";
    // These lines close the 99 joints. The root's brace is added with MOTION below.
    for (std::size_t j = 1; j < 100; ++j)
        wide += "}\n";
    // 60000 frames is under the limit of 100000 frames, but 60000 × 600 = 36,000,000 values passes
    // 33554432.
    wide += "}\nMOTION\nFrames: 60000\nFrame Time: 0.01\n";
    EXPECT_EQ(Problem(wide), "line " + std::to_string(5 + 4 * 99 + 100 + 2) +
                                 ": 60000 frames of 600 channels are more than the limit of 33554432 values");
}
