/*
 * Turns a replayed gesture and a skeleton into report text. GestureText walks the replay's events
 * in order and writes each event's pixel, the world point for button-down and drag, and any result
 * other than S_OK. After every event except a drag it adds the preview mesh counts, then totals
 * the paints and measures the last preview disc the host's views kept. SkeletonText starts from
 * the bones with no parent and lets AddBone recurse through ChildrenOf, so each bone is printed
 * after its parent in depth-first order.
 */
#include "SkeletonReport.h"

#include <cstdio>

#include "PaintedDisc.h"
#include "Text.h"

namespace {
std::string Point(const Vector3& v) { return "(" + Decimal(v.x) + ", " + Decimal(v.y) + ", " + Decimal(v.z) + ")"; }

std::string Pixel(const ScreenPoint& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

// Prints the HRESULT's bits as unsigned, so a failure code shows as eight hex digits with the top
// bit set rather than as a negative number.
std::string Hex(HRESULT hr)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

// Each bone's line: the name indented by its depth, padded to a column,
// then its id, offset and world position (however long a huge coordinate's
// digits make them).
void AddBone(std::string& text, const HostSkeleton& skeleton, const HostBone& bone, int depth)
{
    // Depth 0 indents by two spaces and each level adds two, so a bone at depth 2 starts after
    // six. Names shorter than 24 columns are padded; longer ones push the rest of the line right.
    constexpr size_t kNameColumn = 24;
    std::string name = std::string(2 + 2 * depth, ' ') + bone.boneName;
    if (name.size() < kNameColumn)
        name.resize(kNameColumn, ' ');
    char id[16];
    // Right-aligned in three columns, so ids up to 999 line up.
    std::snprintf(id, sizeof(id), "%3d", static_cast<int>(bone.id));
    // Elements 12 to 14 of the local matrix are its translation, shown as the offset from the
    // parent.
    text += name + " id " + id + "  offset " + Point(Vector3(bone.local.m[12], bone.local.m[13], bone.local.m[14])) +
            "  world " + Point(bone.Joint()) + "\n";
    for (const HostBone* child : skeleton.ChildrenOf(&bone))
        AddBone(text, skeleton, *child, depth + 1);
}
}  // namespace

std::string GestureText(const Gesture& gesture, const GestureReplay& replay, const SubstituteHost& host)
{
    std::string text = "Gesture in view " + std::to_string(gesture.view) + ", view type " +
                       std::to_string(gesture.viewType) + ", snap " +
                       (gesture.snap ? "on, grid " + Decimal(gesture.gridSize) : std::string("off")) + "\n";
    for (const ReplayedEvent& event : replay.events) {
        std::string line = "  " + event.kind;
        if (event.pixel)
            line += " at pixel " + Pixel(*event.pixel);
        if (event.kind == "button-down" && event.worldPoint)
            line += " -> anchor point " + Point(*event.worldPoint);
        else if (event.kind == "drag" && event.worldPoint)
            line += " -> drag point " + Point(*event.worldPoint);
        if (event.result != S_OK)
            line += " (the tool returned " + Hex(event.result) + ")";
        text += line + "\n";
        // Drag events get no mesh line in the report.
        if (event.kind != "drag")
            text += "    preview mesh: " + Counted(event.meshVertices, "vertex", "vertices") + ", " +
                    Counted(event.meshFaces, "face", "faces") + "\n";
    }
    text += "  " + Counted(replay.paints, "paint", "paints") + ", one after every event";
    for (HRESULT failed : replay.failedPaints)
        text += "; a paint returned " + Hex(failed);
    text += "\n";

    // Only the last painted preview is measured; earlier paints of the disc do not enter the box.
    if (const DrawnMesh* disc = host.views.LastPreview()) {
        PaintedBox box = BoxOf(*disc);
        text += "Drag box (from the last paint of the preview disc): centre " + Point(box.centre) + ", extents " +
                Decimal(box.extents.x) + " x " + Decimal(box.extents.y) + " x " + Decimal(box.extents.z) + "\n";
        text += "Preview disc as painted: " + Counted(disc->vertices.size(), "vertex", "vertices") + ", " +
                Counted(disc->faces.size(), "face", "faces") + "\n";
    } else {
        text += "Drag box: no preview disc was painted\n";
    }
    return text;
}

std::string SkeletonText(const HostSkeleton& skeleton)
{
    std::string text = "Skeleton: " + Counted(skeleton.Bones().size(), "bone", "bones") + "\n";
    for (const HostBone* root : skeleton.ChildrenOf(nullptr))
        AddBone(text, skeleton, *root, 0);
    return text;
}
