/*
 * Gathers what the picture draws from the host, in world coordinates: the faces of the last
 * preview disc, then each bone's joint and segment, posed by `pose` when given. Points that are
 * not finite are dropped and named for the caption. Huge ones are kept but flagged. Every kept
 * point feeds largestCoordinate.
 */
#include "SvgPictureScene.h"

#include <cmath>

#include "PaintedDisc.h"

namespace {
bool Finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

double Largest(const Vector3& p)
{
    return std::fmax(std::fabs(static_cast<double>(p.x)),
                     std::fmax(std::fabs(static_cast<double>(p.y)), std::fabs(static_cast<double>(p.z))));
}
}  // namespace

PictureScene SceneOf(const SubstituteHost& host, const BonePose* pose)
{
    PictureScene scene;
    bool discNotFinite = false;
    // Only finite points count toward largestCoordinate.
    auto note = [&](const Vector3& p) {
        if (Finite(p))
            scene.largestCoordinate = std::fmax(scene.largestCoordinate, Largest(p));
    };

    const DrawnMesh* disc = host.views.LastPreview();
    if (disc) {
        scene.discPainted = true;
        scene.discVertices = disc->vertices.size();
        scene.discFacesPainted = disc->faces.size();
        PaintedBox box = BoxOf(*disc);
        scene.discCentre = box.centre;
        scene.discExtents = box.extents;
        for (const FeedbackFace& face : disc->faces) {
            std::array<Vector3, 3> corners;
            bool usable = true;
            for (int i = 0; i < 3 && usable; ++i) {
                // A corner index past the vertex list drops the face without any report.
                if (face.corners[i] >= disc->vertices.size()) {
                    usable = false;
                    break;
                }
                corners[i] = ToWorld(*disc, disc->vertices[face.corners[i]].position);
                // A non-finite corner drops its face, and the disc is named just once, after all
                // faces.
                if (!Finite(corners[i])) {
                    discNotFinite = true;
                    usable = false;
                } else if (Largest(corners[i]) > kHugeCoordinate) {
                    // A huge corner still keeps its face; only the flag is set.
                    scene.discHuge = true;
                }
            }
            if (usable) {
                for (const Vector3& corner : corners)
                    note(corner);
                scene.discFaces.push_back(corners);
            }
        }
    }

    // Parents go through the same lambda, so a child's segment starts at its parent's posed joint.
    auto jointOf = [&](const HostBone& bone) { return pose ? PosedJoint(bone, *pose) : bone.Joint(); };
    for (const auto& bone : host.document.skeleton.Bones()) {
        const Vector3 joint = jointOf(*bone);
        if (!Finite(joint)) {
            scene.notFinite.push_back(bone->boneName);
            continue;
        }
        if (Largest(joint) > kHugeCoordinate)
            scene.hugeJoints.push_back(bone->boneName);
        note(joint);
        scene.joints.push_back({bone->boneName, joint});

        // A root bone hangs from the box centre when a disc showed the box,
        // otherwise from its own joint.
        const bool fromBox = !bone->parent && disc && Finite(scene.discCentre);
        // A root with a painted disc runs from the box centre; a root without one gets a
        // zero-length segment at its own joint.
        const Vector3 from = bone->parent ? jointOf(*bone->parent) : (fromBox ? scene.discCentre : joint);
        // A parent with a non-finite joint leaves the child's joint drawn but no segment.
        if (Finite(from)) {
            note(from);
            scene.segments.push_back({bone->boneName, from, joint, fromBox});
        }
    }
    if (discNotFinite)
        scene.notFinite.push_back("the preview disc");
    return scene;
}
