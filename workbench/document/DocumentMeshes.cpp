/*
 * Turns every node's mesh into drawable MeshParts. It walks the nodes in index order and checks
 * each named mesh and its primitives. It skips primitives that are not triangles or whose
 * positions cannot be shown, then reads positions and indices through the accessor readers. Strips
 * and fans are expanded into plain triangle lists, and each vertex is placed by its node's world
 * matrix, while skinned nodes keep their own coordinates. Running totals of primitives, vertices
 * and triangles are shared across all nodes, so the document-wide limits hold. nodes must come
 * from ReadNodes on the same document, because entry n of the vector is paired with entry n of
 * nodes[].
 */
#include "DocumentMeshes.h"

#include <cmath>

#include "Accessors.h"
#include "DocumentExtensions.h"
#include "DocumentLimits.h"

namespace {
// In glTF, modes 0 to 3 are points and lines. kLastMode bounds the mode read below, so a mode of 7
// is refused instead of being skipped.
enum PrimitiveMode : std::uint64_t { kTriangles = 4, kTriangleStrip = 5, kTriangleFan = 6, kLastMode = 6 };

// Positions the views show: floats, and with KHR_mesh_quantization bytes
// and shorts (normalized or not), which the node's transform places.
bool Shown(int componentType, bool quantized)
{
    if (componentType == kFloat)
        return true;
    return quantized && (componentType == kSignedByte || componentType == kUnsignedByte ||
                         componentType == kSignedShort || componentType == kUnsignedShort);
}

// How many triangles `n` indices make in the mode: known before they are
// made, so that a fan of millions is refused before it is built.
std::size_t TriangleCount(std::size_t n, std::uint64_t mode)
{
    // For example, 10 indices make 3 triangles (the last index is dropped), 10 in a strip or fan
    // make 8, and fewer than 3 make none.
    if (mode == kTriangles)
        return n / 3;
    return mode == kTriangleStrip || mode == kTriangleFan ? (n < 3 ? 0 : n - 2) : 0;
}

// The primitive's triangles as index triples, from its index list (or the
// vertices in order) by its mode.
std::vector<std::uint32_t> Triangles(const std::vector<std::uint32_t>& order, std::uint64_t mode)
{
    std::vector<std::uint32_t> triangles;
    const std::size_t n = order.size();
    if (mode == kTriangles) {
        // Trailing indices that do not fill a triple are dropped, which matches the n / 3 count
        // above.
        triangles.assign(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n / 3 * 3));
    } else if (mode == kTriangleStrip) {
        for (std::size_t i = 0; i + 2 < n; ++i) {
            // Every second triangle of a strip turns the other way round.
            const bool even = i % 2 == 0;
            // For odd i the last two indices swap, so that i = 1 gives order[1], order[3],
            // order[2] and every triangle keeps the same winding.
            triangles.insert(triangles.end(), {order[i], order[even ? i + 1 : i + 2], order[even ? i + 2 : i + 1]});
        }
    } else if (mode == kTriangleFan) {
        // Each triangle shares the first vertex. Five indices give (0,1,2), (0,2,3) and (0,3,4),
        // which is n - 2 = 3 triangles, as TriangleCount says.
        for (std::size_t i = 1; i + 1 < n; ++i)
            triangles.insert(triangles.end(), {order[0], order[i], order[i + 1]});
    }
    return triangles;
}
}  // namespace

std::vector<MeshPart> ReadMeshes(const Json& document, const std::vector<DocumentNode>& nodes,
                                 const BufferTable& buffers)
{
    std::vector<MeshPart> parts;
    const Json* meshes = Member(document, "meshes");
    if (meshes)
        RequireArray(*meshes, "meshes", SIZE_MAX, "meshes");
    const Json* nodeList = Member(document, "nodes");
    // Without a nodes list no mesh is drawn, even if meshes exist.
    if (!nodeList)
        return parts;
    // World matrices are computed once for all nodes, before any mesh is read.
    const std::vector<NodeMatrix> worlds = NodeWorldMatrices(nodes);
    const bool quantized = UsesExtension(document, kMeshQuantization);
    std::size_t vertices = 0, triangles = 0, primitiveCount = 0;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const Json* meshValue = Member((*nodeList)[n], "mesh");
        if (!meshValue)
            continue;
        // When meshes is absent the count is 0, so any node naming a mesh is refused here; that is
        // why meshes can be dereferenced below.
        const std::size_t mesh = IndexAt(*meshValue, meshes ? meshes->size() : 0, At(At("nodes", n), "mesh"), "mesh");
        const std::string meshAt = At("meshes", mesh);
        RequireObject((*meshes)[mesh], meshAt);
        const Json* primitives = Member((*meshes)[mesh], "primitives");
        if (!primitives)
            Refuse(At(meshAt, "primitives"), "missing");
        RequireArray(*primitives, At(meshAt, "primitives"), SIZE_MAX, "primitives");
        // Each node walks its mesh's primitives again, so they are counted
        // per node: 10,000 nodes naming a mesh of 250,000 would be billions.
        primitiveCount += primitives->size();
        if (primitiveCount > kMaxMeshPrimitives)
            Refuse(At(At("nodes", n), "mesh"), "the nodes' meshes hold more than the limit of " +
                                                   std::to_string(kMaxMeshPrimitives) + " primitives together");
        const bool skinned = Member((*nodeList)[n], "skin") != nullptr;
        for (std::size_t p = 0; p < primitives->size(); ++p) {
            const std::string at = At(At(meshAt, "primitives"), p);
            const Json& primitive = (*primitives)[p];
            RequireObject(primitive, at);
            const Json* modeValue = Member(primitive, "mode");
            // A primitive without a mode is triangles. Any mode from 0 to 6 is accepted at this
            // point.
            const std::uint64_t mode = modeValue ? WholeAt(*modeValue, kLastMode, At(at, "mode")) : kTriangles;
            const Json* attributes = Member(primitive, "attributes");
            if (!attributes)
                Refuse(At(at, "attributes"), "missing");
            RequireObject(*attributes, At(at, "attributes"));
            const Json* position = Member(*attributes, "POSITION");
            const std::string positionAt = At(At(at, "attributes"), "POSITION");
            // Skipped primitives were already counted toward the primitive limit, but they add no
            // vertices or triangles.
            if (mode < kTriangles || !position || !Shown(ComponentTypeOf(document, *position, positionAt), quantized))
                continue;  // not triangles, or positions the views cannot show
            const std::vector<float> raw =
                ReadAttributeAccessor(document, buffers, *position, "VEC3", kMaxMeshVertices - vertices, positionAt);
            MeshPart part;
            part.node = n, part.mesh = mesh, part.primitive = p;
            // The accessor is VEC3, so every three floats make one vertex.
            const std::size_t count = raw.size() / 3;
            vertices += count;
            std::vector<std::uint32_t> order;
            if (const Json* indices = Member(primitive, "indices")) {
                // The vertex count is handed to the index reader so the indices are read against
                // the vertices that exist.
                order = ReadIndexAccessor(document, buffers, *indices, count, kMaxMeshIndices, At(at, "indices"));
            } else {
                // A primitive without indices uses its vertices in order. The cast cannot lose
                // bits because the vertex limit is far below 2^32.
                for (std::size_t v = 0; v < count; ++v)
                    order.push_back(static_cast<std::uint32_t>(v));
            }
            // The triangle total is counted from the index count before Triangles allocates, so an
            // oversized strip or fan is refused unbuilt.
            triangles += TriangleCount(order.size(), mode);
            if (triangles > kMaxMeshTriangles)
                Refuse(at, "the meshes hold more than the limit of " + std::to_string(kMaxMeshTriangles) +
                               " triangles together");
            part.triangles = Triangles(order, mode);
            const NodeMatrix& m = worlds[n];
            // A skinned node's data stands where it is until its binding is read (DocumentBindings.h).
            part.placement = skinned ? kIdentityMatrix : m;
            part.positions.reserve(count);
            for (std::size_t v = 0; v < count; ++v) {
                // Positions read from buffers can be NaN or infinite even though JSON numbers
                // cannot, so each vertex is checked.
                const double x = raw[3 * v], y = raw[3 * v + 1], z = raw[3 * v + 2];
                if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
                    Refuse(positionAt, "vertex " + std::to_string(v) + "'s position is not a finite number");
                if (skinned) {
                    // Skinned positions are stored exactly as read; their placement stays the
                    // identity.
                    part.positions.emplace_back(raw[3 * v], raw[3 * v + 1], raw[3 * v + 2]);
                    continue;
                }
                double world[3];
                for (int c = 0; c < 3; ++c)
                    world[c] = x * m[c] + y * m[4 + c] + z * m[8 + c] + m[12 + c];
                for (double value : world)
                    if (!(std::fabs(value) < kFloatOverflow))
                        Refuse(positionAt, "vertex " + std::to_string(v) +
                                               ", placed by its node, lies beyond the range of 32-bit floats");
                part.positions.emplace_back(static_cast<float>(world[0]), static_cast<float>(world[1]),
                                            static_cast<float>(world[2]));
            }
            // A part is kept only once every one of its vertices has passed.
            parts.push_back(std::move(part));
        }
    }
    return parts;
}
