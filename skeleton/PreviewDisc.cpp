// The preview disc: built once per button-down in the host's preview mesh,
// drawn at every paint scaled to the drag box, turned to the view and moved to
// the box centre.

#include "DragBox.h"
#include "FeedbackRecords.h"
#include "SkeletonTool.h"
#include "ViewOrientation.h"

namespace {
constexpr std::uint32_t kPreviewColour = 0xFFFF0000u;
}  // namespace

void SkeletonTool::BuildPreviewDisc()
{
    if (!m_feedbackMesh)
        return;
    // The property keeps the count in range already; the build holds to it too,
    // whatever the field holds.
    const std::int32_t n = LimitSides(m_numSides);
    const bool twoSided = m_useCorvalishNames != 0;

    // One record of each kind, zero-filled once and reused; the host copies
    // what it needs during each call. The returned indices are never read:
    // the host numbers vertices 0, 1, 2, ... after Clear.
    FeedbackVertex vertex{};
    FeedbackFace face{};
    std::int32_t unusedIndex = 0;

    m_feedbackMesh->Clear();
    m_feedbackMesh->AddVertex(&vertex, &unusedIndex);  // vertex 0: the centre

    // The ring is computed once per number of sides (DiscRing).
    const DiscRing::Point* ring = m_ring.For(n);
    for (std::int32_t k = 0; k < n; ++k) {
        vertex.position.x = ring[k].x;
        vertex.position.y = ring[k].y;
        m_feedbackMesh->AddVertex(&vertex, &unusedIndex);
    }

    // Forward faces wind counter-clockwise seen from +z; a two-sided disc
    // follows each with its reverse. The last face closes the fan.
    auto addFace = [&](std::int32_t b, std::int32_t c) {
        face.corners[0] = 0;
        face.corners[1] = static_cast<std::uint16_t>(b);
        face.corners[2] = static_cast<std::uint16_t>(c);
        m_feedbackMesh->AddFace(&face, &unusedIndex);
    };
    for (std::int32_t i = 1; i < n; ++i) {
        addFace(i, i + 1);
        if (twoSided)
            addFace(i + 1, i);
    }
    addFace(n, 1);
    if (twoSided)
        addFace(1, n);
}

HRESULT SkeletonTool::OnPaint(std::int16_t view, std::int16_t viewType)
{
    if (!m_views || !m_feedbackMesh)
        return S_OK;
    const Matrix4 orientation = ViewOrientation(m_views.Get(), view, viewType, m_fixedOrientation);
    const DragBox box = DragBox::Between(m_anchorPoint, m_dragPoint);
    // Scale first, then orient, then move to the centre.
    Matrix4 world = Matrix4::Scale(box.extents);
    world.MultiplyBy(orientation);
    world.MultiplyBy(Matrix4::Translation(box.centre));
    m_views->DrawMesh(view, m_feedbackMesh.Get(), &world, kPreviewColour, 0, 1, 0);
    return S_OK;
}
