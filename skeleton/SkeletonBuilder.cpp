// Button-up: creates the 21-bone skeleton in the drag box, inside the host's
// edit and change bracket, then empties the preview mesh.

#include "BoneTemplate.h"
#include "DragBox.h"
#include "SkeletonTool.h"
#include "ViewOrientation.h"

namespace {
const wchar_t kCreateSkeletonLabel[] = L"Create Skeleton";
constexpr std::int32_t kEditKind = 7;
constexpr std::int32_t kEndChangeFlag = 1;
constexpr std::int32_t kAbdomenStyle = 4;
constexpr std::int32_t kHighestBoneId = 253;
}  // namespace

std::int32_t SkeletonTool::FindFreeBoneId()
{
    // Each search takes a skeleton reference of its own and starts at 1 again,
    // so it sees every bone created before it. No skeleton: nothing is free.
    OwningRef<IHostSkeleton> skeleton;
    if (!m_document)
        return 0;
    m_document->GetSkeleton(skeleton.Put());
    if (!skeleton)
        return 0;
    for (std::int32_t id = 1; id <= kHighestBoneId; ++id) {
        // A flag the host leaves unwritten counts as in use.
        std::int32_t used = 1;
        skeleton->IsBoneIdUsed(static_cast<std::uint8_t>(id), &used);
        if (used == 0)
            return id;
    }
    return 0;
}

HRESULT SkeletonTool::OnButtonUp(std::int32_t /*ignored*/, std::int16_t view, std::int16_t viewType)
{
    if (!m_document)
        return S_OK;

    OwningRef<IHostEditContext> editContext;
    // Only S_OK with a context in hand lets the build run.
    if (m_document->GetEditContext(editContext.Put()) != S_OK || !editContext)
        return S_OK;
    editContext->BeginEdit(kEditKind, kCreateSkeletonLabel);

    Matrix4 rootMatrix = ViewOrientation(m_views.Get(), view, viewType, m_fixedOrientation);
    const DragBox box = DragBox::Between(m_anchorPoint, m_dragPoint);
    const float width = box.extents.x;
    const float height = box.extents.y;

    OwningRef<IHostSkeleton> skeleton;
    m_document->GetSkeleton(skeleton.Put());
    m_document->BeginChange(kCreateSkeletonLabel);

    // Bone pointers are the host's, borrowed as parents and never released.
    // A bone the host did not hand back leaves its descendants out.
    IHostBone* bones[kBoneCount] = {};
    const BoneTemplateRow& root = kBoneTemplate[0];
    rootMatrix.SetTranslation(box.centre.Add(ScaledOffset(root.xFactor, root.yFactor, 0.0f, width, height)));
    if (skeleton) {
        const std::int32_t id = FindFreeBoneId();
        skeleton->CreateRootBone(root.name, id, &rootMatrix, &bones[0]);
    }

    Matrix4 childMatrix;
    for (int row = 1; row < kBoneCount; ++row) {
        const BoneTemplateRow& bone = kBoneTemplate[row];
        IHostBone* parent = bones[bone.parent];
        if (!parent)
            continue;
        childMatrix.SetTranslation(ScaledOffset(bone.xFactor, bone.yFactor, 0.0f, width, height));
        const std::int32_t id = FindFreeBoneId();
        parent->AddChildBone(bone.name, id, &childMatrix, &bones[row]);
        if (bone.styled && bones[row])
            bones[row]->SetBoneStyle(kAbdomenStyle);
    }

    m_document->EndChange(kEndChangeFlag);
    if (m_feedbackMesh)
        m_feedbackMesh->Clear();

    // The skeleton goes before the edit context.
    skeleton.Reset();
    editContext.Reset();
    return S_OK;
}
