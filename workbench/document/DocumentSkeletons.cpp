#include "DocumentReader.h"

#include <algorithm>

#include "Text.h"

std::size_t CreateSkeletons(const DocumentModel& model, SubstituteHost& host)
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
    return model.bones.size() - std::count(created.begin(), created.end(), nullptr);
}
