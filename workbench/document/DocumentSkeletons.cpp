/*
 * Creates the host bones in document.bones order, so a bone's parent already has its host bone,
 * and notes the host bone of each node. Every binding then gets its joints again from its file
 * skin's list, mapped through those host bones.
 */
#include "DocumentSkeletons.h"

#include "Text.h"

void CreateSkeletons(Document& document, SubstituteHost& host)
{
    // Bones the host handed back; a parent always comes before its children.
    std::vector<IHostBone*> created(document.bones.size(), nullptr);
    std::vector<const HostBone*> boneOfNode;
    for (std::size_t i = 0; i < document.bones.size(); ++i) {
        FileBone& bone = document.bones[i];
        const std::wstring name = Wide(bone.name);
        if (bone.parent < 0)
            host.document.skeleton.CreateRootBone(name.c_str(), bone.id, &bone.local, &created[i]);
        else if (IHostBone* parent = created[bone.parent])
            parent->AddChildBone(name.c_str(), bone.id, &bone.local, &created[i]);
        bone.bone = static_cast<const HostBone*>(created[i]);
        if (bone.node >= boneOfNode.size())
            boneOfNode.resize(bone.node + 1, nullptr);
        boneOfNode[bone.node] = bone.bone;
    }
    std::vector<MeshBinding> kept;
    const Json* skins = document.FromFile() ? Member(document.source.json, "skins") : nullptr;
    for (MeshBinding& binding : document.bindings) {
        binding.joints.clear();
        // A binding with no file skin, or any binding in a document not read from a file, is
        // dropped just like one with a refused joint.
        bool complete = skins && binding.fileSkin >= 0;
        if (complete)
            for (const Json& joint : (*skins)[static_cast<std::size_t>(binding.fileSkin)]["joints"]) {
                const std::size_t node = joint.get<std::size_t>();
                const HostBone* bone = node < boneOfNode.size() ? boneOfNode[node] : nullptr;
                if (!bone) {
                    complete = false;  // a joint the host refused: the file keeps the binding as it was
                    break;
                }
                binding.joints.push_back(bone);
            }
        if (!complete)
            continue;
        document.boundInFile.push_back(binding.node);
        kept.push_back(std::move(binding));
    }
    document.bindings = std::move(kept);
}
