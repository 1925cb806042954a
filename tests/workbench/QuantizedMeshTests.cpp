// Quantized meshes (KHR_mesh_quantization): positions stored as bytes or
// shorts, normalized or not, placed by their node's transform, are shown,
// fitted and bound like the same mesh in floats, and written back unchanged.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Document.h"
#include "DocumentReader.h"
#include "ExportReaders.h"
#include "TestCharacters.h"
#include "WorkbenchRun.h"

namespace {
constexpr int kByte = 5120, kUnsignedByte = 5121, kShort = 5122, kUnsignedShort = 5123, kFloat = 5126;

// Appends a component of the given type.
void Put(std::string& bytes, int type, double value)
{
    if (type == kByte || type == kUnsignedByte) {
        bytes += static_cast<char>(static_cast<std::int32_t>(value) & 0xFF);
    } else if (type == kShort || type == kUnsignedShort) {
        const std::uint16_t v = static_cast<std::uint16_t>(static_cast<std::int32_t>(value) & 0xFFFF);
        bytes.append(reinterpret_cast<const char*>(&v), 2);
    } else {
        const float v = static_cast<float>(value);
        bytes.append(reinterpret_cast<const char*>(&v), 4);
    }
}

int ComponentBytes(int type) { return type == kFloat ? 4 : type == kShort || type == kUnsignedShort ? 2 : 1; }

// A one-mesh glTF: positions given as stored numbers (three a vertex) of
// `type`, each vertex padded to four bytes as glTF asks of attributes; the
// node's scale and translation; the document uses the quantization.
std::string MeshGltf(const std::vector<double>& stored, int type, bool normalized,
                     const std::vector<std::uint32_t>& indices, const double scale[3], const double translation[3])
{
    const int stride = (3 * ComponentBytes(type) + 3) / 4 * 4;
    std::string positions;
    for (std::size_t v = 0; v < stored.size(); v += 3) {
        for (int a = 0; a < 3; ++a)
            Put(positions, type, stored[v + a]);
        positions.append(stride - 3 * ComponentBytes(type), '\0');
    }
    const std::string index(reinterpret_cast<const char*>(indices.data()), indices.size() * 4);
    // POSITION's bounds, as stored (glTF asks for them).
    std::vector<double> low(3, INFINITY), high(3, -INFINITY);
    for (std::size_t i = 0; i < stored.size(); ++i)
        low[i % 3] = std::min(low[i % 3], stored[i]), high[i % 3] = std::max(high[i % 3], stored[i]);
    nlohmann::json accessor = {{"bufferView", 0}, {"componentType", type}, {"count", stored.size() / 3},
                               {"type", "VEC3"},   {"min", low},          {"max", high}};
    if (normalized)
        accessor["normalized"] = true;
    nlohmann::json node = {{"name", "Character"}, {"mesh", 0}, {"scale", {scale[0], scale[1], scale[2]}},
                           {"translation", {translation[0], translation[1], translation[2]}}};
    const nlohmann::json document = {
        {"asset", {{"version", "2.0"}}},
        {"extensionsUsed", {"KHR_mesh_quantization"}},
        {"extensionsRequired", {"KHR_mesh_quantization"}},
        {"scene", 0},
        {"scenes", {{{"nodes", {0}}}}},
        {"nodes", {node}},
        {"meshes", {{{"primitives", {{{"attributes", {{"POSITION", 0}}}, {"indices", 1}}}}}}},
        {"accessors", {accessor, {{"bufferView", 1}, {"componentType", 5125}, {"count", indices.size()}, {"type", "SCALAR"}}}},
        {"bufferViews",
         {{{"buffer", 0}, {"byteLength", positions.size()}, {"byteStride", stride}, {"target", 34962}},
          {{"buffer", 0}, {"byteOffset", positions.size()}, {"byteLength", index.size()}, {"target", 34963}}}},
        {"buffers",
         {{{"byteLength", positions.size() + index.size()},
           {"uri", "data:application/octet-stream;base64," + Base64(positions + index)}}}},
    };
    return document.dump();
}

// The lines of a report's skeleton tree: "  name  id N  offset (...)  world (...)".
std::vector<std::string> TreeLines(const std::string& report)
{
    std::vector<std::string> tree;
    for (const std::string& line : Lines(report))
        if (line.find(" world (") != std::string::npos)
            tree.push_back(line);
    return tree;
}
}  // namespace

// Each kind of quantized position lands where glTF's rules put it: a
// normalized integer over its type's largest (a signed one no lower than
// -1), a plain one as it is; then the node's scale and translation.
TEST(QuantizedMesh, PositionsAreDequantizedAndPlacedByTheirNode)
{
    struct Case {
        const char* label;
        int type;
        bool normalized;
        double largest;  // of a normalized type
        std::vector<double> stored;
    };
    const std::vector<Case> cases = {
        {"signed bytes, normalized", kByte, true, 127, {-128, 0, 127, 64, -64, 1, 0, 127, -127}},
        {"unsigned bytes, plain", kUnsignedByte, false, 1, {0, 255, 17, 200, 3, 99, 1, 2, 3}},
        {"signed shorts, normalized", kShort, true, 32767, {-32768, 32767, 0, 12345, -20000, 5, 0, 1, -1}},
        {"unsigned shorts, normalized", kUnsignedShort, true, 65535, {0, 65535, 32768, 1, 2, 3, 40000, 500, 65534}},
        {"signed shorts, plain", kShort, false, 1, {-32768, 32767, 0, 7, -7, 70, 0, 0, 0}},
    };
    const double scale[3] = {2, 0.5, 4}, translation[3] = {10, -20, 0.25};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Document document;
        std::string reason;
        ASSERT_TRUE(ReadDocumentBytes(MeshGltf(c.stored, c.type, c.normalized, {0, 1, 2}, scale, translation), L"",
                                      document, reason))
            << reason;
        ASSERT_EQ(document.meshes.size(), 1u);
        ASSERT_EQ(document.meshes[0].positions.size(), 3u);
        for (std::size_t v = 0; v < 3; ++v) {
            const float got[3] = {document.meshes[0].positions[v].x, document.meshes[0].positions[v].y,
                                  document.meshes[0].positions[v].z};
            for (int a = 0; a < 3; ++a) {
                const double value = c.normalized ? std::max(c.stored[3 * v + a] / c.largest, -1.0) : c.stored[3 * v + a];
                const double expected = value * scale[a] + translation[a];
                EXPECT_NEAR(got[a], expected, 1e-6 * std::fabs(expected) + 1e-7) << "vertex " << v << " axis " << a;
            }
        }
    }
    // Without the extension, integer positions are no positions of glTF: the mesh is kept and not shown.
    std::string plain = MeshGltf({0, 1, 2, 3, 4, 5, 6, 7, 8}, kShort, false, {0, 1, 2}, scale, translation);
    nlohmann::json json = nlohmann::json::parse(plain);
    json.erase("extensionsUsed");
    json.erase("extensionsRequired");
    Document document;
    std::string reason;
    ASSERT_TRUE(ReadDocumentBytes(json.dump(), L"", document, reason)) << reason;
    EXPECT_TRUE(document.meshes.empty());
}

// A character stored as plain shorts on a grid of 2^-12 units (exact in
// floats) under a node that scales them back is fitted and bound exactly as
// the same character in floats; its positions are written back as they were.
TEST(QuantizedMesh, IsFittedAndBoundLikeTheSameMeshInFloats)
{
    const Proportions average{"average", 1.75, 1.0, 1.0, false};
    const TestCharacter character = MakeCharacter(average);
    constexpr double kStep = 1.0 / 4096;
    const double scale[3] = {kStep, kStep, kStep}, translation[3] = {0.5, 0, -0.25};
    const double unit[3] = {1, 1, 1}, none[3] = {0, 0, 0};
    std::vector<double> stored, snapped;
    for (std::size_t i = 0; i < character.positions.size(); ++i) {
        const double q = std::round((character.positions[i] - translation[i % 3]) / kStep);
        ASSERT_LT(std::fabs(q), 32767.0);
        stored.push_back(q);
        snapped.push_back(q * kStep + translation[i % 3]);
    }
    const CaseFolder folder(L"quantized", CaseFolder::kKeptForTheValidator);
    WriteText(folder / L"quantized.gltf", MeshGltf(stored, kShort, false, character.indices, scale, translation));
    WriteText(folder / L"floats.gltf", MeshGltf(snapped, kFloat, false, character.indices, unit, none));
    const WorkbenchRun quantized = RunWorkbench({L"--open", folder / L"quantized.gltf", L"--fit", L"--bind", L"--gltf",
                                                 folder / L"quantized-bound.gltf"});
    const WorkbenchRun floats = RunWorkbench(
        {L"--open", folder / L"floats.gltf", L"--fit", L"--bind", L"--gltf", folder / L"floats-bound.gltf"});
    ASSERT_EQ(quantized.exitCode, 0u) << quantized.err;
    ASSERT_EQ(floats.exitCode, 0u) << floats.err;
    EXPECT_EQ(TreeLines(quantized.out), TreeLines(floats.out));
    EXPECT_EQ(TreeLines(quantized.out).size(), 21u);

    const ReadGltf boundQuantized = ReadGltfText(ReadFileText(folder / L"quantized-bound.gltf"));
    const ReadGltf boundFloats = ReadGltfText(ReadFileText(folder / L"floats-bound.gltf"));
    ASSERT_EQ(boundQuantized.meshNodes.size(), 1u);
    ASSERT_EQ(boundFloats.meshNodes.size(), 1u);
    EXPECT_EQ(boundQuantized.meshNodes[0].joints, boundFloats.meshNodes[0].joints);
    EXPECT_EQ(boundQuantized.meshNodes[0].weights, boundFloats.meshNodes[0].weights);

    // The saved file keeps the quantized positions and the node's transform as they were.
    const nlohmann::json saved = nlohmann::json::parse(ReadFileText(folder / L"quantized-bound.gltf"));
    EXPECT_EQ(saved["accessors"][0]["componentType"], kShort);
    EXPECT_EQ(saved["nodes"][0]["scale"], nlohmann::json({kStep, kStep, kStep}));
    EXPECT_EQ(saved["extensionsRequired"], nlohmann::json({"KHR_mesh_quantization"}));
}
