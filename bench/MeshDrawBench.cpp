// How long the window takes to repaint a view of a character of about
// 100,000 triangles: the whole view (grid, axes, the meshes' silhouette,
// a fitted-size skeleton) and the meshes' layer alone, plain and coloured by
// weights, drawn into a memory bitmap of the window view's size. Goal: a
// repaint in at most 30 ms.
//
//   build-support/wine64-run build/x86_64/wine-prefix build/x86_64/bin/mesh_draw_bench.exe

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "MeshLayer.h"
#include "TestCharacters.h"
#include "ViewDrawing.h"
#include "ViewSetup.h"

namespace {
constexpr int kViewPixels = 800;
constexpr int kRounds = 25;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename Paint>
void Measure(const char* what, Paint paint)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        paint();
        QueryPerformanceCounter(&end);
        times.push_back(Milliseconds(start, end));
    }
    std::sort(times.begin(), times.end());
    std::printf("%-40s median %6.2f ms, fastest %6.2f ms, slowest %6.2f ms (%d rounds)\n", what, times[kRounds / 2],
                times.front(), times.back(), kRounds);
}
}  // namespace

int main()
{
    // The average test character, in finer voxels: about 100,000 triangles.
    Proportions proportions{"average", 1.75, 1.0, 1.0, false};
    proportions.voxelsTall = 235;
    const TestCharacter character = MakeCharacter(proportions);
    TriangleMesh mesh;
    for (std::size_t i = 0; i < character.positions.size(); i += 3)
        mesh.vertices.emplace_back(character.positions[i], character.positions[i + 1], character.positions[i + 2]);
    mesh.triangles = character.indices;
    std::printf("character: %zu triangles, %zu vertices; view %d x %d pixels\n", mesh.TriangleCount(),
                mesh.vertices.size(), kViewPixels, kViewPixels);

    SubstituteHost host;
    // The character fills the view's height, as after Home.
    const double pixelsPerUnit = kViewPixels * 0.9 / proportions.height;
    SetUpView(host.views, 0, 0, ViewFrame{kViewPixels, kViewPixels, pixelsPerUnit, 0.0, pixelsPerUnit * 0.85});
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, kViewPixels, kViewPixels);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT area{0, 0, kViewPixels, kViewPixels};
    ViewDrawingOptions options;
    options.meshes = &mesh;
    Measure("the whole view", [&] { DrawView(dc, area, host, options); });
    Measure("the meshes' layer alone", [&] { DrawMeshes(dc, area, host.views.Camera(0), mesh); });
    // Weights shown: every level of the ramp in use (the height as the weight).
    std::vector<float> weights;
    for (const Vector3& v : mesh.vertices)
        weights.push_back(static_cast<float>(v.y / proportions.height));
    Measure("the meshes' layer coloured by weights",
            [&] { DrawMeshes(dc, area, host.views.Camera(0), mesh, &weights); });
    ViewDrawingOptions without = options;
    without.meshes = nullptr;
    Measure("the view without the meshes", [&] { DrawView(dc, area, host, without); });
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return 0;
}
