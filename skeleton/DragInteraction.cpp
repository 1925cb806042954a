// Button-down and drag: cursor positions become the anchor and drag points.

#include "SkeletonTool.h"

void SkeletonTool::ScreenToSnappedWorld(std::int16_t view, std::int32_t x, std::int32_t y, Vector3* point)
{
    const ScreenPoint screen[1] = {{x, y}};
    m_views->ScreenToWorld(view, screen, 1, point);
    if (m_snapToGrid != 0)
        m_views->SnapPoint(view, &point->x, &point->y, &point->z);
}

HRESULT SkeletonTool::OnButtonDown(std::int32_t /*ignored1*/, std::int16_t view, std::int32_t /*ignored2*/,
                                   std::int32_t x, std::int32_t y)
{
    if (!m_views)
        return S_OK;
    // The only place the snap setting is fetched; drags keep using it.
    m_views->GetSnapEnabled(&m_snapToGrid);
    const ScreenPoint screen[1] = {{x, y}};
    m_views->ScreenToWorld(view, screen, 1, &m_anchorPoint);
    // The drag point restarts at the world origin, not at the anchor.
    m_dragPoint.Set(0.0f, 0.0f, 0.0f);
    if (m_snapToGrid != 0)
        m_views->SnapPoint(view, &m_anchorPoint.x, &m_anchorPoint.y, &m_anchorPoint.z);
    BuildPreviewDisc();
    return S_OK;
}

HRESULT SkeletonTool::OnDrag(std::int32_t /*ignored1*/, std::int16_t view, std::int32_t /*ignored2*/, std::int32_t x,
                             std::int32_t y)
{
    if (!m_views)
        return S_OK;
    Vector3 point;
    ScreenToSnappedWorld(view, x, y, &point);
    m_dragPoint = point;
    return S_OK;
}
