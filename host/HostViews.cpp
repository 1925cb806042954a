/*
 * Answers a tool's view queries from state held in the views object. Per-view cameras turn pixels
 * into world points, the matrices stored at construction for the offered view types answer
 * GetViewMatrix, and SnapPoint rounds to the grid. Every call is journaled first and then faulted
 * as planned. Successful conversions and snaps are appended to pointsHandedOut. DrawMesh copies
 * the mesh's contents, so later edits to the mesh leave the record as it was. BeginPaint drops one
 * view's draws but keeps the last preview that had vertices.
 */
#include "HostViews.h"

#include "ViewTypes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
float SnapToGrid(float value, float grid)
{
    // A zero, negative or NaN grid, or an infinite or NaN value, returns the value unchanged.
    if (!(grid > 0.0f) || !std::isfinite(value))
        return value;
    // The division and rounding happen in double: 1.3 on a 0.5 grid gives 2.6, which rounds to 3
    // and comes back as 1.5. Exact halves follow the current rounding mode, by default to even, so
    // 2.5 on grid 1 gives 2.
    return static_cast<float>(std::nearbyint(static_cast<double>(value) / grid) * grid);
}
}  // namespace

HostViews::HostViews(HostContext& context) : HostObject(context, "views")
{
    // Each offered view type stores its matrix once, keyed by its number; any other type has no
    // entry and GetViewMatrix refuses it.
    for (const ViewType& type : OfferedViewTypes())
        viewMatrices[type.number] = ViewMatrixOf(type);
}

HRESULT HostViews::GetSnapEnabled(std::int16_t* enabled)
{
    Record("GetSnapEnabled");
    const Fault* fault = FaultFor("GetSnapEnabled");
    if (!enabled)
        return E_POINTER;
    if (WritesOutputs(fault))
        *enabled = snapEnabled;
    return ResultOf(fault);
}

HRESULT HostViews::ScreenToWorld(std::int16_t view, const ScreenPoint* points, std::int32_t count,
                                 Vector3* worldPoints)
{
    std::string args = "view=" + std::to_string(view) + " count=" + std::to_string(count);
    // At most 16 points are written into the journal line to keep it short, but all count points
    // are converted below.
    for (std::int32_t i = 0; points && i < count && i < 16; ++i)
        args += " (" + std::to_string(points[i].x) + "," + std::to_string(points[i].y) + ")";
    Record("ScreenToWorld", args);
    const Fault* fault = FaultFor("ScreenToWorld");
    if (!points || !worldPoints)
        return E_POINTER;
    if (!WritesOutputs(fault))
        return ResultOf(fault);
    // Camera() uses the map's operator[], so an unknown view number creates and keeps a default
    // camera.
    const ViewCamera& camera = Camera(view);
    // worldPoints must have room for count entries; a zero or negative count converts nothing and
    // returns the fault's result.
    for (std::int32_t i = 0; i < count; ++i) {
        worldPoints[i] = camera.PixelToWorld(points[i].x, points[i].y);
        pointsHandedOut.push_back(worldPoints[i]);
    }
    return ResultOf(fault);
}

HRESULT HostViews::GetViewMatrix(std::int16_t view, std::int16_t viewType, Matrix4* matrix)
{
    Record("GetViewMatrix", "view=" + std::to_string(view) + " type=" + std::to_string(viewType));
    const Fault* fault = FaultFor("GetViewMatrix");
    if (!matrix)
        return E_POINTER;
    auto known = viewMatrices.find(viewType);
    // An unknown view type gives E_INVALIDARG whatever fault was planned, though that fault is
    // still noted in the journal.
    if (known == viewMatrices.end())
        return E_INVALIDARG;
    if (WritesOutputs(fault))
        *matrix = known->second;
    return ResultOf(fault);
}

HRESULT HostViews::SnapPoint(std::int16_t view, float* x, float* y, float* z)
{
    Record("SnapPoint", "view=" + std::to_string(view));
    const Fault* fault = FaultFor("SnapPoint");
    if (!x || !y || !z)
        return E_POINTER;
    // A write-nothing fault leaves the caller's point as it was and adds nothing to
    // pointsHandedOut.
    if (WritesOutputs(fault)) {
        *x = SnapToGrid(*x, gridSize);
        *y = SnapToGrid(*y, gridSize);
        *z = SnapToGrid(*z, gridSize);
        pointsHandedOut.push_back(Vector3(*x, *y, *z));
    }
    return ResultOf(fault);
}

HRESULT HostViews::DrawMesh(std::int16_t view, IHostMesh* mesh, const Matrix4* world, std::uint32_t colour,
                            std::int32_t a, std::int32_t b, std::int32_t c)
{
    char tail[64];
    std::snprintf(tail, sizeof(tail), " colour=%08X %d %d %d", static_cast<unsigned>(colour), static_cast<int>(a),
                  static_cast<int>(b), static_cast<int>(c));
    // A mesh from anywhere else is journaled as "(other)" and its draw is recorded with no
    // vertices or faces.
    const HostMesh* hostMesh = dynamic_cast<HostMesh*>(mesh);
    JournalCall call =
        Call("DrawMesh").Text(" view=" + std::to_string(view) + " mesh=" + (hostMesh ? hostMesh->Name() : "(other)") +
                              " world=");
    Record((world ? call.Matrix(*world) : call.Text("(null)")).Text(tail));
    const Fault* fault = FaultFor("DrawMesh");
    if (!mesh || !world)
        return E_POINTER;
    if (WritesOutputs(fault)) {
        DrawnMesh drawn;
        drawn.view = view;
        drawn.mesh = mesh;
        drawn.world = *world;
        drawn.colour = colour;
        drawn.a = a;
        drawn.b = b;
        drawn.c = c;
        if (hostMesh) {
            drawn.vertices = hostMesh->vertices;
            drawn.faces = hostMesh->faces;
        }
        // Only a draw that has vertices replaces the last preview, so drawing an emptied mesh
        // leaves the earlier preview in place.
        if (!drawn.vertices.empty())
            m_lastPreview = drawn;
        draws.push_back(std::move(drawn));
    }
    return ResultOf(fault);
}

void HostViews::BeginPaint(std::int16_t view)
{
    // Erase-remove keeps the other views' draws in their original order.
    draws.erase(std::remove_if(draws.begin(), draws.end(), [view](const DrawnMesh& draw) { return draw.view == view; }),
                draws.end());
}
