/*
 * Draws a scene as one SVG picture: four panels in a 2 by 2 grid, with a wrapped caption below.
 * The panels are front, top and side from view types 0 to 2, plus an oblique view. AddPanel fits
 * each panel's Mapping from world to pixels to the content's points. It then writes, bottom to top
 * in paint order, a grid, the meshes as runs of cells, the preview disc's faces, shadows on the
 * oblique ground, bones and joints, and the labels LayOutJointLabels places. SvgPicture writes
 * every panel body first and the caption last, because the picture's height depends on the
 * caption's line count; labels a panel leaves out go into that caption.
 */
#include "SvgPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "JointLabels.h"
#include "SvgPictureScene.h"
#include "Text.h"
#include "TriangleFill.h"
#include "ViewTypes.h"
#include "WholeNumbers.h"

namespace {
// Panels are 440 by 400 pixels with 10-pixel gaps. A 22-pixel title strip sits at the top of each
// panel, and content is fitted 30 pixels inside the rest, which leaves 380 by 318 pixels.
constexpr double kPanelWidth = 440, kPanelHeight = 400, kGap = 10, kTitleHeight = 22, kContentMargin = 30;
// Caption lines are 16 pixels apart, and Wrapped breaks them at 125 characters.
constexpr double kCaptionLine = 16;
constexpr size_t kCaptionChars = 125;
const double kObliqueTurn = 35.0, kObliqueTilt = 25.0;  // degrees round y, then up
const double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
// A panel's grid lines are at least this many pixels apart, so a panel
// holds some 16 across; more than kMostPanelGridLines would mean a mapping gone
// wrong, and then no grid is drawn that way.
constexpr double kPanelGridPixels = 28.0;
constexpr std::int64_t kMostPanelGridLines = 64;

// right and up are the world directions that map to pixel x and to upward pixel y. oblique selects
// the ground grid and shadows in place of the plane grid.
struct PanelLayout {
    std::string name;   // "front", "top", "side", "oblique"
    std::string title;
    int viewType;       // -1 for the oblique panel
    Direction right, up;
    bool oblique;
};

Direction Of(const Vector3& v) { return {v.x, v.y, v.z}; }

// Front, top, side, oblique, in that order. SvgPicture puts panel i in column i mod 2 and row i /
// 2, so the oblique panel lands bottom right.
std::vector<PanelLayout> Panels()
{
    std::vector<PanelLayout> panels;
    struct Fixed {
        const char* name;
        std::int16_t number;
        const char* title;
    };
    const Fixed fixed[] = {{"front", 0, "front (view type 0): from +z; x right, y up"},
                           {"top", 1, "top (view type 1): from +y; x right, -z up"},
                           {"side", 2, "side (view type 2, left): from -x; z right, y up"}};
    for (const Fixed& f : fixed) {
        // The fixed panels take right and up from the view type that each number finds.
        const ViewType& type = *FindViewType(f.number);
        panels.push_back({f.name, f.title, f.number, Of(type.right), Of(type.up), false});
    }
    // Seen from the direction d: turned from +z towards +x, then tilted up.
    const double turn = kObliqueTurn * kRadiansPerDegree, tilt = kObliqueTilt * kRadiansPerDegree;
    // d is a unit vector pointing towards the viewer; for 35 and 25 degrees it is about (0.520,
    // 0.423, 0.742).
    const Direction d{std::sin(turn) * std::cos(tilt), std::sin(tilt), std::cos(turn) * std::cos(tilt)};
    // right is horizontal and at right angles to d, since their dot product is zero; here it is
    // about (0.819, 0, -0.574).
    const Direction right{std::cos(turn), 0.0, -std::sin(turn)};
    // up is d cross right, a unit vector at right angles to both: about (-0.242, 0.906, -0.346).
    // Its y is positive, so the world's up stays up on screen.
    const Direction up{d.y * right.z - d.z * right.y, d.z * right.x - d.x * right.z, d.x * right.y - d.y * right.x};
    panels.push_back({"oblique", "oblique: from front, right and above; ground grid, shadow", -1, right,
                      up, true});
    return panels;
}

// Two decimals. A tiny negative value prints as "-0.00", which is turned into "0.00" so the output
// does not depend on the sign.
std::string Number(double value)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.2f", value);
    std::string result = text;
    return result == "-0.00" ? "0.00" : result;
}

// Six significant digits, switching to exponent form for very large or small values, so any scale
// or origin fits.
std::string Short(double value)
{
    char text[40];
    std::snprintf(text, sizeof(text), "%.6g", value);
    return text;
}

// Escapes the four characters that matter in text and in double-quoted attributes. An apostrophe
// passes unchanged, since every attribute written here uses double quotes.
std::string Escaped(const std::string& text)
{
    std::string result;
    for (char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

// World to the panel's pixels.
struct Mapping {
    Direction right, up;
    double originX = 0, originY = 0, scale = 1;
    // Pixel x grows along right from originX. Pixel y subtracts, since SVG's y runs downward while
    // up runs upward.
    double X(const Vector3& p) const { return originX + Along(p, right) * scale; }
    double Y(const Vector3& p) const { return originY - Along(p, up) * scale; }
};

// The oblique panel's ground: the content's x-z extent at its lowest y.
struct Ground {
    double y = 0, xMin = 0, xMax = 0, zMin = 0, zMax = 0, step = 1;
};

// 1, 2 or 5 times a power of ten, at least `least`.
double NiceStep(double least)
{
    // A zero, negative, NaN or infinite request gives 1. Otherwise the power of ten at or below
    // least is scaled up: 0.37 gives power 0.1, and then 0.5, the first of 0.1, 0.2 and 0.5 that
    // is at least 0.37.
    if (!(least > 0) || !std::isfinite(least))
        return 1.0;
    double power = std::pow(10.0, std::floor(std::log10(least)));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= least)
            return factor * power;
    // Reached only if log10's rounding leaves even ten times the power short of least.
    return 10.0 * power;
}

// The points the panels fit to: both ends of every segment and every corner of every disc face.
// Meshes add only the eight corners of their vertices' bounding box, so a panel fits to that box
// rather than to the exact outline.
std::vector<Vector3> ContentPoints(const PictureScene& scene)
{
    std::vector<Vector3> points;
    for (const auto& segment : scene.segments) {
        points.push_back(segment.from);
        points.push_back(segment.to);
    }
    for (const auto& face : scene.discFaces)
        points.insert(points.end(), face.begin(), face.end());
    // The corners of the box around the meshes' vertices.
    Vector3 low, high;
    if (scene.meshes && VertexBounds(*scene.meshes, low, high)) {
        // Bit 0 of corner picks x from high or low, bit 1 picks y, and bit 2 picks z.
        for (int corner = 0; corner < 8; ++corner)
            points.emplace_back(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z);
    }
    return points;
}

// The meshes as the panel shows them: their triangles filled into a grid of
// kMeshCellsPerPixel cells a pixel over the panel's area, each row's runs
// of filled cells one rectangle of a path. The path is drawn twice: with
// its outline first, then filled over it, so only the silhouette's own
// outline shows (a path per triangle would make a picture of megabytes).
constexpr double kMeshCellsPerPixel = 2;
void AddMeshes(std::string& svg, const TriangleMesh& mesh, const Mapping& m, const PixelBox& area)
{
    // Two cells a pixel: a 440 by 378 area gives 880 columns and 756 rows.
    const int columns = static_cast<int>(area.width * kMeshCellsPerPixel);
    const int rows = static_cast<int>(area.height * kMeshCellsPerPixel);
    std::vector<double> x(mesh.vertices.size()), y(mesh.vertices.size());
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        // Vertices in cell units, measured from the area's top-left corner.
        x[v] = (m.X(mesh.vertices[v]) - area.x) * kMeshCellsPerPixel;
        y[v] = (m.Y(mesh.vertices[v]) - area.y) * kMeshCellsPerPixel;
    }
    // One byte per cell, all zero before FillTriangles runs.
    std::vector<std::uint8_t> filled(static_cast<std::size_t>(columns) * rows, 0);
    FillTriangles(x, y, mesh.triangles, columns, rows, 1, filled);
    std::string path;
    const double cell = 1 / kMeshCellsPerPixel;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            if (!filled[static_cast<std::size_t>(row) * columns + column])
                continue;
            // A run starts at the first filled cell, and column advances to its last filled cell.
            // The for loop's increment then steps past the run, onto an empty cell or off the row.
            const int first = column;
            while (column + 1 < columns && filled[static_cast<std::size_t>(row) * columns + column + 1])
                ++column;
            // Each run becomes one closed rectangle: move to its top-left, across, down one cell,
            // back, and close. Cells 10 to 13 of row 4, in an area at x 10, y 50, give M15.00
            // 52.00h2.00v0.50h-2.00z.
            path += "M" + Number(area.x + first * cell) + " " + Number(area.y + row * cell) + "h" +
                    Number((column - first + 1) * cell) + "v" + Number(cell) + "h" +
                    Number(-(column - first + 1) * cell) + "z";
        }
    // A mesh that covers no cell of the area writes no group at all.
    if (path.empty())
        return;
    svg += "    <g class=\"mesh\" data-triangles=\"" + std::to_string(mesh.TriangleCount()) + "\" fill=\"#DCE3EC\">\n";
    svg += "      <path class=\"mesh-outline\" stroke=\"#8A9BB0\" stroke-width=\"1.5\" d=\"" + path + "\"/>\n";
    svg += "      <path class=\"mesh-fill\" d=\"" + path + "\"/>\n";
    svg += "    </g>\n";
}

Ground GroundOf(const std::vector<Vector3>& points)
{
    Ground ground;
    if (points.empty())
        return ground;
    double yMin = points[0].y, yMax = yMin;
    ground.xMin = ground.xMax = points[0].x;
    ground.zMin = ground.zMax = points[0].z;
    for (const Vector3& p : points) {
        yMin = std::min(yMin, static_cast<double>(p.y));
        yMax = std::max(yMax, static_cast<double>(p.y));
        ground.xMin = std::min(ground.xMin, static_cast<double>(p.x));
        ground.xMax = std::max(ground.xMax, static_cast<double>(p.x));
        ground.zMin = std::min(ground.zMin, static_cast<double>(p.z));
        ground.zMax = std::max(ground.zMax, static_cast<double>(p.z));
    }
    // A square around the content, a little larger, so that depth shows
    // even when the content is flat.
    const double flat = std::max(ground.xMax - ground.xMin, ground.zMax - ground.zMin);
    const double span = std::max(flat, yMax - yMin);
    // Half the side is half the wider flat extent plus a tenth of the largest span; when every
    // point coincides it is 1. Example: x -1..1, z -0.5..0.5 and y 0..1.8 give flat 2, span 2 and
    // half 1.2, so the square runs from -1.2 to 1.2 with a step of 0.5.
    const double half = span > 0 ? 0.5 * flat + 0.1 * span : 1.0;
    const double x = (ground.xMin + ground.xMax) / 2, z = (ground.zMin + ground.zMax) / 2;
    ground.y = yMin;
    ground.xMin = x - half, ground.xMax = x + half, ground.zMin = z - half, ground.zMax = z + half;
    ground.step = NiceStep(2 * half / 10.0);
    return ground;
}

Mapping Fit(const PanelLayout& panel, std::vector<Vector3> points, const Ground& ground, const PixelBox& area,
            double largest)
{
    Mapping mapping;
    mapping.right = panel.right;
    mapping.up = panel.up;
    // The oblique panel adds the ground square's four corners, so the ground grid fits too. The
    // points arrive by value, so this does not change the caller's list.
    if (panel.oblique && !points.empty())
        for (double x : {ground.xMin, ground.xMax})
            for (double z : {ground.zMin, ground.zMax})
                points.push_back(Vector3(static_cast<float>(x), static_cast<float>(ground.y), static_cast<float>(z)));
    double uMin = 0, uMax = 0, vMin = 0, vMax = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        double u = Along(points[i], panel.right), v = Along(points[i], panel.up);
        uMin = i ? std::min(uMin, u) : u, uMax = i ? std::max(uMax, u) : u;
        vMin = i ? std::min(vMin, v) : v, vMax = i ? std::max(vMax, v) : v;
    }
    // Spans within rounding noise of the coordinates count as none.
    const double noise = 1e-6 * (1.0 + largest);
    const double du = uMax - uMin > noise ? uMax - uMin : 0, dv = vMax - vMin > noise ? vMax - vMin : 0;
    const double width = area.width - 2 * kContentMargin, height = area.height - 2 * kContentMargin;
    double scale = std::numeric_limits<double>::infinity();
    // The smaller of the two scales keeps the content inside both ways. A zero span sets no limit,
    // and two zero spans leave infinity for the fallback below.
    if (du > 0)
        scale = std::min(scale, width / du);
    if (dv > 0)
        scale = std::min(scale, height / dv);
    if (!std::isfinite(scale))
        scale = 32.0;  // a single point: any scale shows it
    mapping.scale = scale;
    // Puts the middle of the content's range at the middle of the area; the y line adds because
    // Mapping's Y subtracts.
    mapping.originX = area.x + area.width / 2 - (uMin + uMax) / 2 * scale;
    mapping.originY = area.y + area.height / 2 + (vMin + vMax) / 2 * scale;
    return mapping;
}

// extra goes into the tag unchanged, so callers start it with a blank.
std::string Line(const char* cls, double x1, double y1, double x2, double y2, const std::string& extra = "")
{
    return std::string("    <line class=\"") + cls + "\" x1=\"" + Number(x1) + "\" y1=\"" + Number(y1) + "\" x2=\"" +
           Number(x2) + "\" y2=\"" + Number(y2) + "\"" + extra + "/>\n";
}

// Grid lines of the panel's own plane, through the world origin: the
// multiples of the step inside the panel, counted (far from the origin,
// where a step no longer moves a coordinate, there are none).
void AddPlaneGrid(std::string& svg, const Mapping& m, const PixelBox& area)
{
    // Lines at least kPanelGridPixels apart. At 100 pixels a unit, 28 pixels is 0.28 units, so the
    // step is 0.5 units and the lines fall 50 pixels apart.
    const double step = NiceStep(kPanelGridPixels / m.scale);
    // The area's edges turned back into world units along right and up; vTop is larger than
    // vBottom because pixel y runs downward.
    const double uLeft = (area.x - m.originX) / m.scale, uRight = (area.x + area.width - m.originX) / m.scale;
    const double vTop = (m.originY - area.y) / m.scale, vBottom = (m.originY - area.y - area.height) / m.scale;
    const WholeNumbers across = WholeNumbersBetween(uLeft / step, uRight / step, kMostPanelGridLines);
    const WholeNumbers down = WholeNumbersBetween(vBottom / step, vTop / step, kMostPanelGridLines);
    if (across.count == 0 && down.count == 0)
        return;
    // k zero is the line through the world origin: it is classed axis and given its own stroke in
    // place of the group's.
    const auto kind = [](double k) { return k == 0 ? "axis" : "grid-line"; };
    const auto stroke = [](double k) { return k == 0 ? " stroke=\"#AAAAAA\"" : ""; };
    svg += "    <g class=\"grid\" stroke=\"#E4E4E4\" stroke-width=\"1\">\n";
    for (std::int64_t i = 0; i < across.count; ++i) {
        const double k = across.first + static_cast<double>(i);
        const double x = m.originX + k * step * m.scale;
        svg += Line(kind(k), x, area.y, x, area.y + area.height, stroke(k));
    }
    for (std::int64_t i = 0; i < down.count; ++i) {
        const double k = down.first + static_cast<double>(i);
        const double y = m.originY - k * step * m.scale;
        svg += Line(kind(k), area.x, y, area.x + area.width, y, stroke(k));
    }
    svg += "    </g>\n";
}

void AddGroundGrid(std::string& svg, const Mapping& m, const Ground& g)
{
    auto at = [&](double x, double z) {
        return Vector3(static_cast<float>(x), static_cast<float>(g.y), static_cast<float>(z));
    };
    // Lines at whole multiples of the step inside the square. Each is drawn across the whole
    // square at ground height and then projected, so the grid shows as a tilted plane.
    const WholeNumbers xs = WholeNumbersBetween(g.xMin / g.step, g.xMax / g.step, kMostPanelGridLines);
    const WholeNumbers zs = WholeNumbersBetween(g.zMin / g.step, g.zMax / g.step, kMostPanelGridLines);
    svg += "    <g class=\"ground\" stroke=\"#DDDDDD\" stroke-width=\"1\">\n";
    for (std::int64_t i = 0; i < xs.count; ++i) {
        const double x = (xs.first + static_cast<double>(i)) * g.step;
        svg += Line("grid-line", m.X(at(x, g.zMin)), m.Y(at(x, g.zMin)), m.X(at(x, g.zMax)), m.Y(at(x, g.zMax)));
    }
    for (std::int64_t i = 0; i < zs.count; ++i) {
        const double z = (zs.first + static_cast<double>(i)) * g.step;
        svg += Line("grid-line", m.X(at(g.xMin, z)), m.Y(at(g.xMin, z)), m.X(at(g.xMax, z)), m.Y(at(g.xMax, z)));
    }
    svg += "    </g>\n";
}

// Every joint where the panel shows it.
std::vector<JointPixel> JointPixels(const PictureScene& scene, const Mapping& m)
{
    std::vector<JointPixel> joints;
    for (const auto& joint : scene.joints)
        joints.push_back({joint.bone, m.X(joint.at), m.Y(joint.at)});
    return joints;
}

std::string Vector(const Direction& d)
{
    // Components under 1e-12 print as 0, so rounding left in the computed oblique directions does
    // not show up as a tiny exponent value.
    return Short(std::fabs(d.x) < 1e-12 ? 0 : d.x) + " " + Short(std::fabs(d.y) < 1e-12 ? 0 : d.y) + " " +
           Short(std::fabs(d.z) < 1e-12 ? 0 : d.z);
}

// One panel; returns the labels it had to leave out.
std::vector<std::string> AddPanel(std::string& svg, const PanelLayout& panel, const PixelBox& frame,
                                  const PictureScene& scene, bool gesturesView)
{
    // Everything except the title is drawn in area, which is the frame minus its title strip.
    const PixelBox area{frame.x, frame.y + kTitleHeight, frame.width, frame.height - kTitleHeight};
    const std::vector<Vector3> points = ContentPoints(scene);
    // The ground depends only on the content, not on the panel, so every panel computes the same
    // one; only the oblique panel's fit and drawing use it.
    const Ground ground = GroundOf(points);
    const Mapping m = Fit(panel, points, ground, area, scene.largestCoordinate);

    // The panel's scale, origin and directions go into data attributes, so a reader of the file
    // can map world points to this panel's pixels the same way Mapping does.
    svg += "  <g class=\"panel\" data-panel=\"" + panel.name + "\" data-view-type=\"" +
           (panel.oblique ? std::string("oblique") : std::to_string(panel.viewType)) + "\" data-x=\"" +
           Number(frame.x) + "\" data-y=\"" + Number(frame.y) + "\" data-width=\"" + Number(frame.width) +
           "\" data-height=\"" + Number(frame.height) + "\" data-scale=\"" + Short(m.scale) + "\" data-origin-x=\"" +
           Short(m.originX) + "\" data-origin-y=\"" + Short(m.originY) + "\" data-right=\"" + Vector(m.right) +
           "\" data-up=\"" + Vector(m.up) + "\">\n";
    // The panel that shows the gesture's view type gets a heavier frame and a tag in its title.
    svg += "    <rect class=\"panel-frame\" x=\"" + Number(frame.x) + "\" y=\"" + Number(frame.y) + "\" width=\"" +
           Number(frame.width) + "\" height=\"" + Number(frame.height) + "\" fill=\"#FFFFFF\" stroke=\"" +
           (gesturesView ? "#C03030\" stroke-width=\"2\"" : "#888888\" stroke-width=\"1\"") + "/>\n";
    svg += "    <text class=\"panel-title\" x=\"" + Number(frame.x + 6) + "\" y=\"" + Number(frame.y + 15) +
           "\" font-size=\"11\" fill=\"#333333\">" + Escaped(panel.title + (gesturesView ? " [gesture]" : "")) +
           "</text>\n";

    // The oblique panel draws its ground grid only when there is content; the flat panels always
    // try the grid of their own plane.
    if (panel.oblique) {
        if (!points.empty())
            AddGroundGrid(svg, m, ground);
    } else {
        AddPlaneGrid(svg, m, area);
    }

    // SVG paints in document order, so the meshes go in before the disc, shadows, skeleton and
    // labels, and lie behind them.
    if (scene.meshes)
        AddMeshes(svg, *scene.meshes, m, area);

    if (!scene.discFaces.empty()) {
        svg += "    <g class=\"preview-disc\" data-vertices=\"" + std::to_string(scene.discVertices) +
               "\" data-faces=\"" + std::to_string(scene.discFacesPainted) + "\" fill=\"#FF0000\" fill-opacity=\"0.06\" stroke=\"#FF0000\" "
               "stroke-opacity=\"0.2\" stroke-width=\"0.75\">\n";
        for (const auto& face : scene.discFaces) {
            std::string corners;
            for (const Vector3& p : face)
                corners += (corners.empty() ? "" : " ") + Number(m.X(p)) + "," + Number(m.Y(p));
            svg += "      <polygon class=\"disc-face\" points=\"" + corners + "\"/>\n";
        }
        svg += "    </g>\n";
    }

    // Bones in pixels, index for index with scene.segments. The same list draws the skeleton and
    // counts crossings for the labels.
    std::vector<PixelSegment> bones;
    for (const auto& s : scene.segments)
        bones.push_back({m.X(s.from), m.Y(s.from), m.X(s.to), m.Y(s.to)});

    if (panel.oblique) {
        svg += "    <g class=\"shadow\" stroke=\"#BBBBBB\" stroke-width=\"2\" stroke-linecap=\"round\">\n";
        for (const auto& s : scene.segments) {
            Vector3 from = s.from, to = s.to;
            // Each segment's shadow is the segment dropped straight down to the ground's height.
            from.y = to.y = static_cast<float>(ground.y);
            svg += Line("shadow-line", m.X(from), m.Y(from), m.X(to), m.Y(to));
        }
        svg += "    </g>\n";
    }

    svg += "    <g class=\"skeleton\" stroke=\"#1F4E9A\" stroke-width=\"3\" stroke-linecap=\"round\">\n";
    for (size_t i = 0; i < scene.segments.size(); ++i)
        svg += Line("bone", bones[i].x1, bones[i].y1, bones[i].x2, bones[i].y2,
                    " data-bone=\"" + Escaped(scene.segments[i].bone) + "\"" +
                        (scene.segments[i].fromBoxCentre ? " stroke-dasharray=\"4 3\"" : ""));
    for (const auto& joint : scene.joints)
        svg += "      <circle class=\"joint\" data-bone=\"" + Escaped(joint.bone) + "\" cx=\"" + Number(m.X(joint.at)) +
               "\" cy=\"" + Number(m.Y(joint.at)) + "\" r=\"" + Number(kJointRadius) +
               "\" fill=\"#FFFFFF\" stroke-width=\"2\"/>\n";
    svg += "    </g>\n";

    // Labels must fit 3 pixels inside the area on every side, so none of them touches the frame.
    const PixelBox labelArea{area.x + 3, area.y + 3, area.width - 6, area.height - 6};
    const LabelLayout layout = LayOutJointLabels(JointPixels(scene, m), bones, labelArea);
    svg += "    <g class=\"labels\" font-size=\"" + Number(kLabelFontSize) + "\" fill=\"#111111\">\n";
    for (const PlacedLabel& label : layout.placed) {
        if (label.leader) {
            double x = 0.0, y = 0.0;
            LeaderEnd(label, x, y);
            svg += Line("leader", label.jointX, label.jointY, x, y, " stroke=\"#777777\" stroke-width=\"0.75\"");
        }
        const std::string anchor = label.anchor;
        const double x = AnchorX(label);
        // Line i's baseline sits kLabelBaseline below the top of its 13-pixel slot: box top plus
        // 13 times i plus 10.
        for (size_t i = 0; i < label.lines.size(); ++i)
            svg += "      <text class=\"label\" x=\"" + Number(x) + "\" text-anchor=\"" + anchor + "\" y=\"" +
                   Number(label.box.y + kLabelHeight * static_cast<double>(i) + kLabelBaseline) + "\">" +
                   Escaped(label.lines[i]) + "</text>\n";
    }
    svg += "    </g>\n  </g>\n";
    return layout.omitted;
}

// Without a blank, so that the caption never breaks a pixel in two.
std::string Pixel(const ScreenPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

std::string Point(const Vector3& p) { return "(" + Short(p.x) + ", " + Short(p.y) + ", " + Short(p.z) + ")"; }

std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (size_t i = 0; i < items.size(); ++i)
        text += (i ? ", " : "") + items[i];
    return text;
}

// The cases are taken in order: a drag by hand, then a skipped gesture, which reports only what
// the run did afterwards, then a scripted gesture. The first three drags are listed, then the
// count of the rest and the last: five drags give three, then "2 more drags, the last to" the
// fifth.
std::string GestureCaption(const Gesture& gesture)
{
    // An unknown view type leaves its name and direction out of the caption.
    const ViewType* type = FindViewType(gesture.viewType);
    const std::string where = "view " + std::to_string(gesture.view) + ", view type " +
                              std::to_string(gesture.viewType) +
                              (type ? std::string(" (") + type->name + ": " + type->looksAt + ")" : std::string(""));
    const std::string snap = gesture.snap ? "; snap on, grid " + Short(gesture.gridSize) : std::string("; snap off");
    if (gesture.byHand)
        return "Dragged by hand in the window, last in " + where + snap + ".";
    // What the run did to the document after its gesture, if anything.
    std::string rigged;
    if (gesture.fitted)
        rigged = "a skeleton fitted to the document's character in " + where;
    if (gesture.bound)
        rigged += std::string(rigged.empty() ? "" : ", and ") + "the meshes bound to the skeletons with automatic weights";
    if (gesture.skipped)
        return rigged.empty() ? "No gesture: the document as opened from a file." : "No gesture: " + rigged + ".";
    std::string text = "Gesture in " + where + ": button-down at pixel " + Pixel(gesture.buttonDown);
    const size_t drags = gesture.drags.size();
    for (size_t i = 0; i < drags && i < 3; ++i)
        text += ", drag to " + Pixel(gesture.drags[i]);
    if (drags > 3)
        text += ", " + std::to_string(drags - 3) + " more drags, the last to " + Pixel(gesture.drags.back());
    text += gesture.buttonUp ? ", button-up" : ", no button-up";
    return text + snap + "." + (rigged.empty() ? "" : " Then " + rigged + ".");
}

// Breaks at each blank and fills lines up to kCaptionChars. Continuation lines start with four
// blanks, which count towards the limit; a word longer than the limit goes on a line of its own,
// unbroken.
std::vector<std::string> Wrapped(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(' ', start);
        std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.size() + 1 + word.size() > kCaptionChars) {
            lines.push_back(line);
            line = "    " + word;
        } else {
            line += (line.empty() ? "" : " ") + word;
        }
        start = end == std::string::npos ? text.size() : end + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}
}  // namespace

std::string SvgPicture(const SubstituteHost& host, const Gesture& gesture, const TriangleMesh* meshes,
                       const PictureFrame* frame)
{
    // With no frame, SceneOf is given a null pose.
    PictureScene scene = SceneOf(host, frame ? &frame->pose : nullptr);
    // Meshes without triangles count as none, so they get no mesh group and no caption line.
    scene.meshes = meshes && !meshes->triangles.empty() ? meshes : nullptr;
    const std::vector<PanelLayout> panels = Panels();

    std::string body;
    std::vector<std::string> omitted;
    for (size_t i = 0; i < panels.size(); ++i) {
        const PixelBox frame{kGap + static_cast<double>(i % 2) * (kPanelWidth + kGap),
                             kGap + static_cast<double>(i / 2) * (kPanelHeight + kGap), kPanelWidth, kPanelHeight};
        // A panel is marked as the gesture's view when the gesture was not skipped and the panel's
        // view type equals the gesture's.
        std::vector<std::string> left = AddPanel(body, panels[i], frame, scene, !gesture.skipped && panels[i].viewType == gesture.viewType);
        if (!left.empty())
            omitted.push_back(panels[i].name + ": " + Joined(left));
    }

    // Caption paragraphs in order: gesture, frame, document, meshes, non-finite points, huge
    // positions, and labels left out.
    std::vector<std::string> caption = {GestureCaption(gesture)};
    if (frame)
        caption.push_back(frame->caption);
    std::string document = Counted(host.document.skeleton.Bones().size(), "bone", "bones") + " in " +
                           Counted(host.document.skeleton.ChildrenOf(nullptr).size(), "skeleton", "skeletons") + "; ";
    if (scene.discPainted)
        document += "preview disc as last painted: " + Counted(scene.discVertices, "vertex", "vertices") + ", " +
                    Counted(scene.discFacesPainted, "face", "faces") + ", centre " + Point(scene.discCentre) +
                    ", extents " + Short(scene.discExtents.x) + " x " + Short(scene.discExtents.y) + " x " +
                    Short(scene.discExtents.z) + ".";
    else
        document += "no preview disc was painted.";
    caption.push_back(document);
    if (scene.meshes)
        caption.push_back("Meshes: " + std::to_string(scene.meshes->TriangleCount()) + " triangles, drawn behind the skeletons.");
    if (!scene.notFinite.empty())
        caption.push_back("Not finite, left out of the picture: " + Joined(scene.notFinite) + ".");
    if (!scene.hugeJoints.empty() || scene.discHuge) {
        const std::vector<std::string>& joints = scene.hugeJoints;
        // Names every huge joint, except that "all N joints" is used when each joint is huge and
        // there is more than one.
        std::string what = joints.size() == scene.joints.size() && joints.size() > 1
                               ? "all " + std::to_string(joints.size()) + " joints"
                               : Joined(joints);
        if (scene.discHuge)
            what += (joints.empty() ? "" : " and ") + std::string("the preview disc");
        caption.push_back("Huge positions (a coordinate beyond " + Short(kHugeCoordinate) +
                          " units), drawn to their panel's scale: " + what + "; the largest coordinate is " +
                          Short(scene.largestCoordinate) + ".");
    }
    if (!omitted.empty())
        caption.push_back("Labels left out for lack of room: " + Joined(omitted) + ".");

    std::vector<std::string> lines;
    for (const std::string& paragraph : caption)
        for (const std::string& line : Wrapped(paragraph))
            lines.push_back(line);

    // Two panels and three gaps each way: 910 pixels wide, with the caption starting at 830. Each
    // caption line adds 16 pixels, and a gap follows the last.
    const double width = 3 * kGap + 2 * kPanelWidth;
    const double captionTop = 3 * kGap + 2 * kPanelHeight;
    const double height = captionTop + kCaptionLine * static_cast<double>(lines.size()) + kGap;
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
           "\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
           "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"12\">\n";
    svg += "  <title>Tarsiven workbench: view " + std::to_string(gesture.view) + ", view type " +
           std::to_string(gesture.viewType) + "</title>\n";
    svg += "  <rect class=\"background\" x=\"0\" y=\"0\" width=\"" + Number(width) + "\" height=\"" + Number(height) +
           "\" fill=\"#F4F4F4\"/>\n";
    svg += body;
    svg += "  <g class=\"caption\" font-size=\"11\" fill=\"#333333\">\n";
    for (size_t i = 0; i < lines.size(); ++i)
        svg += "    <text class=\"caption-line\" x=\"" + Number(kGap) + "\" y=\"" +
               Number(captionTop + kCaptionLine * static_cast<double>(i) + 11) + "\">" + Escaped(lines[i]) +
               "</text>\n";
    svg += "  </g>\n</svg>\n";
    return svg;
}
