#include "DocumentReader.h"

#include <algorithm>

#include "Text.h"

const MeshBinding* Document::BindingOf(std::size_t node) const
{
    for (const MeshBinding& binding : bindings)
        if (binding.node == node)
            return &binding;
    return nullptr;
}

bool Document::Holds(const HostBone* bone) const
{
    for (const FileBone& kept : bones)
        if (kept.bone == bone)
            return true;
    return false;
}

std::size_t Document::TriangleCount() const
{
    std::size_t triangles = 0;
    for (const MeshPart& part : meshes)
        triangles += part.TriangleCount();
    return triangles;
}

TriangleMesh Document::Triangles() const
{
    TriangleMesh mesh;
    for (const MeshPart& part : meshes) {
        const std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), part.positions.begin(), part.positions.end());
        for (std::uint32_t index : part.triangles)
            mesh.triangles.push_back(first + index);
    }
    return mesh;
}

Document CreateSkeletons(DocumentModel model, SubstituteHost& host)
{
    // Bones the host handed back, by the model's index; a parent always
    // comes before its children.
    std::vector<IHostBone*> created(model.bones.size(), nullptr);
    for (std::size_t i = 0; i < model.bones.size(); ++i) {
        const DocumentBone& bone = model.bones[i];
        const std::wstring name = Wide(bone.name);
        if (bone.parent < 0)
            host.document.skeleton.CreateRootBone(name.c_str(), bone.id, &bone.local, &created[i]);
        else if (IHostBone* parent = created[bone.parent])
            parent->AddChildBone(name.c_str(), bone.id, &bone.local, &created[i]);
    }
    Document document;
    for (std::size_t i = 0; i < model.bones.size(); ++i) {
        if (created[i])
            document.bones.push_back({static_cast<const HostBone*>(created[i]), model.bones[i].node, model.bones[i].local});
        else
            ++document.refusedBones;
    }
    document.source = std::move(model.source);
    document.meshes = std::move(model.meshes);
    for (FileBinding& read : model.bindings) {
        MeshBinding binding;
        binding.node = read.node;
        binding.fileSkin = static_cast<int>(read.skin);
        binding.parts = std::move(read.parts);
        binding.keptReason = std::move(read.keptReason);
        for (std::size_t node : read.jointNodes) {
            const auto kept = std::find_if(document.bones.begin(), document.bones.end(),
                                           [node](const FileBone& bone) { return bone.node == node; });
            if (kept == document.bones.end())
                break;  // a joint the host refused: the file keeps the binding as it was
            binding.joints.push_back(kept->bone);
        }
        if (binding.joints.size() != read.jointNodes.size())
            continue;
        document.boundInFile.push_back(binding.node);
        document.bindings.push_back(std::move(binding));
    }
    return document;
}
