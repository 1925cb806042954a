/*
 * Skins mesh vertices by linear blend. Skinned makes one matrix per skin joint from that joint's
 * world matrix, found by name in a map such as the one RestWorlds returns, and from its inverse
 * bind matrix. It then sums each vertex's four joint-moved positions by weight. Apply and
 * TurnAbout treat a Matrix as rows, with the translation in column 3.
 */
#include "TestSkinning.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Point3 Apply(const Matrix& m, const Point3& p)
{
    Point3 out{};
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3];
    return out;
}

double Distance(const Point3& a, const Point3& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

Matrix TurnAbout(int axis, const Point3& pivot, double degrees)
{
    const double c = std::cos(degrees * kPi / 180), s = std::sin(degrees * kPi / 180);
    Matrix m{};
    for (int k = 0; k < 4; ++k)
        m[k][k] = 1;
    // The other two axes, taken in cyclic order: about z, a turn of 90 degrees takes (1, 0, 0) to
    // (0, 1, 0).
    const int a = (axis + 1) % 3, b = (axis + 2) % 3;
    m[a][a] = c, m[a][b] = -s, m[b][a] = s, m[b][b] = c;
    // The translation is the pivot minus the turned pivot, which keeps the pivot fixed: about z
    // through (1, 0, 0) by 90 degrees, it is (1, -1, 0).
    for (int r = 0; r < 3; ++r)
        m[r][3] = pivot[r] - (m[r][0] * pivot[0] + m[r][1] * pivot[1] + m[r][2] * pivot[2]);
    return m;
}

std::map<std::string, Matrix> RestWorlds(const ReadGltf& gltf)
{
    std::map<std::string, Matrix> worlds;
    for (const ReadJoint& node : gltf.nodes)
        worlds[node.name] = node.global;
    return worlds;
}

std::vector<Point3> Skinned(const ReadGltf& gltf, const ReadGltf::MeshNode& mesh,
                            const std::map<std::string, Matrix>& worlds)
{
    const ReadGltf::Skin& skin = gltf.skins.at(static_cast<std::size_t>(mesh.skin));
    std::vector<Matrix> skinning;
    for (std::size_t j = 0; j < skin.joints.size(); ++j)
        skinning.push_back(Times(worlds.at(skin.joints[j]), skin.inverseBindMatrices[j]));
    std::vector<Point3> out;
    for (std::size_t v = 0; v < mesh.positions.size(); ++v) {
        const Point3 p = {mesh.positions[v][0], mesh.positions[v][1], mesh.positions[v][2]};
        Point3 sum{};
        for (std::size_t k = 0; k < 4; ++k) {
            // All four slots are summed, so std::vector::at throws for any joint index past the
            // skin's joints, even one with zero weight.
            const Point3 moved = Apply(skinning.at(mesh.joints[v][k]), p);
            for (std::size_t c = 0; c < 3; ++c)
                sum[c] += mesh.weights[v][k] * moved[c];
        }
        out.push_back(sum);
    }
    return out;
}
