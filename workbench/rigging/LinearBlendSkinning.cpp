#include "LinearBlendSkinning.h"

std::vector<Vector3> SkinVertices(const std::vector<Vector3>& rest, const std::vector<VertexInfluences>& influences,
                                  const std::vector<Matrix4>& skinning)
{
    std::vector<Vector3> posed(rest);
    for (std::size_t v = 0; v < rest.size() && v < influences.size(); ++v) {
        const VertexInfluences& influence = influences[v];
        double moved[3] = {0, 0, 0}, total = 0;
        for (std::size_t k = 0; k < kMaxInfluences; ++k) {
            const double w = influence.weights[k];
            if (w == 0 || influence.joints[k] >= skinning.size())
                continue;
            const float* m = skinning[influence.joints[k]].m;
            const double x = rest[v].x, y = rest[v].y, z = rest[v].z;
            for (int c = 0; c < 3; ++c)
                moved[c] += w * (x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c]);
            total += w;
        }
        if (total > 0)
            posed[v] = Vector3(static_cast<float>(moved[0] / total), static_cast<float>(moved[1] / total),
                               static_cast<float>(moved[2] / total));
    }
    return posed;
}
