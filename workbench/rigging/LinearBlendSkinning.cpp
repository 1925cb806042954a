/*
 * Poses a mesh by linear blend skinning. Each vertex's rest position is taken as a row vector and
 * multiplied by each of its joints' matrices; the results are summed by weight and divided by the
 * weights actually used. The matrices are repacked once into double arrays of their first three
 * columns, and every vertex then reads them. The fourth column is never read, so each matrix acts
 * as an affine transform. Vertices beyond the influences list, or with no usable joint, keep their
 * rest position.
 */
#include "LinearBlendSkinning.h"

#include <algorithm>
#include <array>

void SkinVertices(const std::vector<Vector3>& rest, const std::vector<VertexInfluences>& influences,
                  const std::vector<Matrix4>& skinning, std::vector<Vector3>& posed)
{
    // Each matrix's first three columns, in double, read row by row.
    std::vector<std::array<double, 12>> matrices(skinning.size());
    for (std::size_t j = 0; j < skinning.size(); ++j)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                matrices[j][3 * r + c] = skinning[j].m[4 * r + c];
    posed.resize(rest.size());
    const std::size_t bound = std::min(rest.size(), influences.size());
    for (std::size_t v = 0; v < bound; ++v) {
        const VertexInfluences& influence = influences[v];
        const double x = rest[v].x, y = rest[v].y, z = rest[v].z;
        double moved[3] = {0, 0, 0}, total = 0;
        for (std::size_t k = 0; k < kMaxInfluences; ++k) {
            const double w = influence.weights[k];
            if (w == 0)
                break;  // the slots fall in weight: the rest are unused
            // A joint index past the matrices is skipped, and its weight is left out of `total`,
            // so the remaining joints are renormalised. Weights 0.6 and 0.4 with the second joint
            // out of range pose the vertex by the first joint's matrix alone.
            if (influence.joints[k] >= matrices.size())
                continue;
            const double* m = matrices[influence.joints[k]].data();
            moved[0] += w * (x * m[0] + y * m[3] + z * m[6] + m[9]);
            moved[1] += w * (x * m[1] + y * m[4] + z * m[7] + m[10]);
            moved[2] += w * (x * m[2] + y * m[5] + z * m[8] + m[11]);
            total += w;
        }
        posed[v] = total > 0 ? Vector3(static_cast<float>(moved[0] / total), static_cast<float>(moved[1] / total),
                                       static_cast<float>(moved[2] / total))
                             : rest[v];
    }
    // Vertices with no entry in `influences` are copied from the rest pose unchanged.
    std::copy(rest.begin() + static_cast<std::ptrdiff_t>(bound), rest.end(), posed.begin() + static_cast<std::ptrdiff_t>(bound));
}
