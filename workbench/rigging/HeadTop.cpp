#include "HeadTop.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
constexpr int kU = 0, kV = 1, kW = 2;
// A head under a hat fills at least this share of the hat's stretch of the
// line again (a torso under a head fills far less of the head's).
constexpr double kHeadUnder = 0.5;

// A piece along the line up from the head joint.
struct Stretch {
    int winding = 0;          // its turns around the start, counted along the line
    double from = INFINITY;   // where the line enters it (the start when inside it)
    double to = -INFINITY;    // where the line last leaves it
    double lowest = INFINITY; // the piece's lowest point anywhere
};
}  // namespace

bool HeadTop(const TriangleMesh& mesh, const std::vector<std::uint32_t>& pieces, const AxisFrame& frame,
             const double head[3], double gap, double& top)
{
    std::map<std::uint32_t, Stretch> along;
    std::map<std::uint32_t, double> lowest;
    for (std::size_t t = 0; t < mesh.TriangleCount(); ++t) {
        double u[3], v[3], w[3];
        for (int c = 0; c < 3; ++c) {
            const Vector3& p = mesh.vertices[mesh.triangles[3 * t + c]];
            u[c] = frame.Coordinate(p, kU) - head[kU];
            v[c] = frame.Coordinate(p, kV);
            w[c] = frame.Coordinate(p, kW) - head[kW];
        }
        auto low = lowest.emplace(pieces[t], INFINITY).first;
        low->second = std::min({low->second, v[0], v[1], v[2]});
        // Twice the signed area in the (w, u) plane: positive when the
        // triangle faces up.
        const double area = (w[1] - w[0]) * (u[2] - u[0]) - (u[1] - u[0]) * (w[2] - w[0]);
        if (area == 0)
            continue;
        // The line through (0, 0) of the plane: its weights for the corners.
        double weight[3];
        for (int c = 0; c < 3; ++c) {
            const int a = (c + 1) % 3, b = (c + 2) % 3;
            weight[c] = (w[a] * u[b] - u[a] * w[b]) / area;
        }
        if (weight[0] < 0 || weight[1] < 0 || weight[2] < 0)
            continue;
        const double at = weight[0] * v[0] + weight[1] * v[1] + weight[2] * v[2];
        if (at <= head[kV])
            continue;
        Stretch& stretch = along[pieces[t]];
        stretch.winding += area > 0 ? 1 : -1;
        stretch.from = std::min(stretch.from, at);
        stretch.to = std::max(stretch.to, at);
    }
    std::vector<Stretch> stretches;
    for (auto& entry : along) {
        Stretch stretch = entry.second;
        if (stretch.winding != 0)
            stretch.from = head[kV];  // the head joint lies inside it
        stretch.lowest = lowest[entry.first];
        if (stretch.to > stretch.from)
            stretches.push_back(stretch);
    }
    // From the head joint up, the stretches that follow on from each other.
    std::sort(stretches.begin(), stretches.end(), [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
    double reached = head[kV];
    std::size_t joined = 0;
    while (joined < stretches.size() && stretches[joined].from <= reached + gap) {
        reached = std::max(reached, stretches[joined].to);
        ++joined;
    }
    stretches.resize(joined);
    // Leave out the highest while it is worn over another.
    while (!stretches.empty()) {
        auto highest = std::max_element(stretches.begin(), stretches.end(),
                                        [](const Stretch& a, const Stretch& b) { return a.to < b.to; });
        bool worn = false;
        for (const Stretch& under : stretches)
            if (&under != &*highest && under.to < highest->to &&
                under.to - under.from >= kHeadUnder * (highest->to - highest->from) &&
                (under.to > highest->from + gap || highest->lowest < (under.from + under.to) / 2))
                worn = true;
        if (!worn) {
            top = highest->to;
            return true;
        }
        stretches.erase(highest);
    }
    return false;
}
