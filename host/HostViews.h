#pragma once

#include <map>
#include <vector>

#include "HostInterfaces.h"
#include "HostMesh.h"
#include "HostObject.h"
#include "ViewCamera.h"


// One DrawMesh call as the views received it, with a copy of what the mesh
// held at that moment.
struct DrawnMesh {
    std::int16_t view = 0;
    IHostMesh* mesh = nullptr;
    Matrix4 world;
    std::uint32_t colour = 0;
    std::int32_t a = 0, b = 0, c = 0;
    std::vector<FeedbackVertex> vertices;
    std::vector<FeedbackFace> faces;
};

// The document's views: a camera per view number (each looking from its view
// type's side), a view matrix per offered view type, the snap setting and
// grid, and what the tool drew.
//
// What the tool drew is kept by one rule: `draws` holds a view's DrawMesh
// calls since its paint began (BeginPaint, which a host calls before it asks
// the tool to paint the view), so it is what the screen shows; and the last
// call whose mesh held something, in any view, stays as the last preview,
// for the picture and the report (the builder empties the mesh at
// button-up, so the paints after it draw nothing).
class HostViews : public HostObject<IHostViews> {
public:
    explicit HostViews(HostContext& context);

    HRESULT STDMETHODCALLTYPE GetSnapEnabled(std::int16_t* enabled) override;
    HRESULT STDMETHODCALLTYPE ScreenToWorld(std::int16_t view, const ScreenPoint* points, std::int32_t count,
                                            Vector3* worldPoints) override;
    HRESULT STDMETHODCALLTYPE GetViewMatrix(std::int16_t view, std::int16_t viewType, Matrix4* matrix) override;
    HRESULT STDMETHODCALLTYPE SnapPoint(std::int16_t view, float* x, float* y, float* z) override;
    HRESULT STDMETHODCALLTYPE DrawMesh(std::int16_t view, IHostMesh* mesh, const Matrix4* world, std::uint32_t colour,
                                       std::int32_t a, std::int32_t b, std::int32_t c) override;

    // The camera of a view number (a default one for views never set up).
    ViewCamera& Camera(std::int16_t view) { return cameras[view]; }

    // A paint of the view begins: what it drew before is no longer shown.
    void BeginPaint(std::int16_t view);
    // The last DrawMesh call whose mesh held vertices, or null.
    const DrawnMesh* LastPreview() const { return m_lastPreview.vertices.empty() ? nullptr : &m_lastPreview; }

    std::map<std::int16_t, ViewCamera> cameras;
    std::map<std::int16_t, Matrix4> viewMatrices;  // by view type; other types are refused and get nothing written
    std::int16_t snapEnabled = 0;
    float gridSize = 1.0f;
    std::vector<DrawnMesh> draws;
    // Every world point written into a caller's memory, in order: one per
    // point converted by ScreenToWorld, and one per point after SnapPoint.
    // The last one after an event is where the caller's point ended up.
    std::vector<Vector3> pointsHandedOut;

private:
    DrawnMesh m_lastPreview;
};
