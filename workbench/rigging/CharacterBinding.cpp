/*
 * Joins the meshes into one surface and binds it by bone heat against the skeleton's segments. It
 * then cuts the per-vertex influences back into one list per mesh, in the order the meshes were
 * joined.
 */
#include "CharacterBinding.h"

CharacterBinding BindCharacter(const std::vector<TriangleMesh>& meshes, const std::vector<RigJoint>& skeleton,
                               const BindControl& control)
{
    TriangleMesh character;
    for (const TriangleMesh& mesh : meshes) {
        const auto first = static_cast<std::uint32_t>(character.vertices.size());
        character.vertices.insert(character.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
        // Each corner is shifted by the vertices already appended: a second mesh after one of 100
        // vertices has its corner 5 become 105.
        for (std::uint32_t corner : mesh.triangles)
            character.triangles.push_back(first + corner);
    }
    std::vector<int> parents;
    for (const RigJoint& joint : skeleton)
        parents.push_back(joint.parent);
    const BoneHeatBinding heat = BindByBoneHeat(character, SkeletonSegments(skeleton, character), parents, control);

    CharacterBinding binding;
    binding.problem = heat.problem;
    binding.cancelled = heat.cancelled;
    binding.times = heat.times;
    // When there is a problem the influences stay empty and are not split per mesh.
    if (!heat.problem.empty())
        return binding;
    std::size_t first = 0;
    for (const TriangleMesh& mesh : meshes) {
        binding.influences.emplace_back(heat.influences.begin() + first,
                                        heat.influences.begin() + first + mesh.vertices.size());
        first += mesh.vertices.size();
    }
    return binding;
}
