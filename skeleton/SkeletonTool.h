#pragma once

#include <windows.h>

#include <cstdint>

#include "DiscRing.h"
#include "HostInterfaces.h"
#include "OwningRef.h"
#include "Vector3.h"
#include "ViewOrientation.h"

// The interactive state of the skeleton tool and its event handlers: attach
// and detach, button-down, drag, button-up (which builds the skeleton) and
// paint (which draws the preview disc). The COM tool object holds one of these
// and routes its host-facing methods here unchanged.
//
// Every handler returns S_OK on every path. Events that arrive while the tool
// lacks what they need (not attached, or the host gave no preview mesh) do
// nothing that needs the missing object.
class SkeletonTool {
public:
    static constexpr std::int32_t kMinSides = 1;
    static constexpr std::int32_t kMaxSides = DiscRing::kMaxSides;
    static constexpr std::int32_t kDefaultSides = 32;

    // A number of disc segments held to kMinSides-kMaxSides, so that every
    // vertex index fits its 16-bit field.
    static std::int32_t LimitSides(std::int32_t sides)
    {
        return sides > kMaxSides ? kMaxSides : sides < kMinSides ? kMinSides : sides;
    }

    HRESULT Attach(IHostDocument* document, IHostViews* views);
    HRESULT Detach();

    HRESULT OnButtonDown(std::int32_t ignored1, std::int16_t view, std::int32_t ignored2, std::int32_t x, std::int32_t y);
    HRESULT OnDrag(std::int32_t ignored1, std::int16_t view, std::int32_t ignored2, std::int32_t x, std::int32_t y);
    HRESULT OnButtonUp(std::int32_t ignored, std::int16_t view, std::int16_t viewType);
    HRESULT OnPaint(std::int16_t view, std::int16_t viewType);

    // The lowest bone id from 1 to 253 that the document's skeleton reports
    // as free; 0 when none is.
    std::int32_t FindFreeBoneId();

    // Rebuilds the preview disc (a triangle fan of diameter 1 in the plane
    // z = 0) in the preview mesh.
    void BuildPreviewDisc();

    // The two properties: the number of disc segments (held to
    // kMinSides-kMaxSides) and the two-sided flag (stored as passed; readers
    // test it for non-zero). Both take effect at the next button-down.
    std::int32_t NumSides() const { return m_numSides; }
    void SetNumSides(std::int32_t sides) { m_numSides = LimitSides(sides); }
    VARIANT_BOOL Corvalish() const { return m_useCorvalishNames; }
    void SetCorvalish(VARIANT_BOOL twoSided) { m_useCorvalishNames = twoSided; }

    // The corners of the drag box in world space: the button-down point and
    // the latest drag point.
    const Vector3& AnchorPoint() const { return m_anchorPoint; }
    const Vector3& DragPoint() const { return m_dragPoint; }
    // Places the drag box directly, as a button-down and a drag would leave
    // it, for a paint or a button-up of the caller's choosing.
    void SetDragBox(const Vector3& anchor, const Vector3& drag)
    {
        m_anchorPoint = anchor;
        m_dragPoint = drag;
    }
    // The host's snap setting as fetched at the last button-down.
    std::int16_t SnapToGrid() const { return m_snapToGrid; }

private:
    // Converts a cursor position to a world point through the host, snapping it
    // in place when the snap setting fetched at the last button-down is on.
    void ScreenToSnappedWorld(std::int16_t view, std::int32_t x, std::int32_t y, Vector3* point);

    // Fields, in the tool object's declaration order.
    OwningRef<IHostViews> m_views;
    OwningRef<IHostDocument> m_document;
    Vector3 m_dragPoint;
    Vector3 m_anchorPoint;
    OwningRef<IHostMesh> m_feedbackMesh;
    std::int32_t m_numSides = kDefaultSides;
    std::int16_t m_snapToGrid = 0;
    VARIANT_BOOL m_useCorvalishNames = VARIANT_TRUE;

    // Computed once, so that events cost only their host calls: the ring of
    // the last disc built, and the fixed view type's orientation.
    DiscRing m_ring;
    const Matrix4 m_fixedOrientation = FixedViewOrientation();
};
