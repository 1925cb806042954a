/*
 * Draws a replayed view as a standalone SVG string: a white background, snap-grid lines and axes,
 * the last preview disc the views painted if there is one, the document's skeleton as bones and
 * labelled joints, and a caption. Projection maps world X and Y through the view camera's origin
 * and pixels per unit, flipping Y for the screen, and drops Z. SvgPicture appends the parts in
 * drawing order, so each later part paints over the earlier ones.
 */
#include "SvgPicture.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "PaintedDisc.h"
#include "Text.h"

namespace {
// World XY to the view's pixels (screen y grows downwards).
struct Projection {
    // The camera is held by reference, so a Projection lasts only as long as the geometry it came
    // from.
    const ViewCamera& camera;
    double X(float worldX) const { return camera.originX + worldX * camera.pixelsPerUnit; }
    // With originY 300 and 20 pixels per unit, world y 2 lands at pixel 260, above the origin.
    double Y(float worldY) const { return camera.originY - worldY * camera.pixelsPerUnit; }
};

std::string Number(double value)
{
    char text[32];
    // Two decimals keep the text short, and "-0.00" from tiny negatives is written as "0.00" so
    // equal pictures give equal text.
    std::snprintf(text, sizeof(text), "%.2f", value);
    std::string result = text;
    return result == "-0.00" ? "0.00" : result;
}

std::string Escaped(const std::string& text)
{
    std::string result;
    for (char c : text) {
        // These are the characters that would break element text or a double-quoted attribute;
        // single quotes pass through, and every attribute here is double-quoted.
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

std::string Colour(std::uint32_t argb)
{
    char text[8];
    // The alpha byte is dropped, so 0x80FF8000 becomes "#FF8000"; 8 bytes hold '#', six digits and
    // the terminator.
    std::snprintf(text, sizeof(text), "#%06X", static_cast<unsigned>(argb & 0xFFFFFF));
    return text;
}

Vector3 JointOf(const HostBone& bone)
{
    // The joint is the translation held in elements 12, 13 and 14 of the bone's world matrix.
    Matrix4 world = bone.World();
    return Vector3(world.m[12], world.m[13], world.m[14]);
}

void AddGrid(std::string& svg, const Gesture& gesture, const ViewGeometry& geometry, const Projection& view)
{
    // Grid lines at the snap grid's spacing, thinned out until they are at
    // least 8 pixels apart.
    double step = gesture.gridSize > 0.0f ? gesture.gridSize : 1.0;
    // A grid of 0.1 at 20 pixels per unit is 2 pixels apart, so it doubles to 0.2 and then 0.4 (8
    // pixels) and stops there. A grid size of zero or less falls back to 1.
    while (step * geometry.camera.pixelsPerUnit < 8.0)
        step *= 2.0;
    const double ppu = geometry.camera.pixelsPerUnit;
    // These are the visible world bounds: pixel 0 and widthPixels map back to left and right, and
    // pixel 0 and heightPixels to top and bottom, with y flipped.
    double left = -geometry.camera.originX / ppu, right = (geometry.widthPixels - geometry.camera.originX) / ppu;
    double top = geometry.camera.originY / ppu, bottom = (geometry.camera.originY - geometry.heightPixels) / ppu;

    svg += "  <g class=\"grid\" stroke=\"#DDDDDD\" stroke-width=\"1\">\n";
    // Lines start at the first multiple of step inside the view, so they sit on world multiples of
    // step and one passes through the origin whenever it is visible.
    for (double x = std::ceil(left / step) * step; x <= right; x += step)
        svg += "    <line x1=\"" + Number(view.X(static_cast<float>(x))) + "\" y1=\"0\" x2=\"" +
               Number(view.X(static_cast<float>(x))) + "\" y2=\"" + std::to_string(geometry.heightPixels) + "\"/>\n";
    for (double y = std::ceil(bottom / step) * step; y <= top; y += step)
        svg += "    <line x1=\"0\" y1=\"" + Number(view.Y(static_cast<float>(y))) + "\" x2=\"" +
               std::to_string(geometry.widthPixels) + "\" y2=\"" + Number(view.Y(static_cast<float>(y))) + "\"/>\n";
    svg += "  </g>\n";
    // The axes come after the grid so they lie on top; they run through world x = 0 and y = 0 even
    // when those fall outside the view.
    svg += "  <g class=\"axes\" stroke=\"#999999\" stroke-width=\"1.5\">\n";
    svg += "    <line x1=\"" + Number(view.X(0)) + "\" y1=\"0\" x2=\"" + Number(view.X(0)) + "\" y2=\"" +
           std::to_string(geometry.heightPixels) + "\"/>\n";
    svg += "    <line x1=\"0\" y1=\"" + Number(view.Y(0)) + "\" x2=\"" + std::to_string(geometry.widthPixels) +
           "\" y2=\"" + Number(view.Y(0)) + "\"/>\n";
    svg += "  </g>\n";
}

void AddDisc(std::string& svg, const DrawnMesh& paint, const Projection& view)
{
    std::string colour = Colour(paint.colour);
    // The group carries the disc's vertex and face counts as data attributes and sets one faint
    // fill and stroke for all its polygons.
    svg += "  <g class=\"preview-disc\" data-vertices=\"" + std::to_string(paint.vertices.size()) +
           "\" data-faces=\"" + std::to_string(paint.faces.size()) + "\" fill=\"" + colour +
           "\" fill-opacity=\"0.08\" stroke=\"" + colour + "\" stroke-opacity=\"0.35\" stroke-width=\"0.75\">\n";
    for (const FeedbackFace& face : paint.faces) {
        std::string points;
        bool complete = true;
        for (std::uint16_t corner : face.corners) {
            // A face with a corner past the vertex list is dropped whole rather than drawn with a
            // point missing.
            if (corner >= paint.vertices.size()) {
                complete = false;
                break;
            }
            // ToWorld takes each corner into world space before projection, and only x and y are
            // used.
            Vector3 p = ToWorld(paint, paint.vertices[corner].position);
            points += (points.empty() ? "" : " ") + Number(view.X(p.x)) + "," + Number(view.Y(p.y));
        }
        if (complete)
            svg += "    <polygon class=\"disc-face\" points=\"" + points + "\"/>\n";
    }
    svg += "  </g>\n";
}

void AddSkeleton(std::string& svg, const HostSkeleton& skeleton, const DrawnMesh* disc, const Projection& view)
{
    svg += "  <g class=\"skeleton\">\n";
    // Bones are drawn in a first pass and joints with labels in a second, so every circle and
    // label lies over all the bone lines.
    for (const auto& bone : skeleton.Bones()) {
        Vector3 joint = JointOf(*bone);
        // A root bone hangs from the box centre when a disc showed the box,
        // otherwise from its own joint.
        Vector3 from = bone->parent ? JointOf(*bone->parent) : (disc ? BoxOf(*disc).centre : joint);
        // Root bones are dashed, 4 pixels on and 3 off, to set them apart from bones that join two
        // joints.
        svg += std::string("    <line class=\"bone\" data-bone=\"") + Escaped(bone->boneName) + "\" x1=\"" +
               Number(view.X(from.x)) + "\" y1=\"" + Number(view.Y(from.y)) + "\" x2=\"" + Number(view.X(joint.x)) +
               "\" y2=\"" + Number(view.Y(joint.y)) + "\" stroke=\"#1F4E9A\" stroke-width=\"3\" stroke-linecap=\"round\"" +
               (bone->parent ? "" : " stroke-dasharray=\"4 3\"") + "/>\n";
    }
    for (const auto& bone : skeleton.Bones()) {
        Vector3 joint = JointOf(*bone);
        double x = view.X(joint.x), y = view.Y(joint.y);
        svg += "    <circle class=\"joint\" cx=\"" + Number(x) + "\" cy=\"" + Number(y) +
               "\" r=\"4\" fill=\"#FFFFFF\" stroke=\"#1F4E9A\" stroke-width=\"2\"/>\n";
        // Labels keep out of each other's way: left-side bones ("l...") label
        // to the right and below, right-side ones to the left and below, and
        // the bones of the spine to the right and above.
        const std::string& name = bone->boneName;
        // A bone is left or right only when "l" or "r" is followed by a capital, so "lArm" is left
        // while "leg" and "root" count as spine.
        bool leftSide = name.size() > 1 && name[0] == 'l' && std::isupper(static_cast<unsigned char>(name[1]));
        bool rightSide = name.size() > 1 && name[0] == 'r' && std::isupper(static_cast<unsigned char>(name[1]));
        // For a joint at (100, 50), "rHand" is labelled at (94, 65), anchored at its end, and a
        // spine bone at (106, 43).
        double labelX = rightSide ? x - 6 : x + 6;
        double labelY = (leftSide || rightSide) ? y + 15 : y - 7;
        svg += "    <text class=\"label\" x=\"" + Number(labelX) + "\" y=\"" + Number(labelY) + "\"" +
               (rightSide ? " text-anchor=\"end\"" : "") + ">" + Escaped(name) + "</text>\n";
    }
    svg += "  </g>\n";
}
}  // namespace

std::string SvgPicture(const SubstituteHost& host, const Gesture& gesture, const ViewGeometry& geometry)
{
    Projection view{geometry.camera};
    const std::string width = std::to_string(geometry.widthPixels), height = std::to_string(geometry.heightPixels);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
           "\" viewBox=\"0 0 " + width + " " + height +
           "\" font-family=\"DejaVu Sans, Verdana, sans-serif\" font-size=\"12\">\n";
    svg += "  <title>Tarsiven workbench: view " + std::to_string(gesture.view) + ", view type " +
           std::to_string(gesture.viewType) + "</title>\n";
    svg += "  <rect class=\"background\" x=\"0\" y=\"0\" width=\"" + width + "\" height=\"" + height +
           "\" fill=\"#FFFFFF\"/>\n";
    AddGrid(svg, gesture, geometry, view);

    // With no disc painted, nothing is drawn for it and a root bone hangs from its own joint,
    // which gives a line of zero length.
    const DrawnMesh* disc = LastDiscPaint(host.views);
    if (disc)
        AddDisc(svg, *disc, view);
    AddSkeleton(svg, host.document.skeleton, disc, view);

    std::string caption = "view " + std::to_string(gesture.view) + ", " +
                          std::to_string(host.document.skeleton.Bones().size()) + " bones";
    if (disc)
        caption += ", preview disc of " + std::to_string(disc->vertices.size()) + " vertices and " +
                   std::to_string(disc->faces.size()) + " faces";
    // The caption sits 10 pixels in from the left and 10 above the bottom edge, at y 590 for a
    // view 600 pixels high.
    svg += "  <text class=\"caption\" x=\"10\" y=\"" + std::to_string(geometry.heightPixels - 10) +
           "\" fill=\"#555555\">" + Escaped(caption) + "</text>\n";
    svg += "</svg>\n";
    return svg;
}

bool WriteFile(const std::wstring& path, const std::string& text)
{
    // The text goes out in binary mode, so the "\n" line endings are kept. The result is the
    // stream's state after writing, false when opening or writing failed.
    std::ofstream file(path.c_str(), std::ios::binary);
    file << text;
    return static_cast<bool>(file);
}
