/*
 * Puts one heat source at the centre of each triangle of area and marks the centres that another
 * closed piece hides. For each looking, unhidden centre it finds the bones seen through a tree of
 * the whole mesh. It then totals, per piece, the share of area that sees a bone, and lets hidden
 * centres take a bone their own piece sees.
 */
#include "HeatSamples.h"

#include <Eigen/Geometry>

#include "HiddenPoints.h"
#include "TriangleTree.h"

namespace {
Eigen::Vector3d Point(const Vector3& v)
{
    return {v.x, v.y, v.z};
}
}  // namespace

HeatSamples SampleHeatSources(const TriangleMesh& mesh, const std::vector<bool>& withArea,
                              const std::vector<std::uint32_t>& pieceOf, std::size_t pieceCount,
                              const std::vector<bool>& looking, const std::vector<BoneSegment>& bones,
                              double meshSize, const BindControl& control, double doneBefore, double doneAfter)
{
    HeatSamples samples;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        if (!withArea[t])
            continue;
        const std::uint32_t* c = &mesh.triangles[3 * t];
        const Eigen::Vector3d a = Point(mesh.vertices[c[0]]), b = Point(mesh.vertices[c[1]]),
                              d = Point(mesh.vertices[c[2]]);
        samples.triangle.push_back(static_cast<std::uint32_t>(t));
        samples.centre.push_back((a + b + d) / 3);
        samples.area.push_back((b - a).cross(d - a).norm() / 2);
        // A sample's piece is its triangle's first corner's piece.
        samples.piece.push_back(pieceOf[c[0]]);
    }
    std::vector<bool> hidden =
        HiddenPoints(mesh, withArea, pieceOf, pieceCount, samples.centre, samples.piece, looking, meshSize);
    std::vector<bool> look(samples.centre.size());
    for (std::size_t p = 0; p < look.size(); ++p)
        look[p] = looking[samples.piece[p]] && !hidden[p];
    // The centre lies on its own triangle, which a ray leaves at once: no
    // corner to leave out.
    const std::vector<std::uint32_t> noVertex(samples.centre.size(), kNoPiece);
    const TriangleTree tree(mesh);
    samples.seen = NearestSeenBones(samples.centre, noVertex, look, tree, bones, meshSize, control, doneBefore, doneAfter);
    // When cancelled, the seeing shares stay empty and hidden centres get no bone chosen for them.
    if (control.Cancelled())
        return samples;

    std::vector<double> pieceArea(pieceCount, 0);
    samples.seeingShare.assign(pieceCount, 0);
    for (std::size_t p = 0; p < samples.centre.size(); ++p) {
        pieceArea[samples.piece[p]] += samples.area[p];
        if (samples.seen.sees[p])
            samples.seeingShare[samples.piece[p]] += samples.area[p];
    }
    // Dividing by the piece's whole sample area turns the summed area into a share from 0 to 1; a
    // piece with no sample gives 0 over 0.
    for (std::size_t piece = 0; piece < pieceCount; ++piece)
        samples.seeingShare[piece] /= pieceArea[piece];
    // The shares are taken before the hidden centres are given their bones here.
    ChooseForHiddenPoints(samples.centre, hidden, samples.piece, pieceCount, bones, meshSize, samples.seen);
    return samples;
}
