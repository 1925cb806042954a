#include "GltfWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "BoneTransform.h"
#include "VrmHumanoid.h"

namespace {
// Bone names stand in JSON strings; bytes outside ASCII are taken as Latin-1.
std::string JsonString(const std::string& text)
{
    std::string result = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            result += '\\';
            result += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x80) {
            char escaped[8];
            std::snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            result += escaped;
        } else {
            result += static_cast<char>(c);
        }
    }
    return result + "\"";
}

std::string JsonArray(const std::vector<std::string>& items)
{
    std::string result = "[";
    for (size_t i = 0; i < items.size(); ++i)
        result += (i ? "," : "") + items[i];
    return result + "]";
}

std::string Base64(const std::vector<unsigned char>& bytes)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t group = bytes[i] << 16;
        if (i + 1 < bytes.size())
            group |= bytes[i + 1] << 8;
        if (i + 2 < bytes.size())
            group |= bytes[i + 2];
        text += digits[(group >> 18) & 63];
        text += digits[(group >> 12) & 63];
        text += i + 1 < bytes.size() ? digits[(group >> 6) & 63] : '=';
        text += i + 2 < bytes.size() ? digits[group & 63] : '=';
    }
    return text;
}

// A bone's local matrix as glTF's translation, rotation (unit quaternion
// x, y, z, w) and scale. The rows of the 3x3 block are the bone's axes
// scaled; a mirroring block keeps its mirror in a negative x scale.
struct Trs {
    float translation[3];
    float rotation[4];
    float scale[3];
};

Trs Decompose(const Matrix4& m)
{
    Trs trs{};
    const TurnAndScale split = SplitTurnAndScale(m);
    const auto& axes = split.turn;
    for (int r = 0; r < 3; ++r) {
        trs.translation[r] = m.m[12 + r];
        trs.scale[r] = static_cast<float>(split.scale[r]);
    }
    // glTF's column-vector rotation g is the transpose of the row-vector one.
    auto g = [&](int r, int c) { return axes[c][r]; };
    double x, y, z, w;
    const double trace = g(0, 0) + g(1, 1) + g(2, 2);
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        w = 0.25 * s, x = (g(2, 1) - g(1, 2)) / s, y = (g(0, 2) - g(2, 0)) / s, z = (g(1, 0) - g(0, 1)) / s;
    } else if (g(0, 0) > g(1, 1) && g(0, 0) > g(2, 2)) {
        double s = std::sqrt(1.0 + g(0, 0) - g(1, 1) - g(2, 2)) * 2.0;
        w = (g(2, 1) - g(1, 2)) / s, x = 0.25 * s, y = (g(0, 1) + g(1, 0)) / s, z = (g(0, 2) + g(2, 0)) / s;
    } else if (g(1, 1) > g(2, 2)) {
        double s = std::sqrt(1.0 + g(1, 1) - g(0, 0) - g(2, 2)) * 2.0;
        w = (g(0, 2) - g(2, 0)) / s, x = (g(0, 1) + g(1, 0)) / s, y = 0.25 * s, z = (g(1, 2) + g(2, 1)) / s;
    } else {
        double s = std::sqrt(1.0 + g(2, 2) - g(0, 0) - g(1, 1)) * 2.0;
        w = (g(1, 0) - g(0, 1)) / s, x = (g(0, 2) + g(2, 0)) / s, y = (g(1, 2) + g(2, 1)) / s, z = 0.25 * s;
    }
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    trs.rotation[0] = static_cast<float>(x / length);
    trs.rotation[1] = static_cast<float>(y / length);
    trs.rotation[2] = static_cast<float>(z / length);
    trs.rotation[3] = static_cast<float>(w / length);
    return trs;
}

std::string Numbers(const float* values, int count)
{
    std::vector<std::string> items;
    for (int i = 0; i < count; ++i)
        items.push_back(ExactDecimal(values[i]));
    return JsonArray(items);
}

std::string JointNode(const ExportedJoint& joint, const std::vector<int>& children)
{
    const Trs trs = Decompose(joint.bone->local);
    // The translation is written even when it is zero: it is the bone's offset.
    std::string node = "{\"name\":" + JsonString(joint.name) + ",\"translation\":" + Numbers(trs.translation, 3);
    if (trs.rotation[0] != 0.0f || trs.rotation[1] != 0.0f || trs.rotation[2] != 0.0f || trs.rotation[3] != 1.0f)
        node += ",\"rotation\":" + Numbers(trs.rotation, 4);
    if (trs.scale[0] != 1.0f || trs.scale[1] != 1.0f || trs.scale[2] != 1.0f)
        node += ",\"scale\":" + Numbers(trs.scale, 3);
    if (!children.empty()) {
        std::vector<std::string> items;
        for (int child : children)
            items.push_back(std::to_string(child));
        node += ",\"children\":" + JsonArray(items);
    }
    // The bone's own name and id, which the node's name cannot carry (it is
    // unique in the file): opening the file gives them back (DocumentReader.h).
    node += ",\"extras\":{\"tarsiven\":{\"boneId\":" + std::to_string(joint.bone->id) +
            ",\"boneName\":" + JsonString(joint.bone->boneName) + "}}";
    return node + "}";
}

// The VRMC_vrm extension for the skeleton whose first node is `firstNode`;
// it must stand in VRM's rest pose (HumanoidRestPoseProblem).
std::string HumanoidExtension(const ExportedSkeleton& skeleton, int firstNode)
{
    std::vector<std::string> bones;
    for (const HumanoidBone& mapped : HumanoidBoneMap()) {
        int node = -1;
        for (size_t j = 0; j < skeleton.joints.size(); ++j)
            if (skeleton.joints[j].bone->boneName == mapped.boneName && node < 0)
                node = firstNode + static_cast<int>(j);
        bones.push_back(JsonString(mapped.vrmName) + ":{\"node\":" + std::to_string(node) + "}");
    }
    std::string humanBones = "{";
    for (size_t i = 0; i < bones.size(); ++i)
        humanBones += (i ? "," : "") + bones[i];
    humanBones += "}";
    return "\"VRMC_vrm\":{\"specVersion\":\"1.0\",\"meta\":{\"name\":" + JsonString(skeleton.name) +
           ",\"authors\":[\"Tarsiven\"],\"licenseUrl\":\"https://vrm.dev/licenses/1.0/\"},\"humanoid\":{\"humanBones\":" +
           humanBones + "}}";
}
}  // namespace

namespace {
// The JSON and the one buffer's bytes; the buffer either embedded in the JSON
// as a data URI or left for a GLB file's binary chunk.
struct GltfParts {
    std::string json;
    std::vector<unsigned char> buffer;
};

GltfParts Gltf(const std::vector<ExportedSkeleton>& skeletons, bool embedBuffer, std::string* humanoidNote)
{
    std::vector<std::string> nodes, skins, accessors, bufferViews, sceneNodes;
    std::vector<unsigned char> buffer;
    std::string humanoid;
    for (const ExportedSkeleton& skeleton : skeletons) {
        if (skeleton.joints.empty())
            continue;
        const int rootNode = static_cast<int>(nodes.size());
        const int firstJoint = rootNode + 1;
        sceneNodes.push_back(std::to_string(rootNode));
        nodes.push_back("{\"name\":" + JsonString(skeleton.name) + ",\"children\":[" + std::to_string(firstJoint) + "]}");

        std::vector<std::string> joints;
        const size_t bufferStart = buffer.size();
        for (size_t j = 0; j < skeleton.joints.size(); ++j) {
            std::vector<int> children;
            for (size_t c = 0; c < skeleton.joints.size(); ++c)
                if (skeleton.joints[c].parent == static_cast<int>(j))
                    children.push_back(firstJoint + static_cast<int>(c));
            nodes.push_back(JointNode(skeleton.joints[j], children));
            joints.push_back(std::to_string(firstJoint + static_cast<int>(j)));

            // The row-major, row-vector matrix's 16 floats are glTF's
            // column-major, column-vector matrix as they stand.
            const Matrix4 inverse = AffineInverse(skeleton.joints[j].bone->World());
            const unsigned char* bytes = reinterpret_cast<const unsigned char*>(inverse.m);
            buffer.insert(buffer.end(), bytes, bytes + sizeof(inverse.m));
        }
        const std::string index = std::to_string(skins.size());
        bufferViews.push_back("{\"buffer\":0,\"byteOffset\":" + std::to_string(bufferStart) +
                              ",\"byteLength\":" + std::to_string(buffer.size() - bufferStart) + "}");
        accessors.push_back("{\"bufferView\":" + index + ",\"componentType\":5126,\"count\":" +
                            std::to_string(skeleton.joints.size()) + ",\"type\":\"MAT4\"}");
        skins.push_back("{\"name\":" + JsonString(skeleton.name) + ",\"inverseBindMatrices\":" + index +
                        ",\"skeleton\":" + std::to_string(firstJoint) + ",\"joints\":" + JsonArray(joints) + "}");
        if (skins.size() == 1) {
            const std::string problem = HumanoidRestPoseProblem(skeleton);
            if (problem.empty())
                humanoid = HumanoidExtension(skeleton, firstJoint);
            else if (humanoidNote)
                *humanoidNote = "VRM humanoid map left out: " + problem;
        }
    }

    std::string json = "{\n\"asset\":{\"version\":\"2.0\",\"generator\":\"Tarsiven workbench\"}";
    if (!humanoid.empty())
        json += ",\n\"extensionsUsed\":[\"VRMC_vrm\"]";
    json += ",\n\"scene\":0,\n\"scenes\":[{\"name\":\"Skeletons\"";
    if (!sceneNodes.empty())
        json += ",\"nodes\":" + JsonArray(sceneNodes);
    json += "}]";
    auto list = [&json](const char* name, const std::vector<std::string>& items) {
        if (items.empty())
            return;
        json += ",\n\"" + std::string(name) + "\":[\n";
        for (size_t i = 0; i < items.size(); ++i)
            json += items[i] + (i + 1 < items.size() ? ",\n" : "\n");
        json += "]";
    };
    list("nodes", nodes);
    list("skins", skins);
    list("accessors", accessors);
    list("bufferViews", bufferViews);
    if (!buffer.empty())
        list("buffers", {"{\"byteLength\":" + std::to_string(buffer.size()) +
                         (embedBuffer ? ",\"uri\":\"data:application/octet-stream;base64," + Base64(buffer) + "\""
                                      : std::string()) +
                         "}"});
    if (!humanoid.empty())
        json += ",\n\"extensions\":{" + humanoid + "}";
    return {json + "\n}\n", buffer};
}

void AddWord(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void AddChunk(std::string& bytes, std::uint32_t type, std::string data, char padding)
{
    while (data.size() % 4 != 0)
        data += padding;
    AddWord(bytes, static_cast<std::uint32_t>(data.size()));
    AddWord(bytes, type);
    bytes += data;
}
}  // namespace

std::string GltfDocument(const std::vector<ExportedSkeleton>& skeletons, std::string* humanoidNote)
{
    return Gltf(skeletons, true, humanoidNote).json;
}

std::string GlbDocument(const std::vector<ExportedSkeleton>& skeletons, std::string* humanoidNote)
{
    const GltfParts parts = Gltf(skeletons, false, humanoidNote);
    std::string chunks;
    AddChunk(chunks, 0x4E4F534A, parts.json, ' ');  // "JSON"
    if (!parts.buffer.empty())
        AddChunk(chunks, 0x004E4942, std::string(parts.buffer.begin(), parts.buffer.end()), '\0');  // "BIN"
    std::string glb;
    AddWord(glb, 0x46546C67);  // "glTF"
    AddWord(glb, 2);
    AddWord(glb, static_cast<std::uint32_t>(12 + chunks.size()));
    return glb + chunks;
}
