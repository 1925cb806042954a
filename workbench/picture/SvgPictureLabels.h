#pragma once

#include <string>
#include <vector>

// Placing the joint labels of one panel so that no two overlap: each label
// tries spots around its joint, nearest first, and takes the free one that
// crosses the fewest bones; a spot away from the joint gets a leader line. A
// label with no free spot inside the panel is left out, for the legend.

struct PixelBox {
    double x, y, width, height;
};
bool Overlap(const PixelBox& a, const PixelBox& b);
bool Inside(const PixelBox& inner, const PixelBox& outer);

struct PixelSegment {
    double x1, y1, x2, y2;
};
bool Crosses(const PixelSegment& segment, const PixelBox& box);

constexpr double kLabelFontSize = 11.0;
constexpr double kLabelCharWidth = 0.62 * kLabelFontSize;  // a generous average for DejaVu Sans
constexpr double kLabelHeight = 13.0;
constexpr double kLabelBaseline = 10.0;  // from the box's top
constexpr double kJointRadius = 4.0;

// Joints on one pixel share a label: their names, joined by commas, on as
// many lines as it takes.
constexpr size_t kLabelLineChars = 32;

struct LabelRequest {
    std::vector<std::string> names;
    double x, y;  // the joint, in pixels
};

struct PlacedLabel {
    std::vector<std::string> lines;
    PixelBox box;  // the lines stacked, kLabelHeight each
    double jointX, jointY;
    bool leader;         // drawn away from its joint, with a line to it
    const char* anchor;  // SVG text-anchor: "start" right of the joint, "end" left of it, "middle" above or below
};

struct LabelLayout {
    std::vector<PlacedLabel> placed;
    std::vector<std::string> omitted;  // names
};

std::vector<std::string> LabelLines(const std::vector<std::string>& names);

LabelLayout PlaceLabels(const std::vector<LabelRequest>& labels, const std::vector<PixelSegment>& bones,
                        const PixelBox& area);
