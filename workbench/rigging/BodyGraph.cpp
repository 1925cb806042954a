#include "BodyGraph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Steps between neighbouring cells, in tenths of a cell: across a face, an
// edge and a corner (1, the square root of 2 and of 3, rounded), so a path
// through the cells measures close to its straight length.
constexpr int kFaceStep = 10, kEdgeStep = 14, kCornerStep = 17;
constexpr int kStepsPerCell = 10;
// A shell is this many cells thick: thin enough that the bend of an elbow
// shows, thick enough that each shell of a limb holds one connected slice.
constexpr int kShellCells = 2;
constexpr int kUnreached = std::numeric_limits<int>::max();

struct Neighbour {
    std::ptrdiff_t offset;
    int step;
};

std::vector<Neighbour> Neighbours(const SolidGrid& solid)
{
    std::vector<Neighbour> neighbours;
    const std::ptrdiff_t row = solid.size[0], plane = row * solid.size[1];
    for (int dk = -1; dk <= 1; ++dk)
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                const int moved = std::abs(di) + std::abs(dj) + std::abs(dk);
                if (moved > 0)
                    neighbours.push_back({di + dj * row + dk * plane,
                                          moved == 1 ? kFaceStep : moved == 2 ? kEdgeStep : kCornerStep});
            }
    return neighbours;
}

// The largest set of inside cells connected through faces, edges or
// corners, as a mask; `label` is working room. The grid's outer layer is
// empty, so a cell's neighbours are never beyond the grid.
std::vector<std::uint8_t> LargestPart(const SolidGrid& solid, const std::vector<Neighbour>& neighbours,
                                      std::vector<std::int32_t>& label)
{
    label.assign(solid.Count(), 0);
    std::vector<std::size_t> stack;
    std::int32_t best = 0, count = 0;
    std::size_t bestSize = 0;
    for (std::size_t start = 0; start < solid.Count(); ++start) {
        if (!solid.inside[start] || label[start])
            continue;
        label[start] = ++count;
        std::size_t size = 0;
        stack.assign(1, start);
        while (!stack.empty()) {
            const std::size_t c = stack.back();
            stack.pop_back();
            ++size;
            for (const Neighbour& n : neighbours) {
                const std::size_t d = c + n.offset;
                if (solid.inside[d] && !label[d])
                    label[d] = count, stack.push_back(d);
            }
        }
        if (size > bestSize)
            bestSize = size, best = count;
    }
    std::vector<std::uint8_t> mask(solid.Count(), 0);
    for (std::size_t c = 0; c < mask.size(); ++c)
        mask[c] = best && label[c] == best;
    return mask;
}

// Path lengths through the body from `source` to every cell (kUnreached
// outside): Dijkstra's search with a bucket per length, since steps are
// small whole numbers.
void PathLengths(const std::vector<std::uint8_t>& body, const std::vector<Neighbour>& neighbours, std::size_t source,
                 std::vector<int>& length)
{
    length.assign(body.size(), kUnreached);
    std::vector<std::vector<std::size_t>> buckets(kCornerStep + 1);
    length[source] = 0;
    buckets[0].push_back(source);
    std::size_t waiting = 1;
    for (int at = 0; waiting > 0; ++at) {
        std::vector<std::size_t>& bucket = buckets[at % buckets.size()];
        while (!bucket.empty()) {
            const std::size_t c = bucket.back();
            bucket.pop_back();
            --waiting;
            if (length[c] != at)
                continue;
            for (const Neighbour& n : neighbours) {
                const std::size_t d = c + n.offset;
                if (body[d] && at + n.step < length[d]) {
                    length[d] = at + n.step;
                    buckets[length[d] % buckets.size()].push_back(d);
                    ++waiting;
                }
            }
        }
    }
}

std::size_t Farthest(const std::vector<int>& length)
{
    std::size_t far = 0;
    for (std::size_t c = 0; c < length.size(); ++c)
        if (length[c] != kUnreached && (length[far] == kUnreached || length[c] > length[far]))
            far = c;
    return far;
}

// A root in the middle of the body: halfway along a longest path through
// it, found by two sweeps: from the lowest cell (a sole) to the cell
// farthest from it (a hand or the top of the head), and from there to the
// cell farthest from that (the other hand, or a foot). Then the path is
// walked back down the path lengths to its middle.
std::size_t MiddleOfTheBody(const SolidGrid& solid, const std::vector<std::uint8_t>& body,
                            const std::vector<Neighbour>& neighbours, std::vector<int>& length)
{
    std::size_t lowest = body.size();
    for (int j = 0; j < solid.size[1] && lowest == body.size(); ++j)
        for (int k = 0; k < solid.size[2] && lowest == body.size(); ++k)
            for (int i = 0; i < solid.size[0]; ++i)
                if (body[solid.Index(i, j, k)]) {
                    lowest = solid.Index(i, j, k);
                    break;
                }
    if (lowest == body.size())
        return lowest;
    PathLengths(body, neighbours, lowest, length);
    PathLengths(body, neighbours, Farthest(length), length);
    std::size_t at = Farthest(length);
    const int half = length[at] / 2;
    while (length[at] > half) {
        std::size_t next = at;
        for (const Neighbour& n : neighbours) {
            const std::size_t d = at + n.offset;
            if (body[d] && length[d] < length[next])
                next = d;
        }
        if (next == at)
            break;
        at = next;
    }
    return at;
}
// The body's cell nearest `point`, among those of row `row` when it is
// not negative.
std::size_t NearestCell(const SolidGrid& solid, const std::vector<std::uint8_t>& body, const std::array<double, 3>& point,
                        int row)
{
    std::size_t nearest = body.size();
    double best = INFINITY;
    for (int k = 0; k < solid.size[2]; ++k)
        for (int j = row < 0 ? 0 : row; j < (row < 0 ? solid.size[1] : row + 1); ++j)
            for (int i = 0; i < solid.size[0]; ++i) {
                const std::size_t c = solid.Index(i, j, k);
                if (!body[c])
                    continue;
                const double du = solid.Centre(0, i) - point[0], dv = solid.Centre(1, j) - point[1],
                             dw = solid.Centre(2, k) - point[2];
                const double distance = du * du + dv * dv + dw * dw;
                if (distance < best)
                    best = distance, nearest = c;
            }
    return nearest;
}

// A root near `point`: the middle of the body's horizontal slice there
// (the part of its row connected to the cell nearest the point), so that
// the root of a body turned half a turn is this root turned.
std::size_t SliceMiddle(const SolidGrid& solid, const std::vector<std::uint8_t>& body, const std::array<double, 3>& point)
{
    const std::size_t start = NearestCell(solid, body, point, -1);
    if (start >= body.size())
        return start;
    const std::size_t row = solid.size[0], plane = row * solid.size[1];
    const int j = static_cast<int>((start / row) % solid.size[1]);
    std::vector<std::uint8_t> seen(body.size() / solid.size[1] + 1, 0);
    auto flat = [&](std::size_t c) { return (c / plane) * row + c % row; };  // the cell's place in its row
    std::vector<std::size_t> stack{start};
    seen[flat(start)] = 1;
    double sum[3] = {0, 0, 0}, count = 0;
    while (!stack.empty()) {
        const std::size_t c = stack.back();
        stack.pop_back();
        sum[0] += solid.Centre(0, static_cast<int>(c % row)), sum[2] += solid.Centre(2, static_cast<int>(c / plane));
        count += 1;
        for (const std::ptrdiff_t dk : {-static_cast<std::ptrdiff_t>(plane), std::ptrdiff_t{0}, static_cast<std::ptrdiff_t>(plane)})
            for (const std::ptrdiff_t di : {std::ptrdiff_t{-1}, std::ptrdiff_t{0}, std::ptrdiff_t{1}}) {
                const std::size_t d = c + dk + di;
                if (body[d] && !seen[flat(d)])
                    seen[flat(d)] = 1, stack.push_back(d);
            }
    }
    return NearestCell(solid, body, {sum[0] / count, solid.Centre(1, j), sum[2] / count}, j);
}
}  // namespace

BodyGraph BuildBodyGraph(const SolidGrid& solid, const std::vector<float>& depth, const std::array<double, 3>* centre)
{
    BodyGraph graph;
    graph.cell = solid.cell;
    graph.shellWidth = kShellCells * solid.cell;
    const std::vector<Neighbour> neighbours = Neighbours(solid);
    std::vector<std::int32_t>& nodeOf = graph.nodeOfCell;
    const std::vector<std::uint8_t> body = LargestPart(solid, neighbours, nodeOf);
    std::vector<int> length;
    const std::size_t root = centre ? SliceMiddle(solid, body, *centre) : MiddleOfTheBody(solid, body, neighbours, length);
    if (root >= body.size() || !body[root])
        return graph;
    PathLengths(body, neighbours, root, length);

    // Each shell's connected parts, found by flooding within the shell:
    // the root's part is node 0, as it is found first.
    const int shellSteps = kShellCells * kStepsPerCell;
    graph.low.fill(INFINITY), graph.high.fill(-INFINITY);
    std::fill(nodeOf.begin(), nodeOf.end(), -1);
    std::vector<std::size_t> stack, order{root};
    for (std::size_t c = 0; c < body.size(); ++c)
        if (body[c] && c != root)
            order.push_back(c);
    for (const std::size_t start : order) {
        if (nodeOf[start] >= 0)
            continue;
        const int shell = length[start] / shellSteps;
        const std::int32_t id = static_cast<std::int32_t>(graph.nodes.size());
        graph.nodes.emplace_back();
        BodyNode& node = graph.nodes.back();
        node.shell = shell;
        nodeOf[start] = id;
        stack.assign(1, start);
        float deepest = -1;
        while (!stack.empty()) {
            const std::size_t c = stack.back();
            stack.pop_back();
            const int i = static_cast<int>(c % solid.size[0]);
            const int j = static_cast<int>((c / solid.size[0]) % solid.size[1]);
            const int k = static_cast<int>(c / (static_cast<std::size_t>(solid.size[0]) * solid.size[1]));
            const std::array<double, 3> centre{solid.Centre(0, i), solid.Centre(1, j), solid.Centre(2, k)};
            ++node.cells;
            for (int a = 0; a < 3; ++a) {
                node.centre[a] += centre[a];
                graph.low[a] = std::min(graph.low[a], centre[a]), graph.high[a] = std::max(graph.high[a], centre[a]);
            }
            if (depth[c] > deepest)
                deepest = depth[c], node.deepest = centre;
            for (const Neighbour& n : neighbours) {
                const std::size_t d = c + n.offset;
                if (body[d] && nodeOf[d] < 0 && length[d] / shellSteps == shell)
                    nodeOf[d] = id, stack.push_back(d);
            }
        }
        for (int a = 0; a < 3; ++a)
            node.centre[a] /= static_cast<double>(node.cells);
        node.radius = deepest * solid.cell;
        graph.cells += node.cells;
    }

    // Each node's parent: the node of the shell below that it touches most
    // (counted in its few neighbours of that shell).
    std::vector<std::vector<std::pair<std::int32_t, std::size_t>>> touching(graph.nodes.size());
    for (std::size_t c = 0; c < body.size(); ++c) {
        if (!body[c])
            continue;
        // Only a cell less than a step beyond its shell's inner edge can
        // touch the shell below.
        if (length[c] % shellSteps >= kCornerStep)
            continue;
        const std::int32_t node = nodeOf[c];
        const int shell = graph.nodes[node].shell;
        for (const Neighbour& n : neighbours) {
            const std::size_t d = c + n.offset;
            if (!body[d] || graph.nodes[nodeOf[d]].shell != shell - 1)
                continue;
            auto& counts = touching[node];
            auto found = std::find_if(counts.begin(), counts.end(), [&](const auto& t) { return t.first == nodeOf[d]; });
            if (found == counts.end())
                counts.push_back({nodeOf[d], 1});
            else
                ++found->second;
        }
    }
    for (std::size_t n = 0; n < graph.nodes.size(); ++n) {
        std::size_t most = 0;
        for (const auto& t : touching[n])
            if (t.second > most)
                most = t.second, graph.nodes[n].parent = t.first;
    }
    for (std::size_t n = 0; n < graph.nodes.size(); ++n)
        if (graph.nodes[n].parent >= 0)
            graph.nodes[graph.nodes[n].parent].children.push_back(static_cast<int>(n));
    return graph;
}
