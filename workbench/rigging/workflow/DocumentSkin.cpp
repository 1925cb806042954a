/*
 * Gathers every binding's per-part influences into one skin over all meshes' vertices laid end to
 * end, and renumbers each binding's joint indices into one shared joint list. SkinOf builds the
 * DocumentSkin, and WeightsOf and PoseVertices only read it. A skin holds bone pointers and vertex
 * offsets, so it matches the document only while those bones live and the meshes keep their vertex
 * counts.
 */
#include "DocumentSkin.h"

#include <algorithm>
#include <map>

#include "LinearBlendSkinning.h"

DocumentSkin SkinOf(const Document& document)
{
    DocumentSkin skin;
    // Prefix sums of vertex counts: firstVertex[p] is where mesh p starts in the combined list,
    // and the last entry is the total; meshes of 3 and 5 vertices give {0, 3, 8}.
    std::vector<std::size_t> firstVertex(document.meshes.size() + 1, 0);
    for (std::size_t p = 0; p < document.meshes.size(); ++p)
        firstVertex[p + 1] = firstVertex[p] + document.meshes[p].positions.size();
    // Vertices that no binding covers keep these default influences.
    skin.influences.assign(firstVertex.back(), VertexInfluences());

    // Each bone gets one shared index, in first-seen order, however many bindings name it.
    std::map<const HostBone*, std::uint16_t> numberOf;
    for (const MeshBinding& binding : document.bindings) {
        // renumbered[i] is the shared index of this binding's i-th joint.
        std::vector<std::uint16_t> renumbered;
        for (const HostBone* bone : binding.joints) {
            auto found = numberOf.find(bone);
            if (found == numberOf.end()) {
                found = numberOf.emplace(bone, static_cast<std::uint16_t>(skin.joints.size())).first;
                skin.joints.push_back(bone);
            }
            renumbered.push_back(found->second);
        }
        for (const PartInfluences& part : binding.parts)
            for (std::size_t v = 0; v < part.influences.size(); ++v) {
                // Joint slots are local to the binding until they are rewritten here; a later
                // binding covering the same part overwrites the earlier entries.
                VertexInfluences influence = part.influences[v];
                for (std::size_t k = 0; k < kMaxInfluences; ++k)
                    influence.joints[k] = renumbered[influence.joints[k]];
                skin.influences[firstVertex[part.part] + v] = influence;
            }
    }
    return skin;
}

std::vector<float> WeightsOf(const DocumentSkin& skin, const HostBone* bone)
{
    std::vector<float> weights(skin.influences.size(), 0.0f);
    // This is a search by pointer; a bone not in the skin yields all zeros, one per vertex.
    const auto found = std::find(skin.joints.begin(), skin.joints.end(), bone);
    if (found == skin.joints.end())
        return weights;
    const std::uint16_t joint = static_cast<std::uint16_t>(found - skin.joints.begin());
    // All slots are summed, so a joint in two slots of one vertex adds both weights.
    for (std::size_t v = 0; v < skin.influences.size(); ++v)
        for (std::size_t k = 0; k < kMaxInfluences; ++k)
            if (skin.influences[v].joints[k] == joint)
                weights[v] += skin.influences[v].weights[k];
    return weights;
}

void PoseVertices(const DocumentSkin& skin, const std::vector<Vector3>& rest, const BonePose& pose,
                  std::vector<Vector3>& posed)
{
    // There is one matrix per entry of skin.joints, in that order, so the shared indices in the
    // influences select them.
    std::vector<Matrix4> skinning;
    for (const HostBone* bone : skin.joints)
        skinning.push_back(SkinningMatrix(*bone, pose));
    SkinVertices(rest, skin.influences, skinning, posed);
}

std::vector<Vector3> PosedVertices(const DocumentSkin& skin, const std::vector<Vector3>& rest, const BonePose& pose)
{
    std::vector<Vector3> posed;
    PoseVertices(skin, rest, pose, posed);
    return posed;
}
