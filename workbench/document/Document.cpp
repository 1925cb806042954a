/*
 * Counts and lookups over the document's bones, bindings and mesh parts, each done by a linear
 * scan, and a merge of all the parts into one triangle mesh.
 */
#include "Document.h"

std::size_t Document::SkeletonCount() const
{
    std::size_t roots = 0;
    for (const FileBone& bone : bones)
        roots += bone.parent < 0 ? 1 : 0;
    return roots;
}

std::size_t Document::RefusedBoneCount() const
{
    std::size_t refused = 0;
    for (const FileBone& bone : bones)
        refused += bone.bone ? 0 : 1;
    return refused;
}

const MeshBinding* Document::BindingOf(std::size_t node) const
{
    for (const MeshBinding& binding : bindings)
        if (binding.node == node)
            return &binding;
    return nullptr;
}

bool Document::Holds(const HostBone* bone) const
{
    // A null bone never matches, even though refused bones hold null.
    for (const FileBone& kept : bones)
        if (bone && kept.bone == bone)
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
        // Indices are shifted by the number of vertices in earlier parts: after a 3-vertex part,
        // the next part's index 0 becomes 3.
        const std::uint32_t first = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), part.positions.begin(), part.positions.end());
        for (std::uint32_t index : part.triangles)
            mesh.triangles.push_back(first + index);
    }
    return mesh;
}
