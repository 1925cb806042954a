#include "BodySolid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>


namespace {
// A part of the rest this share of its solid or more is large: a forearm,
// not a bolt or a button.
constexpr double kLargePart = 0.005;

// The triangles `chosen` of `mesh`, as a mesh of their own with only
// their corners for vertices. `newIndex` has an entry per vertex of
// `mesh`, all UINT32_MAX, and is left so.
TriangleMesh Selected(const TriangleMesh& mesh, const std::vector<std::uint32_t>& chosen,
                      std::vector<std::uint32_t>& newIndex)
{
    TriangleMesh selected;
    selected.triangles.reserve(3 * chosen.size());
    for (const std::uint32_t t : chosen)
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t v = mesh.triangles[3 * t + k];
            if (newIndex[v] == UINT32_MAX) {
                newIndex[v] = static_cast<std::uint32_t>(selected.vertices.size());
                selected.vertices.push_back(mesh.vertices[v]);
            }
            selected.triangles.push_back(newIndex[v]);
        }
    for (const std::uint32_t t : chosen)
        for (int k = 0; k < 3; ++k)
            newIndex[mesh.triangles[3 * t + k]] = UINT32_MAX;
    return selected;
}

// Whether some cell of the solid is `depth` cells deep: every cell nearer
// its middle than that is inside. (The first such cell ends the search, so
// a thick piece is told at once, a thin one after a look about each cell.)
bool Deep(const SolidGrid& solid, double depth)
{
    std::vector<std::array<int, 3>> ball;
    const int reach = static_cast<int>(std::ceil(depth));
    for (int k = -reach; k <= reach; ++k)
        for (int j = -reach; j <= reach; ++j)
            for (int i = -reach; i <= reach; ++i)
                if (i * i + j * j + k * k < depth * depth)
                    ball.push_back({i, j, k});
    for (int k = 0; k < solid.size[2]; ++k)
        for (int j = 0; j < solid.size[1]; ++j)
            for (int i = 0; i < solid.size[0]; ++i) {
                if (!solid.inside[solid.Index(i, j, k)])
                    continue;
                bool deep = true;
                for (const auto& d : ball)
                    if (!solid.Inside(i + d[0], j + d[1], k + d[2])) {
                        deep = false;
                        break;
                    }
                if (deep)
                    return true;
            }
    return false;
}

// Each inside cell's connected part (numbered from 1; 0 outside), through
// faces, edges and corners, and each part's size.
std::vector<std::uint32_t> Parts(const SolidGrid& solid, std::vector<std::size_t>& sizes)
{
    const std::ptrdiff_t row = solid.size[0], plane = row * solid.size[1];
    std::vector<std::uint32_t> part(solid.Count(), 0);
    sizes.assign(1, 0);
    std::vector<std::size_t> stack;
    for (std::size_t start = 0; start < part.size(); ++start) {
        if (!solid.inside[start] || part[start])
            continue;
        const std::uint32_t id = static_cast<std::uint32_t>(sizes.size());
        sizes.push_back(0);
        part[start] = id;
        stack.assign(1, start);
        while (!stack.empty()) {
            const std::size_t c = stack.back();
            stack.pop_back();
            ++sizes[id];
            for (std::ptrdiff_t dk = -plane; dk <= plane; dk += plane)
                for (std::ptrdiff_t dj = -row; dj <= row; dj += row)
                    for (std::ptrdiff_t di = -1; di <= 1; ++di) {
                        const std::size_t d = c + dk + dj + di;  // the outer layer is empty: never beyond
                        if (solid.inside[d] && !part[d])
                            part[d] = id, stack.push_back(d);
                    }
        }
    }
    return part;
}
}  // namespace

SolidGrid BuildBodySolid(const TriangleMesh& mesh, const std::vector<std::uint32_t>& pieces, std::size_t count,
                         const AxisFrame& frame, double cell, double thinDepth)
{
    SolidGrid body = GridAround(mesh, frame, cell);
    if (count < 2) {
        FillSolid(mesh, frame, body);
        return body;
    }
    std::vector<std::vector<std::uint32_t>> trianglesOf(count);
    for (std::uint32_t t = 0; t < pieces.size(); ++t)
        trianglesOf[pieces[t]].push_back(t);
    std::vector<std::uint32_t> thick, newIndex(mesh.vertices.size(), UINT32_MAX);
    std::vector<SolidGrid> thin;
    for (const std::vector<std::uint32_t>& piece : trianglesOf) {
        const TriangleMesh own = Selected(mesh, piece, newIndex);
        SolidGrid solid = GridAroundOn(own, frame, body);
        FillSolid(own, frame, solid);
        if (Deep(solid, thinDepth))
            thick.insert(thick.end(), piece.begin(), piece.end());
        else
            thin.push_back(std::move(solid));
    }
    if (thick.empty() || thin.empty()) {
        FillSolid(mesh, frame, body);
        return body;
    }
    std::sort(thick.begin(), thick.end());
    FillSolid(Selected(mesh, thick, newIndex), frame, body);

    // Put back the thin pieces that join large parts.
    std::vector<std::size_t> sizes;
    const std::vector<std::uint32_t> part = Parts(body, sizes);
    std::size_t total = 0;
    for (const std::size_t size : sizes)
        total += size;
    std::vector<std::size_t> joining;
    for (const SolidGrid& piece : thin) {
        int offset[3];
        for (int a = 0; a < 3; ++a)
            offset[a] = static_cast<int>(std::lround((piece.origin[a] - body.origin[a]) / body.cell));
        std::set<std::uint32_t> touched;
        std::vector<std::size_t> cells;
        for (int k = 0; k < piece.size[2]; ++k)
            for (int j = 0; j < piece.size[1]; ++j)
                for (int i = 0; i < piece.size[0]; ++i) {
                    if (!piece.inside[piece.Index(i, j, k)])
                        continue;
                    const int at[3] = {i + offset[0], j + offset[1], k + offset[2]};
                    cells.push_back(body.Index(at[0], at[1], at[2]));
                    for (int dk = -1; dk <= 1; ++dk)
                        for (int dj = -1; dj <= 1; ++dj)
                            for (int di = -1; di <= 1; ++di) {
                                const std::uint32_t p = body.Inside(at[0] + di, at[1] + dj, at[2] + dk)
                                                            ? part[body.Index(at[0] + di, at[1] + dj, at[2] + dk)]
                                                            : 0;
                                if (p && sizes[p] >= kLargePart * total)
                                    touched.insert(p);
                            }
                }
        if (touched.size() >= 2)
            joining.insert(joining.end(), cells.begin(), cells.end());
    }
    for (const std::size_t c : joining)
        body.inside[c] = 1;
    return body;
}
