// Attach and detach: the host document, its views and the preview mesh.

#include "SkeletonTool.h"

HRESULT SkeletonTool::Attach(IHostDocument* document, IHostViews* views)
{
    if (!document || !views)
        return E_POINTER;
    m_document.Assign(document);
    m_views.Assign(views);
    // The host writes its reference straight into the field; a mesh held from
    // an earlier Attach is released first.
    m_document->GetFeedbackMesh(m_feedbackMesh.Put());
    return S_OK;
}

HRESULT SkeletonTool::Detach()
{
    m_document.Reset();
    m_views.Reset();
    m_feedbackMesh.Reset();
    return S_OK;
}
