#include "MeshLayer.h"

#include <cmath>
#include <cstdint>

#include "TriangleFill.h"

namespace {
// A GDI colour as a 32-bit DIB pixel (blue in the lowest byte).
std::uint32_t Pixel(COLORREF colour)
{
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The ramp's colours, evenly spaced from weight 0 to weight 1.
constexpr COLORREF kRamp[] = {kWeightCold, RGB(110, 200, 225), RGB(130, 210, 100), RGB(245, 205, 60), kWeightHot};
constexpr int kRampSteps = sizeof(kRamp) / sizeof(kRamp[0]) - 1;

// A triangle's level on the ramp: 0 to kWeightLevels - 1.
int LevelOf(const std::vector<float>& weights, const std::uint32_t* corners)
{
    const double mean = (static_cast<double>(weights[corners[0]]) + weights[corners[1]] + weights[corners[2]]) / 3;
    const double clamped = mean > 0 ? (mean < 1 ? mean : 1.0) : 0.0;  // NaN reads as 0
    return static_cast<int>(std::lround(clamped * (kWeightLevels - 1)));
}
}  // namespace

COLORREF WeightColour(double weight)
{
    const double clamped = weight > 0 ? (weight < 1 ? weight : 1.0) : 0.0;
    const double at = clamped * kRampSteps;
    const int step = at >= kRampSteps ? kRampSteps - 1 : static_cast<int>(at);
    const double t = at - step;
    const auto mix = [t](int a, int b) { return static_cast<BYTE>(std::lround(a + (b - a) * t)); };
    const COLORREF a = kRamp[step], b = kRamp[step + 1];
    return RGB(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)), mix(GetBValue(a), GetBValue(b)));
}

void DrawMeshes(HDC dc, const RECT& area, const ViewCamera& camera, const TriangleMesh& mesh,
                const std::vector<float>* weights)
{
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (mesh.triangles.empty() || width <= 0 || height <= 0)
        return;
    // Pixel (i, j) is the grid's cell (i, j): its centre at i + 0.5.
    std::vector<double> x(mesh.vertices.size()), y(mesh.vertices.size());
    for (std::size_t v = 0; v < mesh.vertices.size(); ++v) {
        camera.WorldToPixel(mesh.vertices[v], x[v], y[v]);
        x[v] += 0.5 - area.left;
        y[v] += 0.5 - area.top;
    }
    // A covered cell holds its colour's number in `colours`; 0 is uncovered.
    std::vector<std::uint8_t> covered(static_cast<std::size_t>(width) * height, 0);
    std::vector<std::uint32_t> colours = {0, Pixel(kMeshFill)};
    if (weights && weights->size() == mesh.vertices.size()) {
        // The triangles by level (counted first, so that each level's list
        // is allocated once), filled from the coldest up.
        std::vector<std::uint8_t> levelOf(mesh.triangles.size() / 3);
        std::vector<std::size_t> counts(kWeightLevels, 0);
        for (std::size_t t = 0; t < levelOf.size(); ++t)
            ++counts[levelOf[t] = static_cast<std::uint8_t>(LevelOf(*weights, &mesh.triangles[3 * t]))];
        std::vector<std::vector<std::uint32_t>> levels(kWeightLevels);
        for (int level = 0; level < kWeightLevels; ++level)
            levels[level].reserve(3 * counts[level]);
        for (std::size_t t = 0; t < levelOf.size(); ++t)
            levels[levelOf[t]].insert(levels[levelOf[t]].end(), &mesh.triangles[3 * t], &mesh.triangles[3 * t] + 3);
        colours.resize(1);
        for (int level = 0; level < kWeightLevels; ++level) {
            colours.push_back(Pixel(WeightColour(static_cast<double>(level) / (kWeightLevels - 1))));
            FillTriangles(x, y, levels[level], width, height, static_cast<std::uint8_t>(level + 1), covered);
        }
    } else {
        FillTriangles(x, y, mesh.triangles, width, height, 1, covered);
    }

    // What the view shows so far, copied into a bitmap of the layer's own
    // (the platform reads no bitmap while it is selected into a device
    // context): the silhouette goes over it where a triangle covers a
    // pixel, nothing else changes, and it is copied back.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top, as the grid's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const HBITMAP layer = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HDC layerDc = layer ? CreateCompatibleDC(dc) : nullptr;
    if (!layerDc) {
        if (layer)
            DeleteObject(layer);
        return;
    }
    const HGDIOBJ before = SelectObject(layerDc, layer);
    BitBlt(layerDc, 0, 0, width, height, dc, area.left, area.top, SRCCOPY);
    GdiFlush();
    std::uint32_t* pixels = static_cast<std::uint32_t*>(bits);
    const std::uint32_t outline = Pixel(kMeshOutline);
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* here = &covered[static_cast<std::size_t>(row) * width];
        const std::uint8_t* above = row > 0 ? here - width : nullptr;
        const std::uint8_t* below = row + 1 < height ? here + width : nullptr;
        std::uint32_t* out = &pixels[static_cast<std::size_t>(row) * width];
        for (int column = 0; column < width; ++column) {
            if (!here[column])
                continue;
            const bool inside = column > 0 && column + 1 < width && here[column - 1] && here[column + 1] && above &&
                                above[column] && below && below[column];
            out[column] = inside ? colours[here[column]] : outline;
        }
    }
    BitBlt(dc, area.left, area.top, width, height, layerDc, 0, 0, SRCCOPY);
    SelectObject(layerDc, before);
    DeleteDC(layerDc);
    DeleteObject(layer);
}
