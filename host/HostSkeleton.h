#pragma once

#include <memory>
#include <set>
#include <vector>

#include "HostInterfaces.h"
#include "HostObject.h"

class HostSkeleton;

// One bone of the document's skeleton: an id (0-255), a name, a parent, a
// local matrix (relative to the parent) and a display style.
class HostBone : public HostObject<IHostBone> {
public:
    HostBone(HostContext& context, HostSkeleton& skeleton, std::string name, std::int32_t id, const Matrix4& local,
             HostBone* parent);

    HRESULT STDMETHODCALLTYPE SetBoneStyle(std::int32_t style) override;
    HRESULT STDMETHODCALLTYPE AddChildBone(const wchar_t* name, std::int32_t id, const Matrix4* matrix,
                                           IHostBone** bone) override;

    std::string boneName;
    std::int32_t id;
    Matrix4 local;
    HostBone* parent;
    std::int32_t style = 0;

    // The bone's transform in world space: its local matrix, then its
    // parent's world transform (row-vector convention).
    Matrix4 World() const;
    // The bone's joint: where its world transform puts its origin.
    Vector3 Joint() const;

private:
    HostSkeleton& m_skeleton;
};

// The document's skeleton: its bones in creation order, plus ids that count as
// taken without a bone (for tests that need a crowded skeleton).
class HostSkeleton : public HostObject<IHostSkeleton> {
public:
    HostSkeleton(HostContext& context, std::string name) : HostObject(context, std::move(name)) {}

    HRESULT STDMETHODCALLTYPE IsBoneIdUsed(std::uint8_t id, std::int32_t* used) override;
    HRESULT STDMETHODCALLTYPE CreateRootBone(const wchar_t* name, std::int32_t id, const Matrix4* matrix,
                                             IHostBone** bone) override;

    // The common work of CreateRootBone and AddChildBone once journaled:
    // honours the method's fault, then creates the bone and lends it out.
    HRESULT HandOutNewBone(const Fault* fault, const wchar_t* name, std::int32_t id, const Matrix4* matrix,
                           HostBone* parent, IHostBone** bone);

    // Creates a bone (root when parent is null) and journals nothing.
    HostBone* AddBone(const std::string& name, std::int32_t id, const Matrix4& local, HostBone* parent);

    const std::vector<std::unique_ptr<HostBone>>& Bones() const { return m_bones; }
    // For undo: takes the bones from index `first` on out of the skeleton, and
    // puts bones taken out that way back at its end.
    std::vector<std::unique_ptr<HostBone>> DetachBonesFrom(size_t first);
    void ReattachBones(std::vector<std::unique_ptr<HostBone>> bones);
    const HostBone* Find(const std::string& name) const;
    std::vector<const HostBone*> ChildrenOf(const HostBone* parent) const;

    std::set<std::int32_t> takenIds;

private:
    std::vector<std::unique_ptr<HostBone>> m_bones;
};
