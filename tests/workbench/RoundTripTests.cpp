// A document of another program, opened, given a skeleton and saved, keeps
// everything it had: its JSON property for property, its bytes byte for
// byte, its files beside it, and its skinned mesh still bends the same way.

#include <gtest/gtest.h>

#include <windows.h>

#include <array>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

#include "Document.h"
#include "DocumentReader.h"
#include "ExportReaders.h"
#include "Failure.h"
#include "SkeletonExport.h"
#include "SubstituteHost.h"
#include "TestCharacters.h"
#include "Text.h"
#include "WorkbenchRun.h"

namespace {
using Json = nlohmann::json;

// A 1x1 PNG image, red.
const unsigned char kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                              0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                              0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
                              0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
                              0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Bytes of a buffer being laid out, each view at a multiple of 4.
struct BufferBuilder {
    // The buffer's contents so far, padding included; each view's byteOffset is a position in this
    // string.
    std::string bytes;
    // Bufferview entries in the order they were added; the number View and Raw return is an index
    // into this array, so it is only a glTF index once this array is placed first in the
    // document's list, or shifted by the views placed before it.
    Json views = Json::array();
    // Written into every view this builder adds as its "buffer"; RichDocument sets it to 1 for the
    // builder whose bytes become the data: URI buffer.
    std::size_t buffer = 0;

    template <typename T>
    std::size_t View(const std::vector<T>& values)
    {
        // Copies the values' bytes as they sit in memory, with no conversion, so each element
        // type's own size and byte order go straight into the buffer.
        return Raw(std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T)));
    }
    std::size_t Raw(const std::string& data)
    {
        // Pads to the next multiple of 4 before the view starts: a size of 6 gives (4 - 2) % 4 = 2
        // zero bytes, and a size of 8 gives (4 - 0) % 4 = 0, the outer % 4 keeping an aligned size
        // from gaining 4 more bytes.
        bytes.append((4 - bytes.size() % 4) % 4, '\0');
        // The offset is taken after the padding, so it is the aligned start; byteLength is the
        // data's own length, without the padding that a later view may add.
        views.push_back({{"buffer", buffer}, {"byteOffset", bytes.size()}, {"byteLength", data.size()}});
        bytes += data;
        return views.size() - 1;
    }
};

// Twelve vertices in all, the count used by the accessors below and by SkinnedTube's loop.
constexpr int kRingVertices = 4, kRings = 3;  // the tube: three rings of four, one ring a joint

// The tube's vertices: ring k at height k, around the y axis.
std::vector<float> TubePositions()
{
    std::vector<float> positions;
    for (int ring = 0; ring < kRings; ++ring)
        for (int v = 0; v < kRingVertices; ++v) {
            // Quarter turns: v = 0..3 puts each vertex at radius 0.25 on the +x, +z, -x and -z
            // sides of the y axis; cos and sin of the odd quarters come out near zero rather than
            // exactly zero.
            const double angle = v * 3.14159265358979 / 2;
            positions.insert(positions.end(), {static_cast<float>(0.25 * std::cos(angle)), static_cast<float>(ring),
                                               static_cast<float>(0.25 * std::sin(angle))});
        }
    return positions;
}

// The rich document's JSON text and the bytes of the rich.bin file it names as buffer 0.
struct RichFiles {
    std::string gltf, bin;
};

// The rich document: two meshes (one a skinned tube of three joints), two
// materials (one with an extension), three images (a file, a data: URI, a
// buffer view) with their textures and a sampler, a camera, a light
// extension, an animation, a sparse accessor, extras everywhere, two scenes,
// a .bin beside it and a data: URI buffer.
RichFiles RichDocument()
{
    // main becomes buffer 0 (the rich.bin file) and data becomes buffer 1 (the data: URI); each
    // keeps its own view numbering until the two lists are joined below.
    BufferBuilder main, data;
    data.buffer = 1;
    Json accessors = Json::array();
    // Appends an accessor and returns its index, which the meshes, skin and animation below refer
    // to.
    auto accessor = [&accessors](Json value) {
        accessors.push_back(std::move(value));
        return accessors.size() - 1;
    };
    // Mesh 0: one triangle.
    const std::size_t trianglePositions = accessor({{"bufferView", main.View(std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0})},
                                                    {"componentType", 5126}, {"count", 3}, {"type", "VEC3"},
                                                    {"min", {0, 0, 0}}, {"max", {1, 1, 0}}, {"extras", {{"a", 1}}}});
    const std::size_t triangleTexels = accessor({{"bufferView", main.View(std::vector<float>{0, 0, 1, 0, 0, 1})},
                                                 {"componentType", 5126}, {"count", 3}, {"type", "VEC2"}});
    const std::size_t triangleIndices = accessor({{"bufferView", main.View(std::vector<std::uint16_t>{0, 1, 2})},
                                                  {"componentType", 5123}, {"count", 3}, {"type", "SCALAR"}});
    // Mesh 1: the tube, ring k bound to joint k alone.
    std::vector<std::uint8_t> joints;
    std::vector<float> weights;
    std::vector<std::uint16_t> indices;
    // Each vertex gets four joint slots (VEC4), ring k naming joint k in the first slot with
    // weight 1; the other three slots hold joint 0 with weight 0, which SkinnedTube skips.
    for (int ring = 0; ring < kRings; ++ring)
        for (int v = 0; v < kRingVertices; ++v) {
            joints.insert(joints.end(), {static_cast<std::uint8_t>(ring), 0, 0, 0});
            weights.insert(weights.end(), {1, 0, 0, 0});
        }
    // For each gap between rings, and each vertex a with its neighbour b around the ring, two
    // triangles join a and b to the same two one ring up; the % wraps v = 3 back to 0, so ring 0,
    // v 3 gives (3, 7, 0) and (0, 7, 4): 2 gaps x 4 x 6 = 48 indices.
    for (int ring = 0; ring + 1 < kRings; ++ring)
        for (int v = 0; v < kRingVertices; ++v) {
            const std::uint16_t a = static_cast<std::uint16_t>(ring * kRingVertices + v);
            const std::uint16_t b = static_cast<std::uint16_t>(ring * kRingVertices + (v + 1) % kRingVertices);
            indices.insert(indices.end(), {a, static_cast<std::uint16_t>(a + kRingVertices), b, b,
                                           static_cast<std::uint16_t>(a + kRingVertices),
                                           static_cast<std::uint16_t>(b + kRingVertices)});
        }
    // The bounds follow from TubePositions: x and z span ±0.25, and y runs from ring 0 to ring 2.
    const std::size_t tubePositions = accessor({{"bufferView", main.View(TubePositions())}, {"componentType", 5126},
                                                {"count", kRings * kRingVertices}, {"type", "VEC3"},
                                                {"min", {-0.25, 0, -0.25}}, {"max", {0.25, 2, 0.25}}});
    // u steps 0, 0.25, 0.5, 0.75 around a ring and v steps 0, 0.5, 1 up the rings.
    std::vector<float> texels;
    for (int ring = 0; ring < kRings; ++ring)
        for (int v = 0; v < kRingVertices; ++v)
            texels.insert(texels.end(), {v / 4.0f, ring / 2.0f});
    const std::size_t tubeTexels = accessor({{"bufferView", main.View(texels)}, {"componentType", 5126},
                                             {"count", kRings * kRingVertices}, {"type", "VEC2"}});
    const std::size_t tubeJoints = accessor({{"bufferView", main.View(joints)}, {"componentType", 5121},
                                             {"count", kRings * kRingVertices}, {"type", "VEC4"}});
    const std::size_t tubeWeights = accessor({{"bufferView", main.View(weights)}, {"componentType", 5126},
                                              {"count", kRings * kRingVertices}, {"type", "VEC4"}});
    const std::size_t tubeIndices = accessor({{"bufferView", main.View(indices)}, {"componentType", 5123},
                                              {"count", indices.size()}, {"type", "SCALAR"}});
    // The joints stand at heights 0, 1 and 2: their inverses move down again.
    std::vector<float> inverses;
    // Column-major, so elements 12 to 14 are the translation: element 13, set to -k, moves a point
    // down by k so that joint k's own height is undone before the joint's world matrix is applied.
    for (int k = 0; k < kRings; ++k)
        inverses.insert(inverses.end(), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, static_cast<float>(-k), 0, 1});
    const std::size_t inverseBind = accessor({{"bufferView", main.View(inverses)}, {"componentType", 5126},
                                              {"count", kRings}, {"type", "MAT4"}});
    // A sparse accessor: three points, the second replaced.
    const std::size_t sparseBase = main.View(std::vector<float>{1, 1, 1, 2, 2, 2, 3, 3, 3});
    // A one-byte view, which leaves the buffer unaligned; the next View pads before the float
    // values, which is what the padding in Raw is for.
    const std::size_t sparseIndices = main.View(std::vector<std::uint8_t>{1});
    const std::size_t sparseValues = main.View(std::vector<float>{9, 9, 9});
    // Element 1 of the base (2, 2, 2) is replaced by (9, 9, 9), giving (1,1,1), (9,9,9), (3,3,3);
    // the test only needs this accessor carried through the save unchanged.
    accessor({{"bufferView", sparseBase}, {"componentType", 5126}, {"count", 3}, {"type", "VEC3"},
              {"sparse", {{"count", 1}, {"indices", {{"bufferView", sparseIndices}, {"componentType", 5121}}},
                          {"values", {{"bufferView", sparseValues}}}}}});
    // The same image bytes, stored in a buffer view for the third image, beside the file and data:
    // URI forms of the other two.
    const std::size_t pngView = main.Raw(std::string(reinterpret_cast<const char*>(kPng), sizeof(kPng)));
    // The animation's samples, in the data: URI buffer.
    const std::size_t times = accessor({{"bufferView", data.View(std::vector<float>{0, 1})}, {"componentType", 5126},
                                        {"count", 2}, {"type", "SCALAR"}, {"min", {0}}, {"max", {1}}});
    // Two rotations as (x, y, z, w) quaternions: none, then a quarter turn about z, sampled at
    // times 0 and 1 for node 4.
    const std::size_t turns = accessor({{"bufferView", data.View(std::vector<float>{0, 0, 0, 1, 0, 0, 0.70710677f, 0.70710677f})},
                                        {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}});
    Json views = main.views;
    // data's views follow main's, so each of data's view numbers is shifted by the count of main's
    // views.
    const std::size_t dataViewBase = views.size();
    for (const Json& view : data.views)
        views.push_back(view);
    // The two animation accessors were built with data's own view numbers 0 and 1; without this
    // shift they would point at main's first two views.
    accessors[times]["bufferView"] = dataViewBase + 0;
    accessors[turns]["bufferView"] = dataViewBase + 1;
    const std::string png(reinterpret_cast<const char*>(kPng), sizeof(kPng));
    // Buffer 1 is written inline, so the document refers to two buffers stored in different ways.
    const std::string dataUri = "data:application/octet-stream;base64," + Base64(data.bytes);

    // Scene 1 ("Main") is the default; nodes 3, 4 and 5 (Root, Middle, Tip) form a chain at
    // heights 0, 1 and 2 and are the skin's joints 0, 1 and 2, and the animation turns node 4.
    Json document = {
        {"asset", {{"version", "2.0"}, {"generator", "Rich test"}, {"copyright", "(c) the tests"}, {"extras", {{"x", 1}}}}},
        {"extensionsUsed", {"KHR_lights_punctual", "KHR_materials_emissive_strength"}},
        {"extensions", {{"KHR_lights_punctual", {{"lights", {{{"type", "point"}, {"color", {1, 0.5, 0.25}}, {"intensity", 2}}}}}}}},
        {"extras", {{"made by", "the round-trip test"}}},
        {"scene", 1},
        {"scenes", {{{"name", "Other"}, {"nodes", {0}}}, {{"name", "Main"}, {"nodes", {0, 1, 2, 3, 6}}, {"extras", {{"s", 2}}}}}},
        {"nodes",
         {{{"name", "Triangle"}, {"mesh", 0}, {"extras", {{"n", 0}}}},
          {{"name", "Tube"}, {"mesh", 1}, {"skin", 0}},
          {{"name", "Camera"}, {"camera", 0}, {"translation", {0, 1, 5}}},
          {{"name", "Root"}, {"children", {4}}},
          {{"name", "Middle"}, {"translation", {0, 1, 0}}, {"children", {5}}},
          {{"name", "Tip"}, {"translation", {0, 1, 0}}},
          {{"name", "Lamp"}, {"translation", {2, 3, 4}}, {"extensions", {{"KHR_lights_punctual", {{"light", 0}}}}}}}},
        {"meshes",
         {{{"name", "Triangle"},
           {"primitives", {{{"attributes", {{"POSITION", trianglePositions}, {"TEXCOORD_0", triangleTexels}}}, {"indices", triangleIndices}, {"material", 0}}}},
           {"extras", {{"m", 0}}}},
          {{"name", "Tube"},
           {"primitives",
            {{{"attributes", {{"POSITION", tubePositions}, {"TEXCOORD_0", tubeTexels}, {"JOINTS_0", tubeJoints}, {"WEIGHTS_0", tubeWeights}}},
              {"indices", tubeIndices},
              {"material", 1}}}}}}},
        {"skins", {{{"name", "Tube skin"}, {"joints", {3, 4, 5}}, {"skeleton", 3}, {"inverseBindMatrices", inverseBind}}}},
        {"materials",
         {{{"name", "Red"}, {"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}, {"baseColorTexture", {{"index", 0}}}}}},
          {{"name", "Glow"},
           {"emissiveFactor", {1, 1, 1}},
           {"extensions", {{"KHR_materials_emissive_strength", {{"emissiveStrength", 2}}}}},
           {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}}}, {"metallicRoughnessTexture", {{"index", 2}}}}}}}},
        {"textures", {{{"sampler", 0}, {"source", 0}}, {{"source", 1}}, {{"source", 2}}}},
        {"images",
         {{{"uri", "tex.png"}}, {{"uri", "data:image/png;base64," + Base64(png)}}, {{"bufferView", pngView}, {"mimeType", "image/png"}}}},
        {"samplers", {{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 33648}, {"extras", {{"k", 3}}}}}},
        {"cameras", {{{"type", "perspective"}, {"perspective", {{"yfov", 0.8}, {"znear", 0.1}, {"aspectRatio", 1.5}}}}}},
        {"animations",
         {{{"name", "Bend"},
           {"channels", {{{"sampler", 0}, {"target", {{"node", 4}, {"path", "rotation"}}}}}},
           {"samplers", {{{"input", times}, {"output", turns}, {"interpolation", "LINEAR"}}}}}}},
        {"accessors", accessors},
        {"bufferViews", views},
        {"buffers", {{{"uri", "rich.bin"}, {"byteLength", main.bytes.size()}}, {{"uri", dataUri}, {"byteLength", data.bytes.size()}}}},
    };
    // Indented text; the checks parse it again, so only its JSON content matters, not its layout.
    return {document.dump(2), main.bytes};
}

// Used for binary files (GLB, .bin, .png) as well as text; the byte comparisons below depend on
// the whole file coming back unchanged.
std::string FileBytes(const std::wstring& path) { return ReadFileText(path); }

void WriteBytes(const std::wstring& path, const std::string& bytes) { WriteText(path, bytes); }

// The folders of this test in the build tree: the rich document's own, and
// another one the saved files go to (which the glTF validation test reads).
struct Folders {
    // source holds the rich document and the files it names; saved receives what the workbench
    // writes.
    std::wstring source, saved;
};
Folders MakeFolders()
{
    // saved is a "round-trip" folder under the test program's directory, and source is a folder
    // inside it.
    const std::wstring saved = TestProgramDirectory() + L"round-trip\\";
    const std::wstring source = saved + L"source\\";
    // The results are not checked, so a folder left by an earlier run is simply reused.
    CreateDirectoryW(saved.c_str(), nullptr);
    CreateDirectoryW(source.c_str(), nullptr);
    // Removes earlier outputs, including the copies of rich.bin and tex.png, so the checks that
    // these files were written or copied cannot pass on files left by a previous run.
    for (const wchar_t* name : {L"saved.gltf", L"saved.glb", L"saved.bin", L"rich.bin", L"tex.png", L"again.gltf"})
        DeleteFileW((saved + name).c_str());
    return {source, saved};
}

Json ParsedGltf(const std::string& bytes)
{
    // A GLB starts with the 12-byte header (magic, version, length) and then the JSON chunk's
    // length at byte 12 and its type at byte 16, so the JSON itself starts at byte 20.
    if (bytes.size() >= 20 && bytes.compare(0, 4, "glTF") == 0) {
        std::uint32_t length = 0;
        std::memcpy(&length, bytes.data() + 12, 4);
        // Passing nullptr and false makes the parse return a discarded value instead of throwing,
        // so a malformed file fails the comparisons rather than ending the test.
        return Json::parse(bytes.substr(20, length), nullptr, false);
    }
    return Json::parse(bytes, nullptr, false);
}

// The GLB's binary chunk.
std::string BinaryChunk(const std::string& glb)
{
    // The second chunk's header follows the JSON chunk: its length at 20 + jsonLength and its type
    // 4 bytes later, so its data begins at 28 + jsonLength.
    std::uint32_t jsonLength = 0, binaryLength = 0;
    if (glb.size() < 20)
        return "";
    std::memcpy(&jsonLength, glb.data() + 12, 4);
    // Makes sure the whole second chunk header lies inside the file before its length is read; a
    // file too short for it yields an empty string, which the prefix comparison then fails.
    if (glb.size() < 28 + static_cast<std::size_t>(jsonLength))
        return "";
    std::memcpy(&binaryLength, glb.data() + 20 + jsonLength, 4);
    return glb.substr(28 + jsonLength, binaryLength);
}

using Mat4 = std::array<double, 16>;  // column-major, as glTF writes it

// Both operands and the result are column-major, element (r, col) at col * 4 + r, and the result
// is a times b, so b is applied to a point first.
Mat4 Multiply(const Mat4& a, const Mat4& b)
{
    Mat4 c{};
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            for (int col = 0; col < 4; ++col)
                c[col * 4 + r] += a[k * 4 + r] * b[col * 4 + k];
    return c;
}

// Reads only a node's translation, the only transform the rich document's nodes carry, and
// composes translation times turn, so a point is turned first and then moved, as glTF's order of
// translation and rotation requires.
Mat4 NodeMatrix(const Json& node, const Json* turn)
{
    Mat4 m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    if (node.contains("translation"))
        for (int i = 0; i < 3; ++i)
            m[12 + i] = node["translation"][i].get<double>();
    if (turn) {  // a turn about z by the angle given
        const double angle = turn->get<double>(), c = std::cos(angle), s = std::sin(angle);
        // Column-major: the first column (c, s) is where the x axis goes, so at a quarter turn x =
        // (1, 0) becomes (0, 1).
        const Mat4 r{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        m = Multiply(m, r);
    }
    return m;
}

// The tube's vertices as linear blend skinning places them from the file's
// own data, with node `turned` turned by `angle` about z.
std::vector<std::array<double, 3>> SkinnedTube(const Json& gltf, const std::vector<std::string>& buffers,
                                                std::size_t turned, double angle)
{
    // Address of an accessor's first element: its buffer's start plus the view's and the
    // accessor's byteOffset, each 0 when absent; byteStride is not read, since every view used
    // here is tightly packed.
    auto bytesOf = [&](std::size_t accessor) {
        const Json& a = gltf["accessors"][accessor];
        const Json& view = gltf["bufferViews"][a["bufferView"].get<std::size_t>()];
        return buffers[view["buffer"].get<std::size_t>()].data() + view.value("byteOffset", 0) + a.value("byteOffset", 0);
    };
    const Json& nodes = gltf["nodes"];
    // -1 marks a node without a parent; every other entry comes from a "children" list.
    std::vector<int> parent(nodes.size(), -1);
    for (std::size_t n = 0; n < nodes.size(); ++n)
        if (nodes[n].contains("children"))
            for (const Json& child : nodes[n]["children"])
                parent[child.get<std::size_t>()] = static_cast<int>(n);
    // Wrapped in JSON because NodeMatrix takes the turn as a JSON value.
    const Json angleValue = angle;
    // Starts from the node's own matrix and multiplies each ancestor's on the left, giving root x
    // ... x parent x node; the turn is applied wherever node `turned` appears in that chain.
    auto world = [&](std::size_t node) {
        Mat4 m = NodeMatrix(nodes[node], node == turned ? &angleValue : nullptr);
        for (int up = parent[node]; up >= 0; up = parent[up])
            m = Multiply(NodeMatrix(nodes[up], static_cast<std::size_t>(up) == turned ? &angleValue : nullptr), m);
        return m;
    };
    // The tube is node 1 in both the original and the saved files, since the save keeps every
    // original node at its index.
    const Json& tube = nodes[1];
    const Json& skin = gltf["skins"][tube["skin"].get<std::size_t>()];
    const Json& attributes = gltf["meshes"][tube["mesh"].get<std::size_t>()]["primitives"][0]["attributes"];
    // Read as tightly packed arrays: 3 floats, 4 bytes, 4 floats and 16 floats per element, as
    // RichDocument wrote them.
    const float* positions = reinterpret_cast<const float*>(bytesOf(attributes["POSITION"]));
    const std::uint8_t* joints = reinterpret_cast<const std::uint8_t*>(bytesOf(attributes["JOINTS_0"]));
    const float* weights = reinterpret_cast<const float*>(bytesOf(attributes["WEIGHTS_0"]));
    const float* inverses = reinterpret_cast<const float*>(bytesOf(skin["inverseBindMatrices"]));
    std::vector<std::array<double, 3>> placed;
    // Linear blend skinning: each vertex is the sum over its four slots of weight x (joint's world
    // x inverse bind) x position.
    for (int v = 0; v < kRings * kRingVertices; ++v) {
        std::array<double, 3> p{};
        for (int k = 0; k < 4; ++k) {
            const double w = weights[4 * v + k];
            // Unused slots carry weight 0 and are skipped, so their joint 0 adds nothing.
            if (w == 0)
                continue;
            Mat4 inverse;
            for (int i = 0; i < 16; ++i)
                inverse[i] = inverses[16 * joints[4 * v + k] + i];
            // The slot's number indexes the skin's joint list, which names the node whose world
            // matrix is used.
            const Mat4 m = Multiply(world(skin["joints"][joints[4 * v + k]].get<std::size_t>()), inverse);
            // Rows 0 to 2 of the column-major matrix applied to (x, y, z, 1); the translation
            // column is m[12 + r].
            for (int r = 0; r < 3; ++r)
                p[r] += w * (m[r] * positions[3 * v] + m[4 + r] * positions[3 * v + 1] + m[8 + r] * positions[3 * v + 2] +
                             m[12 + r]);
        }
        placed.push_back(p);
    }
    return placed;
}
}  // namespace

// Opened from its own folder, given a skeleton, saved into another folder as
// glTF and as GLB: every part of the original is there as it was.
TEST(RoundTrip, ARichDocumentKeepsEverythingItHad)
{
    const Folders folders = MakeFolders();
    const RichFiles rich = RichDocument();
    WriteBytes(folders.source + L"rich.gltf", rich.gltf);
    WriteBytes(folders.source + L"rich.bin", rich.bin);
    // tex.png must lie beside rich.gltf because the first image names it; the test later expects a
    // copy beside the saved glTF.
    WriteBytes(folders.source + L"tex.png", std::string(reinterpret_cast<const char*>(kPng), sizeof(kPng)));
    const std::wstring gltfPath = folders.saved + L"saved.gltf", glbPath = folders.saved + L"saved.glb";

    // The checks below expect this run to have added one skeleton before writing the same document
    // both as glTF and as GLB.
    const WorkbenchRun run = RunWorkbench({L"--open", folders.source + L"rich.gltf", L"--down", L"275,46", L"--drag",
                                           L"590,690", L"--gltf", gltfPath, L"--glb", glbPath});
    ASSERT_EQ(run.exitCode, 0u) << run.err;
    // Any warning printed by the run fails the test.
    EXPECT_EQ(run.err, "");
    const Json original = Json::parse(rich.gltf);
    const std::string glb = FileBytes(glbPath);
    ASSERT_GT(glb.size(), 28u) << "no GLB written";
    ASSERT_FALSE(FileBytes(gltfPath).empty()) << "no glTF written";
    const Json savedGltf = ParsedGltf(FileBytes(gltfPath));
    const Json savedGlb = ParsedGltf(glb);

    // Both outputs have to meet the same checks; they differ only in how buffer 0 is stored, which
    // is checked after the loop.
    for (const Json* saved : {&savedGltf, &savedGlb}) {
        SCOPED_TRACE(saved == &savedGltf ? "glTF" : "GLB");
        // Everything the file had, property for property, but what the
        // workbench adds to: the generator, the lists a skeleton joins, the buffers.
        for (const auto& item : original.items()) {
            // Arrays are skipped here because the workbench may append to them; they are compared
            // entry by entry below, and extensionsUsed and buffers are checked after the loop.
            if (item.key() == "asset" || item.value().is_array())
                continue;
            EXPECT_EQ((*saved)[item.key()], item.value()) << item.key();
        }
        Json asset = original["asset"];
        asset["generator"] = "Tarsiven workbench";
        EXPECT_EQ((*saved)["asset"], asset);
        // Each original entry must stay at its index, unchanged; new entries may only follow them.
        for (const char* list : {"nodes", "meshes", "skins", "materials", "textures", "images", "samplers", "cameras",
                                 "animations", "accessors", "bufferViews", "scenes"}) {
            const Json& before = original[list];
            const Json& after = (*saved)[list];
            ASSERT_GE(after.size(), before.size()) << list;
            for (std::size_t i = 0; i < before.size(); ++i) {
                // Scene 1 is the default scene ("scene": 1), the only one given the new node.
                if (std::string(list) == "scenes" && i == 1) {
                    // The default scene gains the new skeleton's node, after its own.
                    Json scene = after[i];
                    ASSERT_EQ(scene["nodes"].size(), before[i]["nodes"].size() + 1);
                    // Removes the appended node by index, so the rest of the scene can be compared
                    // whole.
                    scene["nodes"].erase(scene["nodes"].size() - 1);
                    EXPECT_EQ(scene, before[i]);
                } else {
                    EXPECT_EQ(after[i], before[i]) << list << "/" << i;
                }
            }
        }
        // One skeleton added: its 22 nodes, its skin, its matrices.
        EXPECT_EQ((*saved)["nodes"].size(), original["nodes"].size() + 22);
        // The tube's skin and the new skeleton's.
        EXPECT_EQ((*saved)["skins"].size(), 2u);
        // The original has nodes 0 to 6, so node 7 is the first added; it is the default scene's
        // last entry, as the next check shows.
        EXPECT_EQ((*saved)["nodes"][7]["name"], "Skeleton 2");
        EXPECT_EQ((*saved)["scenes"][1]["nodes"].back(), 7);
        EXPECT_FALSE((*saved)["extensions"].contains("VRMC_vrm"));  // the first skeleton is the file's
    }
    // The .gltf: the .bin and the image file copied beside it, the data:
    // URI as it was, the new matrices in a buffer of their own.
    EXPECT_EQ(savedGltf["buffers"][0], original["buffers"][0]);
    // Both original buffers are kept as written, the file reference and the data: URI alike, and
    // exactly one buffer is added after them.
    EXPECT_EQ(savedGltf["buffers"][1], original["buffers"][1]);
    EXPECT_EQ(savedGltf["buffers"].size(), 3u);
    // Copied into the saved folder because buffer 0 still names rich.bin relative to the saved
    // document.
    EXPECT_EQ(FileBytes(folders.saved + L"rich.bin"), rich.bin);
    EXPECT_EQ(FileBytes(folders.saved + L"tex.png"), std::string(reinterpret_cast<const char*>(kPng), sizeof(kPng)));
    // The .glb: the .bin's bytes are the binary chunk's first ones, byte
    // for byte, the new matrices after them; the data: URI as it was.
    EXPECT_FALSE(savedGlb["buffers"][0].contains("uri"));
    // The original bytes open the binary chunk, so every original view's byteOffset stays valid
    // without renumbering.
    EXPECT_EQ(BinaryChunk(glb).substr(0, rich.bin.size()), rich.bin);
    EXPECT_EQ(savedGlb["buffers"][1], original["buffers"][1]);
    // Two buffers only: the new matrices go into the binary chunk after rich.bin's bytes rather
    // than into a third buffer.
    EXPECT_EQ(savedGlb["buffers"].size(), 2u);

    // The tube bends as it did: node 4 (its middle joint) turned 90 degrees.
    std::vector<std::string> originalBuffers = {rich.bin, ""};
    {
        // The original is read through the document reader to get buffer 1's decoded data: URI
        // bytes, which are the same for the GLB since that buffer is kept as it was.
        Document model;
        std::string reason;
        ASSERT_TRUE(ReadDocumentBytes(rich.gltf, folders.source, model, reason)) << reason;
        originalBuffers[1] = model.source.buffers[1].bytes;
    }
    EXPECT_EQ(savedGltf["extensionsUsed"], original["extensionsUsed"]);
    EXPECT_EQ(savedGlb["extensionsUsed"], original["extensionsUsed"]);
    // In the GLB, buffer 0 is the binary chunk.
    const std::vector<std::string> glbBuffers = {BinaryChunk(glb), originalBuffers[1]};
    // Vertex 8 is ring 2 at (0.25, 2, 0) with joint 2 (Tip): the inverse bind gives (0.25, 0, 0),
    // Tip's translation (0.25, 1, 0), Middle's quarter turn (-1, 0.25, 0) and its translation (-1,
    // 1.25, 0).
    const auto before = SkinnedTube(original, originalBuffers, 4, 1.5707963267948966);
    const auto after = SkinnedTube(savedGlb, glbBuffers, 4, 1.5707963267948966);
    // Compared exactly: the same bytes and the same JSON values give the same arithmetic, so even
    // a rounding difference would show a change in the data.
    EXPECT_EQ(before, after);
    // And it did bend: the tip ring swung from height 2 to beside the middle.
    EXPECT_NEAR(before[8][0], -1.0, 1e-6);
    EXPECT_NEAR(before[8][1], 1.0 + 0.25, 1e-6);

    // Saved again, as it was opened: the same JSON but for the generator.
    const WorkbenchRun again = RunWorkbench({L"--open", gltfPath, L"--gltf", folders.saved + L"again.gltf"});
    ASSERT_EQ(again.exitCode, 0u) << again.err;
    ASSERT_FALSE(FileBytes(folders.saved + L"again.gltf").empty());
    EXPECT_EQ(ParsedGltf(FileBytes(folders.saved + L"again.gltf")), savedGltf);
    // The GLB is written over the file it was opened from and must come out byte for byte the
    // same.
    const WorkbenchRun againGlb = RunWorkbench({L"--open", glbPath, L"--glb", glbPath});
    ASSERT_EQ(againGlb.exitCode, 0u) << againGlb.err;
    EXPECT_EQ(FileBytes(glbPath), glb);
}

// Saving never replaces a file the user did not name: a GLB saved as
// glTF beside someone else's NAME.bin writes its buffer as NAME-1.bin and
// says so, and saved there again it finds its own NAME-1.bin (the same
// bytes) and takes it again; a buffer file copied into another folder does
// the same.
TEST(RoundTrip, SavingLeavesOtherFilesBesideTheDocumentAlone)
{
    // Kept after the test so another test can read the files left here.
    const CaseFolder folder(L"keep", CaseFolder::kKeptForTheValidator);
    // A character document saved as a GLB, so that its buffer has no file name until it is saved
    // as glTF.
    WriteText(folder / L"character.gltf", CharacterGltf(MakeCharacter({"average", 1.75, 1.0, 1.0, false})));
    const WorkbenchRun glb = RunWorkbench({L"--open", folder / L"character.gltf", L"--glb", folder / L"keep.glb"});
    ASSERT_EQ(glb.exitCode, 0u) << glb.err;
    const std::string someoneElses = "not the document's bytes";
    // Stands where saving keep.gltf would put its buffer by default, so the save has to choose
    // another name.
    WriteText(folder / L"keep.bin", someoneElses);

    // The second save finds keep-1.bin holding its own bytes and takes that name again instead of
    // moving on to a new one.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save == 0 ? "first save" : "saved again");
        const WorkbenchRun run = RunWorkbench({L"--open", folder / L"keep.glb", L"--gltf", folder / L"keep.gltf"});
        ASSERT_EQ(run.exitCode, 0u) << run.err;
        EXPECT_EQ(FileBytes(folder / L"keep.bin"), someoneElses);
        const Json saved = ParsedGltf(FileBytes(folder / L"keep.gltf"));
        EXPECT_EQ(saved["buffers"][0]["uri"], "keep-1.bin");
        // The file written holds exactly the buffer's declared length.
        EXPECT_EQ(FileBytes(folder / L"keep-1.bin").size(), saved["buffers"][0]["byteLength"].get<std::size_t>());
        // Expected on both saves, since keep.bin still belongs to someone else the second time.
        EXPECT_EQ(run.err, "workbench: 'keep.bin' beside the document would replace another file: written as "
                           "'keep-1.bin'\n");
    }
    // The exact list shows that the second save made no further file, such as a keep-2.bin.
    EXPECT_EQ(folder.Names(), (std::vector<std::wstring>{L"character.gltf", L"keep-1.bin", L"keep.bin", L"keep.glb",
                                                         L"keep.gltf"}));

    // keep.gltf names keep-1.bin: saved into a folder that holds another keep-1.bin, it is copied as keep-1-1.bin.
    const CaseFolder elsewhere(L"keep-elsewhere", CaseFolder::kKeptForTheValidator);
    // Another file already has the name keep.gltf's buffer would be copied under.
    WriteText(elsewhere / L"keep-1.bin", someoneElses);
    const WorkbenchRun copied = RunWorkbench({L"--open", folder / L"keep.gltf", L"--gltf", elsewhere / L"copy.gltf"});
    ASSERT_EQ(copied.exitCode, 0u) << copied.err;
    EXPECT_EQ(FileBytes(elsewhere / L"keep-1.bin"), someoneElses);
    EXPECT_EQ(ParsedGltf(FileBytes(elsewhere / L"copy.gltf"))["buffers"][0]["uri"], "keep-1-1.bin");
    // The copy holds the source buffer's bytes under its new name, and the other file keeps its
    // own.
    EXPECT_EQ(FileBytes(elsewhere / L"keep-1-1.bin"), FileBytes(folder / L"keep-1.bin"));
    // Opening and drawing the copy shows that its buffer name leads to the bytes.
    const WorkbenchRun reopened = RunWorkbench({L"--open", elsewhere / L"copy.gltf", L"--svg", elsewhere / L"copy.svg"});
    EXPECT_EQ(reopened.exitCode, 0u) << reopened.err;
}

// A document of many skeletons saves and opens again; one beyond the joint
// limit is refused before anything is written, naming the limit.
TEST(RoundTrip, SaveWritesOnlyWhatOpenReads)
{
    // Builds `count` skeletons of 21 bones each: a hip numbered 1, then bones b2 to b21, each the
    // child of the one before with an offset in element 13, and skeleton s set apart from the
    // others by s in element 12.
    auto skeletons = [](int count) {
        auto host = std::make_unique<SubstituteHost>();
        for (int s = 0; s < count; ++s) {
            Matrix4 place;
            place.m[12] = static_cast<float>(s);
            HostBone* bone = host->document.skeleton.AddBone("hip", 1, place, nullptr);
            for (int b = 2; b <= 21; ++b) {
                Matrix4 offset;
                offset.m[13] = 0.5f;
                bone = host->document.skeleton.AddBone("b" + std::to_string(b), b, offset, bone);
            }
        }
        return host;
    };
    const std::wstring path = ScratchDirectory() + L"\\many.gltf";
    {
        // 60 x 21 = 1,260 joints, far below the limit, so the file must open again with every
        // skeleton.
        const auto host = skeletons(60);
        OutputFiles files;
        // Files are only queued by ExportSkeletons; WriteAll writes them, so a refusal in either
        // call must leave the disk as it was.
        ExportSkeletons(Document(), host->document.skeleton, {path, L"", L""}, files);
        files.WriteAll();
        Document model;
        std::string reason;
        ASSERT_TRUE(ReadDocumentFile(path, model, reason)) << reason;
        EXPECT_EQ(model.SkeletonCount(), 60u);
    }
    // Kept to show that the refused save below leaves the earlier file unchanged.
    const std::string before = FileBytes(path);
    const auto host = skeletons(391);  // 8,211 bones
    try {
        OutputFiles files;
        ExportSkeletons(Document(), host->document.skeleton, {path, L"", L""}, files);
        files.WriteAll();
        ADD_FAILURE() << "wrote a document beyond the joint limit";
    } catch (const WorkbenchError& error) {
        EXPECT_EQ(error.exitCode, kExitFailure);
        // 390 skeletons hold 8,190 joints, so skeleton 390's joints 0 and 1 are numbers 8,191 and
        // 8,192 and its joint 2 is the first beyond the limit.
        EXPECT_EQ(error.message, "cannot write the glTF file '" + Utf8(path) +
                                     "': it would not open again: skins/390/joints/2: the skins hold more than the "
                                     "limit of 8192 joints together");
    }
    // The refusal happened before anything was written.
    EXPECT_EQ(FileBytes(path), before);
}

namespace {
// A document of one mesh node: `positions` (floats, base64 of their bytes)
// with the given accessor and primitive JSON around them.
std::string MeshDocument(const std::vector<float>& positions, const std::string& accessors,
                         const std::string& primitive, const std::string& node = "{\"mesh\":0}")
{
    // One buffer view covers all the bytes with no offset, so every accessor a case gives reads
    // from view 0.
    const std::string bytes(reinterpret_cast<const char*>(positions.data()), positions.size() * sizeof(float));
    // Built as text rather than JSON so a case can put in whatever accessor and primitive JSON it
    // needs, including ones the reader refuses.
    return "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[" + node + "],\"meshes\":[{\"primitives\":[" + primitive +
           "]}],\"accessors\":" + accessors + ",\"bufferViews\":[{\"buffer\":0,\"byteLength\":" +
           std::to_string(bytes.size()) + "}],\"buffers\":[{\"byteLength\":" + std::to_string(bytes.size()) +
           ",\"uri\":\"data:application/octet-stream;base64," + Base64(bytes) + "\"}]}";
}
}  // namespace

// The meshes come through the reader's accessor checks, placed by their
// node; triangles, strips and fans alike.
TEST(MeshReading, MeshesArePlacedAndCheckedLikeEveryAccessor)
{
    // Four corners of a unit square in z = 0, 12 floats = 48 bytes.
    const std::vector<float> square = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    const std::string four = "[{\"bufferView\":0,\"componentType\":5126,\"count\":4,\"type\":\"VEC3\"}]";
    struct Case {
        const char* name;
        std::string document;
        std::string answer;  // the triangles' world corners, or the refusal
    };
    // Each triangle corner in order, truncated to whole numbers, after the node has placed the
    // mesh.
    auto corners = [](const Document& model) {
        std::string text;
        for (const MeshPart& part : model.meshes)
            for (std::uint32_t index : part.triangles) {
                const Vector3& p = part.positions[index];
                text += "(" + std::to_string(static_cast<int>(p.x)) + " " + std::to_string(static_cast<int>(p.y)) + " " +
                        std::to_string(static_cast<int>(p.z)) + ")";
            }
        return text;
    };
    // Vertex 1's x is NaN, so the reader refuses it.
    const std::vector<float> nan = {0, 0, 0, std::nanf(""), 0, 0, 0, 1, 0, 1, 1, 0};
    // Strips pair (0, 1, 2) with (1, 3, 2) and fans pair (0, 1, 2) with (0, 2, 3); five vertices
    // need 60 bytes of the view's 48; an index accessor at byte 12 reads the float 1.0, whose bits
    // as an unsigned 32-bit number are 1065353216.
    const Case cases[] = {
        {"triangles, not indexed, moved by the node", MeshDocument(square, four, "{\"attributes\":{\"POSITION\":0}}", "{\"mesh\":0,\"translation\":[10,0,0]}"),
         "(10 0 0)(11 0 0)(10 1 0)"},
        {"a strip", MeshDocument(square, four, "{\"attributes\":{\"POSITION\":0},\"mode\":5}"),
         "(0 0 0)(1 0 0)(0 1 0)(1 0 0)(1 1 0)(0 1 0)"},
        {"a fan", MeshDocument(square, four, "{\"attributes\":{\"POSITION\":0},\"mode\":6}"),
         "(0 0 0)(1 0 0)(0 1 0)(0 0 0)(0 1 0)(1 1 0)"},
        {"lines are not drawn", MeshDocument(square, four, "{\"attributes\":{\"POSITION\":0},\"mode\":1}"), ""},
        {"a position that is not a number", MeshDocument(nan, four, "{\"attributes\":{\"POSITION\":0}}"),
         "meshes/0/primitives/0/attributes/POSITION: vertex 1's position is not a finite number"},
        {"more vertices than the view holds",
         MeshDocument(square, "[{\"bufferView\":0,\"componentType\":5126,\"count\":5,\"type\":\"VEC3\"}]",
                      "{\"attributes\":{\"POSITION\":0}}"),
         "accessors/0: 5 elements from byte 0 lie beyond buffer view 0's 48 bytes"},
        {"positions as a VEC2", MeshDocument(square, "[{\"bufferView\":0,\"componentType\":5126,\"count\":4,\"type\":\"VEC2\"}]",
                                             "{\"attributes\":{\"POSITION\":0}}"),
         "accessors/0/type: must be \"VEC3\" here"},
        {"an index beyond the vertices",
         MeshDocument(square,
                      "[{\"bufferView\":0,\"componentType\":5126,\"count\":4,\"type\":\"VEC3\"},"
                      "{\"bufferView\":0,\"byteOffset\":12,\"componentType\":5125,\"count\":3,\"type\":\"SCALAR\"}]",
                      "{\"attributes\":{\"POSITION\":0},\"indices\":1}"),
         "meshes/0/primitives/0/indices: index 1065353216 at 0 is beyond the 4 vertices"},
        {"a mesh that does not exist", MeshDocument(square, four, "{\"attributes\":{\"POSITION\":0}}", "{\"mesh\":3}"),
         "nodes/0/mesh: mesh 3 does not exist"},
    };
    for (const Case& c : cases) {
        Document model;
        std::string reason;
        const bool read = ReadDocumentBytes(c.document, L"", model, reason);
        // A case that expects corners fails when the read is refused, since the reason is compared
        // in their place.
        EXPECT_EQ(read ? corners(model) : reason, c.answer) << c.name;
    }
}
