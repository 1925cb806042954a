/*
 * Builds the document's bone tree. The skeleton owns every bone through a unique_ptr, in creation
 * order. Root bones come from the skeleton and child bones from a bone, and both calls are
 * journaled first and then go through HandOutNewBone. That function applies the planned fault and
 * lends the caller a raw pointer without adding a reference. World transforms are worked out on
 * demand by walking parent pointers. Detaching and reattaching move bone ownership out of the
 * skeleton and back for the undo history.
 */
#include "HostSkeleton.h"

#include <iterator>

namespace {
// A bone's matrix argument: its floats, or "(null)".
JournalCall& WithMatrix(JournalCall& call, const Matrix4* matrix)
{
    return matrix ? call.Matrix(*matrix) : call.Text("(null)");
}
}  // namespace

// The journal name gets a "bone:" prefix, so a bone named hip is journaled and faulted as
// "bone:hip.SetBoneStyle".
HostBone::HostBone(HostContext& context, HostSkeleton& skeleton, std::string name, std::int32_t id_,
                   const Matrix4& local_, HostBone* parent_)
    : HostObject(context, "bone:" + name), boneName(name), id(id_), local(local_), parent(parent_), m_skeleton(skeleton)
{
}

HRESULT HostBone::SetBoneStyle(std::int32_t newStyle)
{
    Record("SetBoneStyle", std::to_string(newStyle));
    const Fault* fault = FaultFor("SetBoneStyle");
    if (WritesOutputs(fault))
        style = newStyle;
    return ResultOf(fault);
}

HRESULT HostBone::AddChildBone(const wchar_t* name, std::int32_t newId, const Matrix4* matrix, IHostBone** bone)
{
    Record(WithMatrix(Call("AddChildBone").Text(" " + Quoted(name) + " " + std::to_string(newId) + " "), matrix));
    // The fault is looked up under this bone's own name, so an AddChildBone fault is planned per
    // parent bone.
    return m_skeleton.HandOutNewBone(FaultFor("AddChildBone"), name, newId, matrix, this, bone);
}

Matrix4 HostBone::World() const
{
    Matrix4 world = local;
    // Recurses up the chain: for hip under root, world = hip.local × root.local, with the local
    // matrix applied first.
    if (parent)
        world.MultiplyBy(parent->World());
    return world;
}

Vector3 HostBone::Joint() const
{
    const Matrix4 world = World();
    // In this row-vector layout, elements 12 to 14 hold the translation, so they give the world
    // position of the bone's origin.
    return Vector3(world.m[12], world.m[13], world.m[14]);
}

HRESULT HostSkeleton::IsBoneIdUsed(std::uint8_t id, std::int32_t* used)
{
    Record("IsBoneIdUsed", std::to_string(id));
    const Fault* fault = FaultFor("IsBoneIdUsed");
    // The fault lookup comes before the pointer check, so a refused call still shows its planned
    // fault in the journal.
    if (!used)
        return E_POINTER;
    if (!WritesOutputs(fault))
        return ResultOf(fault);
    // An id counts as used if it is in takenIds or held by any bone; with neither, the answer is
    // 0.
    bool taken = takenIds.count(id) != 0;
    for (const auto& bone : m_bones)
        taken = taken || bone->id == id;
    *used = taken ? 1 : 0;
    return ResultOf(fault);
}

HRESULT HostSkeleton::CreateRootBone(const wchar_t* name, std::int32_t id, const Matrix4* matrix, IHostBone** bone)
{
    Record(WithMatrix(Call("CreateRootBone").Text(" " + Quoted(name) + " " + std::to_string(id) + " "), matrix));
    return HandOutNewBone(FaultFor("CreateRootBone"), name, id, matrix, nullptr, bone);
}

HRESULT HostSkeleton::HandOutNewBone(const Fault* fault, const wchar_t* name, std::int32_t id, const Matrix4* matrix,
                                     HostBone* parent, IHostBone** bone)
{
    // Checks run in a fixed order: a null out-pointer is refused first, then a hand-back-null
    // fault writes null, then a write-nothing fault leaves *bone untouched, and only after that
    // are a null name or matrix refused.
    if (!bone)
        return E_POINTER;
    if (HandsBackNull(fault)) {
        *bone = nullptr;
        return ResultOf(fault);
    }
    if (!WritesOutputs(fault))
        return ResultOf(fault);
    if (!name || !matrix)
        return E_POINTER;
    // The bone is the skeleton's; the caller borrows it (no reference added).
    *bone = AddBone(Narrow(name), id, *matrix, parent);
    return ResultOf(fault);
}

HostBone* HostSkeleton::AddBone(const std::string& name, std::int32_t id, const Matrix4& local, HostBone* parent)
{
    // Growing m_bones moves only the unique_ptrs, so bone pointers already lent out keep pointing
    // at the same bones.
    m_bones.push_back(std::make_unique<HostBone>(Context(), *this, name, id, local, parent));
    return m_bones.back().get();
}

std::vector<std::unique_ptr<HostBone>> HostSkeleton::DetachBonesFrom(size_t first)
{
    std::vector<std::unique_ptr<HostBone>> taken;
    // A start at or past the end detaches nothing: first 3 of 3 bones returns an empty vector.
    if (first >= m_bones.size())
        return taken;
    taken.assign(std::make_move_iterator(m_bones.begin() + static_cast<std::ptrdiff_t>(first)),
                 std::make_move_iterator(m_bones.end()));
    // The moved-from slots now hold null pointers, so they must be erased rather than left in the
    // vector.
    m_bones.erase(m_bones.begin() + static_cast<std::ptrdiff_t>(first), m_bones.end());
    return taken;
}

void HostSkeleton::ReattachBones(std::vector<std::unique_ptr<HostBone>> bones)
{
    // Bones are appended in the order given, so reattaching a detached batch unchanged puts them
    // back at their old indices.
    for (auto& bone : bones)
        m_bones.push_back(std::move(bone));
}

const HostBone* HostSkeleton::Find(const std::string& name) const
{
    // Names need not be unique, so the first match in creation order wins.
    for (const auto& bone : m_bones)
        if (bone->boneName == name)
            return bone.get();
    return nullptr;
}

std::vector<const HostBone*> HostSkeleton::ChildrenOf(const HostBone* parent) const
{
    std::vector<const HostBone*> children;
    // A null parent gives the root bones.
    for (const auto& bone : m_bones)
        if (bone->parent == parent)
            children.push_back(bone.get());
    return children;
}
