/*
 * Places the joint labels of a picture. SharedLabels walks the joints in order and folds each one
 * into the earliest label founded within kSharedLabelDistance of it, finding candidates through a
 * map of grid cells. PlaceLabels then sizes each label's text with LabelLines and tries the 32
 * spots Spots yields, in order. It keeps the first spot that crosses no bone, or else the first
 * with the fewest crossings. Each placed label blocks later ones, so the order of the requests
 * decides which labels get room.
 */
#include "JointLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>

// The inequalities are strict, so boxes that only share an edge do not overlap: a box at x 0 with
// width 10 and a box at x 10 are apart.
bool Overlap(const PixelBox& a, const PixelBox& b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool Inside(const PixelBox& inner, const PixelBox& outer)
{
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Each edge gives a pair: p says how the segment moves across that edge's line, and q how far its
// start lies inside it. A negative p means the segment enters there, so t0 rises; a positive p
// means it leaves, so t1 falls. Example: (0,5)-(20,5) against the box x 5..15, y 0..10 gives t0
// 0.25 and t1 0.75, so the result is (5,5)-(15,5).
bool ClipSegment(const PixelSegment& s, const PixelBox& box, PixelSegment& inside)
{
    // Liang-Barsky: clip the segment's parameter range to the box.
    double t0 = 0.0, t1 = 1.0;
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x1 - box.x, box.x + box.width - s.x1, s.y1 - box.y, box.y + box.height - s.y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    // t0 equal to t1 is kept, so a segment that touches the box at a single point still counts,
    // and Crosses treats a graze as a crossing.
    if (!(t0 <= t1))
        return false;
    inside = {s.x1 + t0 * dx, s.y1 + t0 * dy, s.x1 + t1 * dx, s.y1 + t1 * dy};
    return true;
}

bool Crosses(const PixelSegment& s, const PixelBox& box)
{
    PixelSegment inside{};
    return ClipSegment(s, box, inside);
}

namespace {
// Cells are clamped to this bound so that the cast to a 64-bit integer stays in range and cx or cy
// plus or minus one cannot overflow.
constexpr double kFarthestCell = 4611686018427387904.0;  // 2^62

// Spots around a joint, nearest first; at each distance the sides before the
// corners, and the corners before above and below.
std::vector<PixelBox> Spots(double x, double y, double width, double height)
{
    std::vector<PixelBox> spots;
    // Four rings of eight spots, 32 in all. The first ring is kJointRadius plus 3, that is 7
    // pixels, from the joint, so it clears the joint's circle. PlaceLabels depends on this order:
    // index 8 and beyond gets a leader, and index mod 8 picks the anchor.
    for (double d : {kJointRadius + 3.0, 18.0, 32.0, 50.0}) {
        const double diagonal = d * 0.7071;
        spots.push_back({x + d, y - height / 2, width, height});                   // right
        spots.push_back({x - d - width, y - height / 2, width, height});           // left
        spots.push_back({x + diagonal, y - diagonal - height, width, height});     // above right
        spots.push_back({x - diagonal - width, y - diagonal - height, width, height});  // above left
        spots.push_back({x + diagonal, y + diagonal, width, height});              // below right
        spots.push_back({x - diagonal - width, y + diagonal, width, height});      // below left
        spots.push_back({x - width / 2, y - d - height, width, height});           // above
        spots.push_back({x - width / 2, y + d, width, height});                    // below
    }
    return spots;
}

PixelBox Padded(const PixelBox& box, double pad)
{
    return {box.x - pad, box.y - pad, box.width + 2 * pad, box.height + 2 * pad};
}
}  // namespace

// Greedy wrap: every name but the last gets a comma. An item joins the current line if the line, a
// blank and the item fit in kLabelLineChars; otherwise it starts a new line, unbroken even when it
// is longer. Example: "Hips" and "Spine" give "Hips, Spine".
std::vector<std::string> LabelLines(const std::vector<std::string>& names)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string item = names[i] + (i + 1 < names.size() ? "," : "");
        if (lines.empty() || lines.back().size() + 1 + item.size() > kLabelLineChars)
            lines.push_back(item);
        else
            lines.back() += " " + item;
    }
    return lines;
}

std::vector<LabelRequest> SharedLabels(const std::vector<JointPixel>& joints)
{
    // Labels by cells of kSharedLabelDistance: a joint's partners lie in its
    // own cell or a neighbouring one, so a crowd of joints costs no more
    // than a few looks each.
    using Cell = std::pair<std::int64_t, std::int64_t>;
    // (held within 2^62, so that a pixel far out still has neighbours)
    auto cellOf = [](double v) {
        const double cell = std::floor(v / kSharedLabelDistance);
        return static_cast<std::int64_t>(std::clamp(cell, -kFarthestCell, kFarthestCell));
    };
    std::map<Cell, std::vector<size_t>> cells;
    std::vector<LabelRequest> requests;
    for (const JointPixel& joint : joints) {
        // A joint at a non-finite pixel gets no label, and it is not listed as omitted either.
        if (!std::isfinite(joint.x) || !std::isfinite(joint.y))
            continue;
        const std::int64_t cx = cellOf(joint.x), cy = cellOf(joint.y);
        size_t first = requests.size();
        // Partners lie within kSharedLabelDistance, one cell's width, so the 3 by 3 block of cells
        // around the joint's cell holds all of them.
        for (std::int64_t nx = cx - 1; nx <= cx + 1; ++nx)
            for (std::int64_t ny = cy - 1; ny <= cy + 1; ++ny) {
                auto found = cells.find(Cell{nx, ny});
                if (found == cells.end())
                    continue;
                for (size_t index : found->second)
                    if (index < first && std::hypot(requests[index].x - joint.x, requests[index].y - joint.y) <
                                             kSharedLabelDistance)
                        first = index;
            }
        if (first < requests.size()) {
            requests[first].names.push_back(joint.name);
            continue;
        }
        // Only a label's founding joint enters the cell map, and distances are measured to it, so
        // sharing does not chain. Joints at x 0, 2 and 4 give two labels: the third joint is 4
        // pixels from the first, even though it is only 2 from the second.
        cells[Cell{cx, cy}].push_back(requests.size());
        requests.push_back({{joint.name}, joint.x, joint.y});
    }
    return requests;
}

LabelLayout PlaceLabels(const std::vector<LabelRequest>& labels, const std::vector<PixelSegment>& bones,
                        const PixelBox& area)
{
    // Each joint's circle plus a pixel of margin, for every label, so no spot may cover any joint,
    // its own included.
    std::vector<PixelBox> joints;
    for (const LabelRequest& label : labels)
        joints.push_back({label.x - kJointRadius - 1, label.y - kJointRadius - 1, 2 * kJointRadius + 2,
                          2 * kJointRadius + 2});

    LabelLayout layout;
    for (const LabelRequest& label : labels) {
        const std::vector<std::string> lines = LabelLines(label.names);
        size_t longest = 0;
        for (const std::string& line : lines)
            longest = std::max(longest, line.size());
        // The longest line at 6.82 pixels a character, plus 2: 11 characters give 77.02 pixels.
        // AnchorX's 1-pixel insets fall within those 2.
        const double width = kLabelCharWidth * static_cast<double>(longest) + 2.0;
        const double height = kLabelHeight * static_cast<double>(lines.size());
        const std::vector<PixelBox> spots = Spots(label.x, label.y, width, height);
        int best = -1, bestCrossings = 0;
        for (size_t i = 0; i < spots.size(); ++i) {
            const PixelBox& spot = spots[i];
            if (!Inside(spot, area))
                continue;
            bool free = true;
            for (const PlacedLabel& placed : layout.placed)
                free = free && !Overlap(spot, Padded(placed.box, 2.0));
            for (const PixelBox& joint : joints)
                free = free && !Overlap(spot, joint);
            if (!free)
                continue;
            int crossings = 0;
            for (const PixelSegment& bone : bones)
                crossings += Crosses(bone, spot) ? 1 : 0;
            // The test is strictly fewer, so among equal counts the earlier, nearer spot wins. A
            // spot with no crossings cannot be beaten, which is why the loop breaks below.
            if (best < 0 || crossings < bestCrossings) {
                best = static_cast<int>(i);
                bestCrossings = crossings;
            }
            if (crossings == 0)
                break;
        }
        if (best < 0) {
            layout.omitted.insert(layout.omitted.end(), label.names.begin(), label.names.end());
            continue;
        }
        // The spots go round: right, left, two right, two left, above, below.
        static const char* const anchors[8] = {"start", "end", "start", "end", "start", "end", "middle", "middle"};
        // Spots from index 8 on lie far enough out to need a leader line, and best mod 8 picks the
        // anchor for that side. The anchors are string literals, so the pointer stays valid.
        layout.placed.push_back({lines, spots[best], label.x, label.y, best >= 8, anchors[best % 8]});
    }
    return layout;
}

LabelLayout LayOutJointLabels(const std::vector<JointPixel>& joints, const std::vector<PixelSegment>& bones,
                              const PixelBox& area)
{
    return PlaceLabels(SharedLabels(joints), bones, area);
}

// Clamping each coordinate into the box gives the box's point nearest the joint: a joint at
// (100,50) and a box x 110..150, y 40..53 give (110,50).
void LeaderEnd(const PlacedLabel& label, double& x, double& y)
{
    x = std::clamp(label.jointX, label.box.x, label.box.x + label.box.width);
    y = std::clamp(label.jointY, label.box.y, label.box.y + label.box.height);
}

double AnchorX(const PlacedLabel& label)
{
    // The anchor is compared by its text, not its pointer; any anchor other than start or end
    // centres the text.
    if (std::strcmp(label.anchor, "start") == 0)
        return label.box.x + 1;
    if (std::strcmp(label.anchor, "end") == 0)
        return label.box.x + label.box.width - 1;
    return label.box.x + label.box.width / 2;
}
