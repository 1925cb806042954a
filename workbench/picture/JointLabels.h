#pragma once

#include <string>
#include <vector>

// Placing the joint labels of one picture panel or of the window's view so
// that no two overlap: joints on one pixel share a label; each label tries
// spots around its joint, nearest first, and takes the free one that crosses
// the fewest bones; a spot away from the joint gets a leader line. A label
// with no free spot inside the area is left out (the picture lists it in its
// caption; the window drops it at that zoom). The SVG picture and the window
// both lay their labels out with LayOutJointLabels.

struct PixelBox {
    double x, y, width, height;
};
bool Overlap(const PixelBox& a, const PixelBox& b);
bool Inside(const PixelBox& inner, const PixelBox& outer);

struct PixelSegment {
    double x1, y1, x2, y2;
};
bool Crosses(const PixelSegment& segment, const PixelBox& box);
// The part of the segment inside the box; false when none is.
bool ClipSegment(const PixelSegment& segment, const PixelBox& box, PixelSegment& inside);

constexpr double kLabelFontSize = 11.0;
constexpr double kLabelCharWidth = 0.62 * kLabelFontSize;  // a generous average for DejaVu Sans
constexpr double kLabelHeight = 13.0;
constexpr double kLabelBaseline = 10.0;  // from the box's top
constexpr double kJointRadius = 4.0;

// Joints on one pixel share a label: their names, joined by commas, on as
// many lines as it takes.
constexpr size_t kLabelLineChars = 32;
// Joints closer than this, in pixels, are on one pixel.
constexpr double kSharedLabelDistance = 3.0;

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

// One label per pixel: each joint joins the first label, in the joints'
// order, whose joint lies within kSharedLabelDistance of it.
struct JointPixel {
    std::string name;
    double x, y;
};
std::vector<LabelRequest> SharedLabels(const std::vector<JointPixel>& joints);

LabelLayout PlaceLabels(const std::vector<LabelRequest>& labels, const std::vector<PixelSegment>& bones,
                        const PixelBox& area);

// The whole layout: SharedLabels, then PlaceLabels.
LabelLayout LayOutJointLabels(const std::vector<JointPixel>& joints, const std::vector<PixelSegment>& bones,
                              const PixelBox& area);

// Where a label's leader line ends: the point of its box nearest its joint.
void LeaderEnd(const PlacedLabel& label, double& x, double& y);
// Where its lines' text is anchored along x, as its anchor says.
double AnchorX(const PlacedLabel& label);
