#pragma once

#include <array>
#include <string>
#include <vector>

#include "BonePose.h"
#include "TriangleMesh.h"
#include "SubstituteHost.h"

// What the picture shows, in world coordinates: the bones as segments, the
// joints, and the faces of the preview disc as the last paint drew it. Only
// finite points are kept; what had to be left out, and what lies unusually
// far out, is listed for the caption.
struct PictureScene {
    struct Segment {
        std::string bone;
        Vector3 from, to;
        bool fromBoxCentre;  // a root bone's segment runs from the drag box's centre
    };
    struct Joint {
        std::string bone;
        Vector3 at;
    };
    std::vector<Segment> segments;
    std::vector<Joint> joints;
    std::vector<std::array<Vector3, 3>> discFaces;
    size_t discVertices = 0, discFacesPainted = 0;  // as the last paint held them; 0 when no disc was painted
    bool discPainted = false;
    Vector3 discCentre, discExtents;

    const TriangleMesh* meshes = nullptr;  // the document's meshes, drawn behind the skeletons

    std::vector<std::string> notFinite;  // bones (and "the preview disc") with a position that is not finite
    std::vector<std::string> hugeJoints; // bones with a coordinate beyond kHugeCoordinate
    bool discHuge = false;               // a drawn disc corner beyond it
    double largestCoordinate = 0.0;      // the largest |coordinate| of anything drawn
};

// A coordinate beyond this many units is reported as huge: still drawn, to
// the scale of its panel, but worth a word in the caption.
constexpr double kHugeCoordinate = 1e6;

// The host's skeletons at rest, or in `pose` when given.
PictureScene SceneOf(const SubstituteHost& host, const BonePose* pose = nullptr);

// A direction in world space, in double precision.
struct Direction {
    double x, y, z;
};
inline double Along(const Vector3& p, const Direction& d)
{
    return static_cast<double>(p.x) * d.x + static_cast<double>(p.y) * d.y + static_cast<double>(p.z) * d.z;
}
