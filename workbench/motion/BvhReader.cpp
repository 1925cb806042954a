/*
 * Parses BVH text into a CapturedMotion. Reader walks the text once with a cursor and a line
 * counter. In HIERARCHY it builds joints in file order with a stack of open joints, giving each
 * joint its place among a frame's values. MOTION then reads the frame count, the frame time and
 * one line of values per frame. Any problem throws a Refusal carrying a line number, and
 * ReadBvhText turns it into false with an emptied motion.
 */
#include "BvhReader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace {
// Thrown where the text is refused; ReadBvhText turns it into the problem.
struct Refusal {
    std::string message;
};

// The text as words, each with the number of its line.
struct Word {
    std::string text;
    std::size_t line;
};

// The six blank characters of the C locale, tested without any locale.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

bool Same(const std::string& word, const char* keyword)
{
    // A case-blind match of the whole word: "Hierarchy" matches HIERARCHY, but "ROOTS" does not
    // match ROOT.
    std::size_t i = 0;
    for (; keyword[i]; ++i)
        if (i >= word.size() || std::tolower(static_cast<unsigned char>(word[i])) !=
                                    std::tolower(static_cast<unsigned char>(keyword[i])))
            return false;
    return i == word.size();
}

// A word as a message shows it: printable ASCII, cut short when long.
std::string Shown(const std::string& word)
{
    // Non-printable bytes show as '?', including each byte of a multi-byte UTF-8 character, and
    // only the first 40 bytes are kept.
    constexpr std::size_t kLongestShown = 40;
    std::string shown;
    for (std::size_t i = 0; i < word.size() && i < kLongestShown; ++i) {
        const unsigned char c = static_cast<unsigned char>(word[i]);
        shown += c >= 0x20 && c < 0x7f ? static_cast<char>(c) : '?';
    }
    return word.size() > kLongestShown ? shown + "..." : shown;
}

// Holds the cursor over the text and the motion being filled. Read is the only public entry, and
// each reading step leaves m_at just past what it consumed.
class Reader {
public:
    Reader(const std::string& text, CapturedMotion& motion) : m_text(text), m_motion(motion) {}

    void Read()
    {
        // A UTF-8 byte order mark may come first.
        if (m_text.compare(0, 3, "\xEF\xBB\xBF") == 0)
            m_at = 3;
        // The match ignores case, so "hierarchy" also starts a file. An empty text gives an empty
        // word and this refusal.
        Word first = Next();
        if (!Same(first.text, "HIERARCHY"))
            throw Refusal{"not a BVH file: it does not start with HIERARCHY"};
        // The hierarchy must come first, because its channel count sets how many values each frame
        // line must hold.
        ReadHierarchy();
        ReadMotion();
    }

private:
    [[noreturn]] void Fail(std::size_t line, const std::string& what) const
    {
        throw Refusal{"line " + std::to_string(line) + ": " + what};
    }

    // The next word of the text, or an empty one at its end.
    Word Next()
    {
        // Newlines among the blanks advance m_line, so the word carries the line it starts on.
        while (m_at < m_text.size() && Blank(m_text[m_at])) {
            if (m_text[m_at] == '\n')
                ++m_line;
            ++m_at;
        }
        const std::size_t start = m_at;
        while (m_at < m_text.size() && !Blank(m_text[m_at]))
            ++m_at;
        // At the end of the text start equals m_at and the word is empty, which callers take as
        // the file ending.
        return {m_text.substr(start, m_at - start), m_line};
    }

    Word Expect(const char* keyword, const char* where)
    {
        const Word word = Next();
        if (word.text.empty())
            Fail(word.line, std::string("the file ends ") + where + ", where " + keyword + " should come");
        if (!Same(word.text, keyword))
            Fail(word.line, std::string("'") + Shown(word.text) + "' " + where + ", where " + keyword + " should come");
        return word;
    }

    // The rest of the line after a keyword: a joint's name, perhaps with
    // blanks, without a "{" that ends it.
    std::string RestOfLine(bool& opened)
    {
        // The cursor stops on the newline itself rather than past it, so the next call to Next
        // counts that line.
        std::size_t end = m_text.find('\n', m_at);
        if (end == std::string::npos)
            end = m_text.size();
        std::string rest = m_text.substr(m_at, end - m_at);
        m_at = end;
        while (!rest.empty() && Blank(rest.back()))
            rest.pop_back();
        // Example: " Left Arm {" gives "Left Arm" with opened true. "Hips" gives "Hips" with
        // opened false, and the caller then expects "{" as the next word.
        opened = !rest.empty() && rest.back() == '{';
        if (opened)
            rest.pop_back();
        while (!rest.empty() && Blank(rest.back()))
            rest.pop_back();
        std::size_t from = 0;
        while (from < rest.size() && Blank(rest[from]))
            ++from;
        return rest.substr(from);
    }

    double Number(const Word& word, const std::string& what)
    {
        if (word.text.empty())
            Fail(word.line, "the file ends in " + what);
        double value = 0;
        const char* first = word.text.data();
        const char* last = first + word.text.size();
        // A lone "+" leaves an empty range, which from_chars rejects as not a number.
        if (*first == '+')
            ++first;  // from_chars takes no plus sign
        const auto parsed = std::from_chars(first, last, value);
        if (parsed.ec == std::errc::result_out_of_range)
            Fail(word.line, "'" + Shown(word.text) + "' in " + what + " lies beyond the largest value read, " +
                                "1e+09");
        if (parsed.ec != std::errc() || parsed.ptr != last)
            Fail(word.line, "'" + Shown(word.text) + "' in " + what + " is not a number");
        // from_chars accepts "inf" and "nan", so finiteness needs its own check.
        if (!std::isfinite(value))
            Fail(word.line, "'" + Shown(word.text) + "' in " + what + " is not a finite number");
        if (std::fabs(value) > kLargestCapturedValue)
            Fail(word.line, "'" + Shown(word.text) + "' in " + what + " lies beyond the largest value read, 1e+09");
        return value;
    }

    std::string JointName(std::size_t joint) const
    {
        // An end site has no name, so it is named through its parent. End sites are opened only
        // under named joints, so j.parent is a valid index.
        const CapturedJoint& j = m_motion.joints[joint];
        if (!j.name.empty())
            return "joint '" + Shown(j.name) + "'";
        return "the end site of joint '" + Shown(m_motion.joints[static_cast<std::size_t>(j.parent)].name) + "'";
    }

    // A new joint (or end site, without a name) under `parent`, its "{" read.
    std::size_t Open(const std::string& name, int parent, const Word& keyword, bool opened)
    {
        if (m_motion.joints.size() >= kMaxCapturedJoints)
            Fail(keyword.line, "more than the limit of " + std::to_string(kMaxCapturedJoints) + " joints and end sites");
        CapturedJoint joint;
        joint.name = name;
        joint.parent = parent;
        // The joint is stored before "{" is checked, so JointName can name it in that message.
        m_motion.joints.push_back(std::move(joint));
        if (!opened)
            Expect("{", ("after " + JointName(m_motion.joints.size() - 1)).c_str());
        return m_motion.joints.size() - 1;
    }

    void ReadOffset(std::size_t joint)
    {
        const std::string what = "the OFFSET of " + JointName(joint);
        // All three numbers are required. A missing one fails as the file ending, and a stray word
        // fails as not a number.
        Vector3d& offset = m_motion.joints[joint].offset;
        offset.x = Number(Next(), what);
        offset.y = Number(Next(), what);
        offset.z = Number(Next(), what);
    }

    void ReadChannels(std::size_t joint, const Word& keyword)
    {
        CapturedJoint& j = m_motion.joints[joint];
        const std::string what = JointName(joint);
        if (!j.channels.empty())
            Fail(keyword.line, what + " has a second CHANNELS");
        const Word count = Next();
        const double n = Number(count, "the CHANNELS of " + what);
        // The count is read as a number and must be whole and from 0 to 6, so "3.0" passes as 3.
        if (n != std::floor(n) || n < 0 || n > 6)
            Fail(count.line, "CHANNELS " + Shown(count.text) + " of " + what + ": a joint has 0 to 6 channels");
        static const char* const kNames[] = {"Xposition", "Yposition", "Zposition", "Xrotation", "Yrotation", "Zrotation"};
        for (int i = 0; i < static_cast<int>(n); ++i) {
            const std::size_t before = m_at, beforeLine = m_line;
            const Word name = Next();
            int kind = -1;
            // The index k follows the order of Channel's enumerators, so it casts straight to
            // Channel.
            for (int k = 0; k < 6; ++k)
                if (Same(name.text, kNames[k]))
                    kind = k;
            if (kind < 0) {
                // Fewer channel names than the count: the word belongs to what follows.
                m_at = before, m_line = beforeLine;
                Fail(keyword.line, "CHANNELS " + Shown(count.text) + " of " + what + " lists " + std::to_string(i) +
                                       (i == 1 ? " channel" : " channels"));
            }
            // An axis may appear once as a position and once as a rotation, but not twice as the
            // same channel.
            for (const Channel had : j.channels)
                if (static_cast<int>(had) == kind)
                    Fail(name.line, what + " lists the channel " + kNames[kind] + " twice");
            j.channels.push_back(static_cast<Channel>(kind));
        }
        // A joint's values follow those of every joint read before it. Example: a root with 6
        // channels and then a joint with 3 give firstValue 0 and 6, and valuesPerFrame 9.
        j.firstValue = m_motion.valuesPerFrame;
        m_motion.valuesPerFrame += j.channels.size();
    }

    void ReadHierarchy()
    {
        const Word root = Expect("ROOT", "after HIERARCHY");
        bool opened = false;
        const std::string rootName = RestOfLine(opened);
        if (rootName.empty())
            Fail(root.line, "the ROOT has no name");
        // `open` is the stack of joints whose "}" is still due, and hasOffset holds one flag for
        // each of them. The loop ends when the root's "}" pops the last entry.
        std::vector<std::size_t> open = {Open(rootName, -1, root, opened)};
        std::vector<bool> hasOffset = {false};
        while (!open.empty()) {
            const std::size_t joint = open.back();
            const Word word = Next();
            if (word.text.empty())
                Fail(word.line, "the file ends inside " + JointName(joint) + ": the hierarchy is cut short");
            // Only an end site has an empty name, since ROOT and JOINT refuse empty names.
            const bool endSite = m_motion.joints[joint].name.empty();
            if (Same(word.text, "OFFSET")) {
                if (hasOffset.back())
                    Fail(word.line, JointName(joint) + " has a second OFFSET");
                ReadOffset(joint);
                hasOffset.back() = true;
            } else if (Same(word.text, "CHANNELS") && !endSite) {
                ReadChannels(joint, word);
            } else if ((Same(word.text, "JOINT") || Same(word.text, "End")) && !endSite) {
                std::string name;
                opened = false;
                // "End" must be followed by the word "Site". Its "{" is then expected as the next
                // word.
                if (Same(word.text, "End")) {
                    const Word site = Next();
                    if (!Same(site.text, "Site"))
                        Fail(site.line, "'End' without 'Site' in " + JointName(joint));
                } else {
                    name = RestOfLine(opened);
                    if (name.empty())
                        Fail(word.line, "a JOINT in " + JointName(joint) + " has no name");
                }
                // The new joint's parent is the innermost open joint, which keeps parents before
                // children in m_motion.joints.
                open.push_back(Open(name, static_cast<int>(joint), word, opened));
                hasOffset.push_back(false);
            } else if (word.text == "}") {
                if (!hasOffset.back())
                    Fail(word.line, JointName(joint) + " has no OFFSET");
                open.pop_back();
                hasOffset.pop_back();
            } else if (Same(word.text, "ROOT")) {
                Fail(word.line, "a second ROOT inside " + JointName(joint) + ": the workbench reads one skeleton");
            } else {
                Fail(word.line, "'" + Shown(word.text) + "' in " + JointName(joint) + " is not OFFSET, CHANNELS, " +
                                    (endSite ? "or }" : "JOINT, End Site or }"));
            }
        }
        // With no channels a frame holds no values, and FrameCount would be 0 whatever the values.
        if (m_motion.valuesPerFrame == 0)
            Fail(m_line, "the hierarchy's joints have no channels: there is no motion to read");
    }

    void ReadMotion()
    {
        const Word motion = Next();
        if (motion.text.empty())
            Fail(motion.line, "the file has no MOTION section after its hierarchy");
        if (Same(motion.text, "ROOT"))
            Fail(motion.line, "a second ROOT: the workbench reads one skeleton");
        if (!Same(motion.text, "MOTION"))
            Fail(motion.line, "'" + Shown(motion.text) + "' after the hierarchy, where MOTION should come");
        Word frames = Next();
        std::string count;
        // Both "Frames: 120" and "Frames:120" are accepted. The count is then checked like any
        // other number.
        if (Same(frames.text, "Frames:")) {
            count = Next().text;
        } else if (frames.text.size() > 7 && Same(frames.text.substr(0, 7), "Frames:")) {
            count = frames.text.substr(7);
        } else {
            Fail(frames.line, frames.text.empty() ? "the MOTION section ends before its frame count (Frames:)"
                                                  : "'" + Shown(frames.text) + "' after MOTION, where Frames: should come");
        }
        const double n = Number({count, frames.line}, "the frame count");
        if (n != std::floor(n) || n < 0)
            Fail(frames.line, "Frames: " + Shown(count) + " is not a whole number of frames");
        if (n == 0)
            Fail(frames.line, "the file holds no frame (Frames: 0)");
        if (n > static_cast<double>(kMaxCapturedFrames))
            Fail(frames.line, "the file holds " + Shown(count) + " frames, more than the limit of " +
                                  std::to_string(kMaxCapturedFrames));
        const std::size_t frameCount = static_cast<std::size_t>(n);
        // The product of frames and values per frame has its own limit, checked before any value
        // is read.
        if (frameCount * m_motion.valuesPerFrame > kMaxCapturedValues)
            Fail(frames.line, std::to_string(frameCount) + " frames of " + std::to_string(m_motion.valuesPerFrame) +
                                  " channels are more than the limit of " + std::to_string(kMaxCapturedValues) +
                                  " values");
        const Word frame = Next();
        const Word time = Next();
        if (!Same(frame.text, "Frame") || !Same(time.text, "Time:"))
            Fail(frame.line, frame.text.empty() ? "the MOTION section ends before its frame time (Frame Time:)"
                                                : "'" + Shown(frame.text) + "' after the frame count, where Frame Time: should come");
        const Word seconds = Next();
        const double t = Number(seconds, "the frame time");
        // The frame time must lie from kShortestFrameSeconds to kLongestFrameSeconds inclusive.
        if (!(t >= kShortestFrameSeconds) || t > kLongestFrameSeconds)
            Fail(seconds.line, "Frame Time: " + Shown(seconds.text) + " is not a time from 0.0001 to " +
                                   std::to_string(static_cast<int>(kLongestFrameSeconds)) + " seconds");
        m_motion.frameSeconds = t;
        ReadFrames(frameCount);
    }

    // One line of values per frame after the frame time's line.
    void ReadFrames(std::size_t frameCount)
    {
        // Anything left on the frame time's line is skipped, and frames start on the next line.
        std::size_t end = m_text.find('\n', m_at);
        m_at = end == std::string::npos ? m_text.size() : end + 1;
        ++m_line;
        // Room for what the file can hold (each value takes a digit and a
        // blank at least), not for what it claims.
        m_motion.values.reserve(std::min(frameCount * m_motion.valuesPerFrame, (m_text.size() - m_at) / 2 + 1));
        std::size_t read = 0;
        while (m_at < m_text.size()) {
            end = m_text.find('\n', m_at);
            if (end == std::string::npos)
                end = m_text.size();
            const std::size_t line = m_line;
            const char* p = m_text.data() + m_at;
            const char* const lineEnd = m_text.data() + end;
            m_at = end + 1;
            ++m_line;
            std::size_t values = 0;
            // Splits the line into words. Each word must be a number, and it is stored as a float.
            while (true) {
                while (p < lineEnd && Blank(*p))
                    ++p;
                if (p == lineEnd)
                    break;
                const char* start = p;
                while (p < lineEnd && !Blank(*p))
                    ++p;
                // Checked per word, so the first word past the announced frames fails.
                if (read >= frameCount)
                    Fail(line, "more frames than the " + std::to_string(frameCount) + " the file announces");
                if (values >= m_motion.valuesPerFrame)
                    Fail(line, "frame " + std::to_string(read) + " holds more than the " +
                                   std::to_string(m_motion.valuesPerFrame) + " values its channels take");
                const double value = Number({std::string(start, p), line}, "frame " + std::to_string(read));
                m_motion.values.push_back(static_cast<float>(value));
                ++values;
            }
            // A line of blanks only counts as no frame, wherever it falls.
            if (values == 0)
                continue;  // a blank line
            // A frame must fill its line exactly, since values never carry over to the next line.
            if (values != m_motion.valuesPerFrame)
                Fail(line, "frame " + std::to_string(read) + " holds " + std::to_string(values) + " values, but its channels take " +
                               std::to_string(m_motion.valuesPerFrame));
            ++read;
        }
        // Fewer frame lines than announced are refused. A missing final newline does no harm,
        // because the last line runs to the end of the text.
        if (read != frameCount)
            Fail(m_line, "the file ends after " + Counted(read) + " of the " + std::to_string(frameCount) +
                             " frames it announces: it is cut short");
    }

    static std::string Counted(std::size_t n) { return std::to_string(n) + (n == 1 ? " frame" : " frames"); }

    // This is a reference, so the text must outlive the Reader; in ReadBvhText the Reader is a
    // temporary.
    const std::string& m_text;
    CapturedMotion& m_motion;
    std::size_t m_at = 0;
    std::size_t m_line = 1;
};
}  // namespace

bool ReadBvhText(const std::string& text, CapturedMotion& motion, std::string& problem)
{
    // The motion is cleared first, so data from an earlier read never mixes with this one.
    motion = CapturedMotion();
    try {
        Reader(text, motion).Read();
        problem.clear();
        return true;
    } catch (const Refusal& refusal) {
        // Cleared again on refusal, so the caller never sees joints read before the problem.
        motion = CapturedMotion();
        problem = refusal.message;
        return false;
    }
}
