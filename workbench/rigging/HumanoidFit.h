#pragma once

#include <string>
#include <vector>

#include "MeshPieces.h"

// Where a humanoid skeleton's joints belong in a character standing in a
// T-pose, found from the character's outline in a view and its depth: the
// shoulders where the arms meet the torso, the hips where the legs part,
// the base of the neck at its narrowest, the elbows and knees at the middle
// of their limbs, the wrists and ankles where the hands and feet begin, the
// spine between the hips and the neck, and the top of the head. Across its
// limb a joint sits in the middle of the mesh's cross-section: along the
// view's depth, midway between where a ray through it enters and leaves
// the mesh.
//
// The joints are the tool's: hip, abdomen, chest, neckDummy, neck, head,
// figureHair, l/rCollar, l/rShldr, l/rForearm, l/rHand, l/rThigh, l/rShin
// and l/rFoot. The character's left ("l") is on the view's right.

struct FittedJoint {
    std::string name;
    bool placed = false;  // false: no place found (no such limb, or the mesh is open there)
    Vector3 position;     // in the world, when placed
};

struct HumanoidFit {
    std::string problem;  // why the mesh cannot be fitted at all, or empty
    // The outline's extremes along the view's right and up.
    double left = 0, right = 0, bottom = 0, top = 0;
    std::vector<FittedJoint> joints;
};

// `body` is the character's main piece (LargestPiece); the view's right, up
// and towards-the-viewer axes are unit vectors at right angles.
HumanoidFit FitHumanoid(const TriangleMesh& body, const Vector3& right, const Vector3& up, const Vector3& towards);
