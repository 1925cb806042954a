#include "DistanceField.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {
// No outside cell seen yet. Squared distances are whole numbers far below
// 2^24, exact in single precision.
constexpr float kFar = std::numeric_limits<float>::infinity();

// Squared distances along one line, over one more axis: `line` holds each
// cell's squared distance over the axes done so far, and becomes its
// squared distance over this axis too. Each finite value is the vertex of
// a parabola; the result is their lower envelope.
class Envelope {
public:
    explicit Envelope(int length) : vertex_(length), boundary_(length + 1), result_(length) {}

    void Run(float* line, std::size_t stride, int n)
    {
        int k = -1;
        for (int q = 0; q < n; ++q) {
            const double fq = line[q * stride];
            if (line[q * stride] == kFar)
                continue;
            if (k < 0) {
                k = 0, vertex_[0] = q, boundary_[0] = -INFINITY, boundary_[1] = INFINITY;
                continue;
            }
            double s;
            while (true) {
                const int p = vertex_[k];
                const double fp = line[p * stride];
                s = ((fq + static_cast<double>(q) * q) - (fp + static_cast<double>(p) * p)) / (2.0 * (q - p));
                if (s > boundary_[k])
                    break;
                --k;  // boundary_[0] is -infinity: k stays at least 0
            }
            ++k;
            vertex_[k] = q, boundary_[k] = s, boundary_[k + 1] = INFINITY;
        }
        if (k < 0)
            return;  // nothing outside on this line yet: all stay far
        k = 0;
        for (int q = 0; q < n; ++q) {
            while (boundary_[k + 1] < q)
                ++k;
            const int p = vertex_[k];
            result_[q] = line[p * stride] + static_cast<float>((q - p) * (q - p));
        }
        for (int q = 0; q < n; ++q)
            line[q * stride] = result_[q];
    }

private:
    std::vector<int> vertex_;
    std::vector<double> boundary_;
    std::vector<float> result_;
};
}  // namespace

std::vector<float> DistanceField(const SolidGrid& solid)
{
    const int nu = solid.size[0], nv = solid.size[1], nw = solid.size[2];
    const std::size_t row = nu, plane = row * nv;
    std::vector<float> squared(solid.Count());
    // Along rows: the distance to the nearest outside cell in the row, by a
    // scan each way.
    for (std::size_t start = 0; start < squared.size(); start += row) {
        float* line = &squared[start];
        const std::uint8_t* in = &solid.inside[start];
        float run = kFar;
        for (int i = 0; i < nu; ++i)
            line[i] = run = in[i] ? run + 1 : 0;
        run = kFar;
        for (int i = nu - 1; i >= 0; --i) {
            run = in[i] ? run + 1 : 0;
            if (run < line[i])
                line[i] = run;
        }
        for (int i = 0; i < nu; ++i)
            line[i] *= line[i];
    }
    // Along columns of each plane, then across the planes; a plane's rows
    // are taken together so that memory is read in order.
    Envelope columns(nv), across(nw);
    for (int k = 0; k < nw; ++k)
        for (int i = 0; i < nu; ++i)
            columns.Run(&squared[k * plane + i], row, nv);
    std::vector<float> slab(row * nw);
    for (int j = 0; j < nv; ++j) {
        for (int k = 0; k < nw; ++k)
            for (int i = 0; i < nu; ++i)
                slab[k * row + i] = squared[k * plane + j * row + i];
        for (int i = 0; i < nu; ++i)
            across.Run(&slab[i], row, nw);
        for (int k = 0; k < nw; ++k)
            for (int i = 0; i < nu; ++i)
                squared[k * plane + j * row + i] = slab[k * row + i];
    }
    for (float& value : squared)
        value = std::sqrt(value);
    return squared;
}
