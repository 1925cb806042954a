#pragma once

#include <string>
#include <vector>

#include "MeshPieces.h"

// Where a humanoid skeleton's joints belong in a standing character, found
// from the body as a volume: every triangle of the scene, in the world.
//
// 1. The solid (BodySolid.h): cells inside the triangles by their winding
//    number, so that open, overlapping and separate pieces make one body;
//    thin pieces (a cape, a blade) are left out unless they hold the body
//    together.
// 2. Its shape (BodyGraph.h): the cross-sections of the shells of equal
//    distance, through the body, from a root in the trunk, as a tree whose
//    branches are the limbs.
// 3. The limbs (BodyLimbs.h): the feet on the floor, the head above, the
//    hands out to the sides; a bump, a brim or a pompom is no limb.
// 4. The joints (BodyLandmarks.h), where an animator puts them, and each
//    moved inside the body when it is not.
// 5. The top of the head under a hat or a helmet (HeadTop.h).
//
// The joints are the tool's: hip, abdomen, chest, neckDummy, neck, head,
// figureHair, l/rCollar, l/rShldr, l/rForearm, l/rHand, l/rThigh, l/rShin
// and l/rFoot, "l" on the character's own left.

struct FittedJoint {
    std::string name;
    Vector3 position;  // in the world
};

struct HumanoidFit {
    std::string problem;     // why no skeleton can be fitted, or empty
    bool facesAway = false;  // the character faces away from the view
    // The body's extremes along the view's right and up.
    double left = 0, right = 0, bottom = 0, top = 0;
    std::vector<FittedJoint> joints;  // all 21, when there is no problem
};

// The view's right, up and towards-the-viewer axes are unit vectors at
// right angles; the character stands along up.
HumanoidFit FitHumanoid(const TriangleMesh& mesh, const Vector3& right, const Vector3& up, const Vector3& towards);
