#include "MeshLayer.h"

#include <cstdint>
#include <vector>

#include "TriangleFill.h"

namespace {
// Stands for the pixels no triangle covers; no fill or outline is this colour.
constexpr COLORREF kUncovered = RGB(0xFF, 0x00, 0xFF);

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

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top, as the grid's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap)
        return;
    std::uint32_t* pixels = static_cast<std::uint32_t*>(bits);
    const std::uint32_t fill = Pixel(kMeshFill), outline = Pixel(kMeshOutline), uncovered = Pixel(kUncovered);
    auto at = [&](int column, int row) {
        return column >= 0 && row >= 0 && column < width && row < height &&
               covered[static_cast<std::size_t>(row) * width + column];
    };
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            std::uint32_t& pixel = pixels[static_cast<std::size_t>(row) * width + column];
            if (!at(column, row))
                pixel = uncovered;
            else if (!at(column - 1, row) || !at(column + 1, row) || !at(column, row - 1) || !at(column, row + 1))
                pixel = outline;
            else
                pixel = fill;
        }
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(source, bitmap);
    TransparentBlt(dc, area.left, area.top, width, height, source, 0, 0, width, height, kUncovered);
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(bitmap);
}
