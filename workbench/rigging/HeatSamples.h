#pragma once

#include <cstdint>
#include <vector>

#include <Eigen/Core>

#include "BindControl.h"
#include "BoneVisibility.h"
#include "MeshPieces.h"

// Where bone heat's sources are sampled: the centre of each triangle of
// area, standing for the whole triangle. A long triangle (a rod modelled
// as a stretched box) is bound to the bone beside its middle, not to the
// bones its corners happen to be nearest to.
struct HeatSamples {
    std::vector<std::uint32_t> triangle;  // its number in the mesh
    std::vector<Eigen::Vector3d> centre;
    std::vector<double> area;
    std::vector<std::uint32_t> piece;
    SeenBones seen;                       // each sample's bones
    std::vector<double> seeingShare;      // per piece: the share of its area that sees a bone
};

// The samples of the triangles that `withArea` marks, `pieceOf` giving each
// vertex's piece, and the bones each sees: a sample that another piece
// hides takes the nearest bone its own piece sees (ChooseForHiddenPoints).
// Only the pieces that `looking` marks look; the others' samples take
// their nearest bones and see nothing.
// Progress goes to `control` from `doneBefore` to `doneAfter`; when it is
// cancelled the samples' bones are incomplete.
HeatSamples SampleHeatSources(const TriangleMesh& mesh, const std::vector<bool>& withArea,
                              const std::vector<std::uint32_t>& pieceOf, std::size_t pieceCount,
                              const std::vector<bool>& looking, const std::vector<BoneSegment>& bones,
                              double meshSize, const BindControl& control, double doneBefore, double doneAfter);
