#include "MeshLayer.h"

#include <cstdint>
#include <vector>

#include "TriangleFill.h"

namespace {
// A GDI colour as a 32-bit DIB pixel (blue in the lowest byte).
std::uint32_t Pixel(COLORREF colour)
{
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}
}  // namespace

void DrawMeshes(HDC dc, const RECT& area, const ViewCamera& camera, const TriangleMesh& mesh)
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
    std::vector<std::uint8_t> covered(static_cast<std::size_t>(width) * height, 0);
    FillTriangles(x, y, mesh.triangles, width, height, 1, covered);

    // What the view shows so far, as pixels: the silhouette goes over it
    // where a triangle covers a pixel, and nothing else changes.
    HBITMAP target = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top, as the grid's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    if (!target || GetDIBits(dc, target, 0, height, pixels.data(), &info, DIB_RGB_COLORS) != height)
        return;
    const std::uint32_t fill = Pixel(kMeshFill), outline = Pixel(kMeshOutline);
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
            out[column] = inside ? fill : outline;
        }
    }
    SetDIBitsToDevice(dc, area.left, area.top, width, height, 0, 0, 0, height, pixels.data(), &info, DIB_RGB_COLORS);
}