/*
 * Reads skins[] against the checked node list and buffer table into one FileSkin per skin, keeping
 * joint node indices and copying sixteen floats per joint from the inverse bind matrix accessor.
 * InverseBindMatrix then serves each joint's matrix, falling back to the identity where nothing
 * was stored.
 */
#include "DocumentSkins.h"

#include <algorithm>

#include "Accessors.h"
#include "DocumentLimits.h"
#include "Text.h"

namespace {
constexpr std::size_t kMatrixElements = 16;
}  // namespace

NodeMatrix FileSkin::InverseBindMatrix(std::size_t joint) const
{
    NodeMatrix matrix = kIdentityMatrix;
    // Joint 2 needs 48 floats and takes elements 32 to 47; a skin without inverse bind matrices
    // holds none, so each of its joints gets the identity.
    if ((joint + 1) * kMatrixElements <= inverseBindMatrices.size())
        std::copy_n(inverseBindMatrices.begin() + static_cast<std::ptrdiff_t>(joint * kMatrixElements),
                    kMatrixElements, matrix.begin());
    return matrix;
}

std::vector<FileSkin> ReadSkins(const Json& document, const std::vector<DocumentNode>& nodes,
                                const BufferTable& buffers)
{
    std::vector<FileSkin> skins;
    const Json* list = Member(document, "skins");
    if (!list)
        return skins;
    RequireArray(*list, "skins", SIZE_MAX, "skins");
    // Holding the last skin index lets one pass catch a node listed twice in the same skin without
    // clearing anything between skins: skins 0 and 1 may both list node 4, but skin 1 listing it
    // twice is refused.
    std::vector<std::size_t> skinOf(nodes.size(), SIZE_MAX);  // the last skin that listed the node
    for (std::size_t s = 0; s < list->size(); ++s) {
        const std::string where = At("skins", s);
        const Json& skin = (*list)[s];
        RequireObject(skin, where);
        const Json* joints = Member(skin, "joints");
        if (!joints)
            Refuse(At(where, "joints"), "missing");
        RequireArray(*joints, At(where, "joints"), kMaxJoints, "joints");
        if (joints->empty())
            Refuse(At(where, "joints"), "a skin has at least one joint");
        FileSkin read;
        for (std::size_t k = 0; k < joints->size(); ++k) {
            const std::string at = At(At(where, "joints"), k);
            const std::size_t node = IndexAt((*joints)[k], nodes.size(), at, "node");
            if (skinOf[node] == s)
                Refuse(at, "node " + std::to_string(node) + " is a joint of this skin already");
            skinOf[node] = s;
            read.joints.push_back(node);
        }
        // The skeleton is only checked to name an existing node; it is not kept.
        if (const Json* skeleton = Member(skin, "skeleton"))
            IndexAt(*skeleton, nodes.size(), At(where, "skeleton"), "node");
        if (const Json* matrices = Member(skin, "inverseBindMatrices")) {
            const std::string at = At(where, "inverseBindMatrices");
            const std::vector<float> values = ReadFloatAccessor(document, buffers, *matrices, "MAT4", kMaxJoints, at);
            // More matrices than joints are allowed and trimmed below; fewer are refused, so 3
            // joints with 32 floats report 2 matrices against 3 joints.
            if (values.size() < read.joints.size() * kMatrixElements)
                Refuse(at, Counted(values.size() / kMatrixElements, "matrix", "matrices") + " for a skin of " +
                               Counted(read.joints.size(), "joint", "joints"));
            read.inverseBindMatrices.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(
                                                                             read.joints.size() * kMatrixElements));
        }
        skins.push_back(std::move(read));
    }
    return skins;
}
