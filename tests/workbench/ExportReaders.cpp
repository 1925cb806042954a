/*
 * Reads exported glTF (JSON text or a GLB file) and BVH files back into plain structures, so tests
 * can compare joint positions, skins, meshes and animations. ReadGlbBytes splits a GLB into its
 * JSON and binary chunks and hands both to ReadGltfJson. ReadGltfJson builds each node's local
 * matrix from its TRS and composes global matrices up the parent chain. It then decodes the
 * buffers, which are either base64 data URIs or the GLB binary chunk, and reads skins, mesh
 * attributes, animations and VRM metadata from them. ReadBvhText parses the hierarchy and applies
 * the first motion frame to get global matrices; every malformed input throws std::runtime_error
 * through Need.
 */
#include "ExportReaders.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "JsonValue.h"

// Plain 4x4 product r = a·b. Translation sits in the last column, so points are column vectors and
// b acts first: Times(Translation, rotation) turns a point, then moves it.
Matrix Times(const Matrix& a, const Matrix& b)
{
    // Value-initialised to zeros, so the sums can accumulate in place.
    Matrix r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r[i][j] += a[i][k] * b[k][j];
    return r;
}

namespace {
Matrix Identity()
{
    Matrix m{};
    for (int i = 0; i < 4; ++i)
        m[i][i] = 1.0;
    return m;
}

Matrix Translation(double x, double y, double z)
{
    Matrix m = Identity();
    m[0][3] = x, m[1][3] = y, m[2][3] = z;
    return m;
}

// Rotation matrix of the quaternion (x, y, z, w), with w as the scalar part. The formula is only a
// pure rotation for a unit quaternion; nothing here normalises it.
Matrix Quaternion(double x, double y, double z, double w)
{
    Matrix m = Identity();
    m[0][0] = 1 - 2 * (y * y + z * z), m[0][1] = 2 * (x * y - z * w), m[0][2] = 2 * (x * z + y * w);
    m[1][0] = 2 * (x * y + z * w), m[1][1] = 1 - 2 * (x * x + z * z), m[1][2] = 2 * (y * z - x * w);
    m[2][0] = 2 * (x * z - y * w), m[2][1] = 2 * (y * z + x * w), m[2][2] = 1 - 2 * (x * x + y * y);
    return m;
}

// Rotation by degrees about one axis, in the right-handed sense. X uses the index pair (1,2), Y
// uses (2,0), and any other letter falls to Z with (0,1). For Turn('Z', 90), c = 0 and s = 1, so
// m[0][1] = -1 and m[1][0] = 1: the x axis is carried onto y.
Matrix Turn(char axis, double degrees)
{
    const double a = degrees * 3.14159265358979323846 / 180.0, c = std::cos(a), s = std::sin(a);
    Matrix m = Identity();
    const int i = axis == 'X' ? 1 : axis == 'Y' ? 2 : 0, j = axis == 'X' ? 2 : axis == 'Y' ? 0 : 1;
    m[i][i] = c, m[i][j] = -s, m[j][i] = s, m[j][j] = c;
    return m;
}

// Standard base64 alphabet, 6 bits per character. A byte is emitted each time 8 or more bits are
// pending. Four characters give 24 bits, which is three bytes. Three characters before '=' give 18
// bits, which is two bytes, and the last 2 bits are dropped. Decoding stops at the first '=', and
// whitespace throws.
std::vector<unsigned char> FromBase64(const std::string& text)
{
    std::vector<unsigned char> bytes;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=')
            break;
        else
            throw std::runtime_error("base64: unexpected character");
        // Old bits shift out of the top of `buffer`, which is harmless because the mask below only
        // takes the 8 bits just above `bits`.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}

void Need(bool condition, const std::string& what)
{
    if (!condition)
        throw std::runtime_error(what);
}

// The translation column, i.e. where the frame's origin lands in the parent or world space.
std::array<double, 3> PositionOf(const Matrix& m) { return {m[0][3], m[1][3], m[2][3]}; }

// The words were already checked by the BVH `number` reader, so no end pointer is needed here.
Matrix TranslationOf(const std::array<std::string, 3>& words)
{
    return Translation(std::strtod(words[0].c_str(), nullptr), std::strtod(words[1].c_str(), nullptr),
                       std::strtod(words[2].c_str(), nullptr));
}
}  // namespace

// Linear search that returns the first node with this name, or nullptr if none has it.
const ReadJoint* ReadGltf::Node(const std::string& name) const
{
    for (const ReadJoint& node : nodes)
        if (node.name == name)
            return &node;
    return nullptr;
}

namespace {
// Little-endian 32-bit read. Starting from byte 3 makes at+3 the most significant byte. Fewer than
// 4 bytes left throws.
std::uint32_t Word(const std::string& bytes, size_t at)
{
    Need(at + 4 <= bytes.size(), "GLB: cut short");
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// A glTF's JSON, with the binary chunk of a GLB file when it comes from one.
ReadGltf ReadGltfJson(const std::string& text, const std::vector<unsigned char>* binaryChunk);
}  // namespace

// With no binary chunk, any buffer lacking a URI is rejected.
ReadGltf ReadGltfText(const std::string& text) { return ReadGltfJson(text, nullptr); }

// A GLB has a 12-byte header (magic, version, total length) followed by chunks. Each chunk has an
// 8-byte header (length, type) and then its data.
ReadGltf ReadGlbBytes(const std::string& bytes, GlbLayout* layout)
{
    Need(Word(bytes, 0) == 0x46546C67, "GLB: no glTF magic");
    layout->version = Word(bytes, 4);
    layout->length = Word(bytes, 8);
    Need(layout->length == bytes.size(), "GLB: length in the header is not the file's");
    std::string json;
    std::vector<unsigned char> binary;
    // Every chunk is recorded in `layout`. A later chunk of the JSON or binary type replaces an
    // earlier one, and other types are skipped. A trailing piece shorter than 8 bytes throws
    // through Word.
    for (size_t at = 12; at < bytes.size();) {
        const std::uint32_t length = Word(bytes, at), type = Word(bytes, at + 4);
        Need(at + 8 + length <= bytes.size(), "GLB: chunk beyond the file");
        layout->chunks.push_back({type, length});
        if (type == 0x4E4F534A)
            json = bytes.substr(at + 8, length);
        else if (type == 0x004E4942)
            binary.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                          bytes.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
        at += 8 + length;
    }
    // The binary vector is passed only when the file has more than one chunk, so a GLB holding
    // just JSON is read like glTF text.
    return ReadGltfJson(json, layout->chunks.size() > 1 ? &binary : nullptr);
}

namespace {
// An accessor's elements, tightly packed or strided, of the one component
// type these tests expect.
template <class Element>
void Elements(const JsonValue& json, const std::vector<std::vector<unsigned char>>& buffers,
              const JsonValue& reference, double componentType, const std::string& type, std::vector<Element>& out)
{
    // The accessor must match the component type and type string the caller asks for. Element must
    // also be that element's exact in-memory size, e.g. std::array<float,3> for a float VEC3,
    // because it is the default stride and the copy size.
    const JsonValue& accessor = json["accessors"][static_cast<size_t>(reference.Number())];
    Need(accessor["componentType"].Number() == componentType && accessor["type"].text == type,
         "an accessor of " + type + " components " + std::to_string(componentType));
    const JsonValue& view = json["bufferViews"][static_cast<size_t>(accessor["bufferView"].Number())];
    size_t offset = view.Find("byteOffset") ? static_cast<size_t>(view["byteOffset"].Number()) : 0;
    if (const JsonValue* extra = accessor.Find("byteOffset"))
        offset += static_cast<size_t>(extra->Number());
    const size_t stride = view.Find("byteStride") ? static_cast<size_t>(view["byteStride"].Number()) : sizeof(Element);
    const std::vector<unsigned char>& bytes = buffers.at(static_cast<size_t>(view["buffer"].Number()));
    const size_t elements = static_cast<size_t>(accessor["count"].Number());
    // Bounds check on the last element. For offset 8, stride 16 and 3 elements, the last one ends
    // at 8 + 32 + 12 = 52 for a VEC3 float, which must not exceed the buffer size. An empty
    // accessor reads nothing.
    Need(elements == 0 || offset + stride * (elements - 1) + sizeof(Element) <= bytes.size(), "accessor beyond its buffer");
    // Appending lets several primitives of one mesh accumulate into the same vector.
    const size_t first = out.size();  // appended to what `out` holds
    out.resize(first + elements);
    for (size_t e = 0; e < elements; ++e)
        std::memcpy(&out[first + e], bytes.data() + offset + stride * e, sizeof(Element));
}

ReadGltf ReadGltfJson(const std::string& text, const std::vector<unsigned char>* binaryChunk)
{
    const JsonValue json = ParseJson(text);
    ReadGltf gltf;
    gltf.version = json["asset"]["version"].text;

    // With no "nodes" array, count is 0 and all node-based passes do nothing.
    const JsonValue* nodes = json.Find("nodes");
    const size_t count = nodes ? nodes->size() : 0;
    std::vector<int> parents(count, -1);
    std::vector<Matrix> locals(count);
    // `trs` keeps the raw numbers per node index; fields whose key is absent keep the NodeTrs
    // defaults.
    gltf.trs.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const JsonValue& node = (*nodes)[i];
        ReadGltf::NodeTrs& trs = gltf.trs[i];
        for (int k = 0; k < 3; ++k) {
            if (const JsonValue* t = node.Find("translation"))
                trs.translation[static_cast<size_t>(k)] = (*t)[static_cast<size_t>(k)].Number();
            if (const JsonValue* scale = node.Find("scale"))
                trs.scale[static_cast<size_t>(k)] = (*scale)[static_cast<size_t>(k)].Number();
        }
        if (const JsonValue* r = node.Find("rotation"))
            for (size_t k = 0; k < 4; ++k)
                trs.rotation[k] = (*r)[k].Number();
        ReadJoint joint{};
        if (const JsonValue* name = node.Find("name"))
            joint.name = name->text;
        // The local matrix is built as T·R·S, the glTF order, so a point is scaled first, then
        // rotated, then translated.
        Matrix local = Identity();
        // Nodes given as a "matrix" are refused, so every local matrix comes from TRS.
        Need(!node.Find("matrix"), "node " + joint.name + ": a matrix where TRS is expected");
        if (const JsonValue* t = node.Find("translation")) {
            Need(t->size() == 3, "translation of three");
            joint.offset = {(*t)[0].Float(), (*t)[1].Float(), (*t)[2].Float()};
            local = Translation((*t)[0].Number(), (*t)[1].Number(), (*t)[2].Number());
        }
        if (const JsonValue* r = node.Find("rotation")) {
            Need(r->size() == 4, "rotation of four");
            local = Times(local, Quaternion((*r)[0].Number(), (*r)[1].Number(), (*r)[2].Number(), (*r)[3].Number()));
        }
        if (const JsonValue* s = node.Find("scale")) {
            Matrix scale = Identity();
            for (int k = 0; k < 3; ++k)
                scale[k][k] = (*s)[k].Number();
            local = Times(local, scale);
        }
        locals[i] = local;
        // Child indices are checked against `count`. A node claimed by two parents throws; cycles
        // are caught in the next pass.
        if (const JsonValue* children = node.Find("children"))
            for (const JsonValue& child : children->items) {
                const size_t c = static_cast<size_t>(child.Number());
                Need(c < count && parents[c] < 0, "a child index out of range or with two parents");
                parents[c] = static_cast<int>(i);
            }
        // True when any node carries a "skin" key.
        gltf.nodeRefersToSkin = gltf.nodeRefersToSkin || node.Find("skin");
        gltf.nodes.push_back(joint);
    }
    // Globals need every parent link, so they are composed only after all nodes are read.
    for (size_t i = 0; i < count; ++i) {
        gltf.trs[i].parent = parents[i];
        Matrix global = locals[i];
        int depth = 0;
        // Ancestors are multiplied on the left, the root outermost. A child translated (0,1,0)
        // under a root translated (0,2,0) gets world (0,3,0).
        for (int p = parents[i]; p >= 0; p = parents[p]) {
            // A chain longer than the node count must revisit a node, so it is reported as a
            // cycle.
            Need(++depth <= static_cast<int>(count), "a cycle of nodes");
            global = Times(locals[p], global);
        }
        gltf.nodes[i].global = global;
        gltf.nodes[i].world = PositionOf(global);
        gltf.nodes[i].parent = parents[i] >= 0 ? gltf.nodes[parents[i]].name : "";
    }
    // Root names of the scene chosen by "scene". Indices outside `nodes` throw through at().
    for (const JsonValue& root : json["scenes"][static_cast<size_t>(json["scene"].Number())]["nodes"].items)
        gltf.sceneRoots.push_back(gltf.nodes.at(static_cast<size_t>(root.Number())).name);

    // Kept in the order of the glTF "buffers" array, so buffer indices in buffer views address
    // this vector directly.
    std::vector<std::vector<unsigned char>> buffers;
    if (const JsonValue* list = json.Find("buffers"))
        for (const JsonValue& buffer : list->items) {
            const size_t length = static_cast<size_t>(buffer["byteLength"].Number());
            if (!buffer.Find("uri")) {
                // A GLB file's first buffer is its binary chunk, padded to 4 bytes.
                Need(binaryChunk && buffers.empty(), "a buffer without a URI outside a GLB file");
                // The GLB binary chunk may carry up to 3 padding bytes beyond the declared
                // byteLength.
                Need(binaryChunk->size() >= length && binaryChunk->size() <= length + 3, "GLB: chunk length");
                buffers.push_back(*binaryChunk);
                continue;
            }
            const std::string prefix = "data:application/octet-stream;base64,";
            const std::string& uri = buffer["uri"].text;
            // Only base64 data URIs are accepted; external files are never opened.
            Need(uri.compare(0, prefix.size(), prefix) == 0, "buffer not embedded as base64");
            buffers.push_back(FromBase64(uri.substr(prefix.size())));
            Need(buffers.back().size() == length, "buffer length");
        }
    if (const JsonValue* skins = json.Find("skins"))
        for (const JsonValue& skin : skins->items) {
            ReadGltf::Skin read;
            read.name = skin["name"].text;
            read.skeleton = gltf.nodes.at(static_cast<size_t>(skin["skeleton"].Number())).name;
            for (const JsonValue& joint : skin["joints"].items)
                read.joints.push_back(gltf.nodes.at(static_cast<size_t>(joint.Number())).name);
            const JsonValue& accessor = json["accessors"][static_cast<size_t>(skin["inverseBindMatrices"].Number())];
            // The inverse bind matrices must be float MAT4, one per listed joint.
            Need(accessor["type"].text == "MAT4" && accessor["componentType"].Number() == 5126, "IBM: float MAT4");
            Need(static_cast<size_t>(accessor["count"].Number()) == read.joints.size(), "IBM: one per joint");
            const JsonValue& view = json["bufferViews"][static_cast<size_t>(accessor["bufferView"].Number())];
            size_t offset = static_cast<size_t>(view["byteOffset"].Number());
            if (const JsonValue* extra = accessor.Find("byteOffset"))
                offset += static_cast<size_t>(extra->Number());
            const std::vector<unsigned char>& bytes = buffers.at(static_cast<size_t>(view["buffer"].Number()));
            for (size_t j = 0; j < read.joints.size(); ++j) {
                // Each matrix is 16 floats, i.e. 64 bytes, read back to back.
                Need(offset + 64 * (j + 1) <= bytes.size(), "IBM beyond its buffer");
                float values[16];
                std::memcpy(values, bytes.data() + offset + 64 * j, sizeof(values));
                Matrix m{};
                for (int k = 0; k < 16; ++k)
                    m[k % 4][k / 4] = values[k];  // column-major
                read.inverseBindMatrices.push_back(m);
            }
            gltf.skins.push_back(read);
        }
    // A third pass over the nodes; only those with a "mesh" key produce a MeshNode.
    for (size_t i = 0; i < count; ++i) {
        const JsonValue* mesh = (*nodes)[i].Find("mesh");
        if (!mesh)
            continue;
        ReadGltf::MeshNode read;
        read.node = gltf.nodes[i].name;
        if (const JsonValue* skin = (*nodes)[i].Find("skin"))
            read.skin = static_cast<int>(skin->Number());
        // All primitives of the mesh are appended into one MeshNode, so the vectors hold their
        // concatenation.
        for (const JsonValue& primitive : json["meshes"][static_cast<size_t>(mesh->Number())]["primitives"].items) {
            const JsonValue& attributes = primitive["attributes"];
            // Quantized positions (KHR_mesh_quantization) are left unread.
            if (json["accessors"][static_cast<size_t>(attributes["POSITION"].Number())]["componentType"].Number() ==
                5126)
                Elements(json, buffers, attributes["POSITION"], 5126, "VEC3", read.positions);
            if (const JsonValue* joints = attributes.Find("JOINTS_0"))
                Elements(json, buffers, *joints, 5123, "VEC4", read.joints);
            if (const JsonValue* weights = attributes.Find("WEIGHTS_0"))
                Elements(json, buffers, *weights, 5126, "VEC4", read.weights);
        }
        gltf.meshNodes.push_back(read);
    }
    if (const JsonValue* animations = json.Find("animations"))
        for (const JsonValue& animation : animations->items) {
            ReadGltf::Animation read;
            if (const JsonValue* name = animation.Find("name"))
                read.name = name->text;
            for (const JsonValue& channel : animation["channels"].items) {
                const JsonValue& sampler = animation["samplers"][static_cast<size_t>(channel["sampler"].Number())];
                ReadGltf::Animation::Channel c;
                c.node = static_cast<size_t>(channel["target"]["node"].Number());
                c.path = channel["target"]["path"].text;
                // A sampler without "interpolation" counts as LINEAR, the glTF default.
                c.interpolation = sampler.Find("interpolation") ? sampler["interpolation"].text : "LINEAR";
                Elements(json, buffers, sampler["input"], 5126, "SCALAR", c.times);
                const JsonValue& output = json["accessors"][static_cast<size_t>(sampler["output"].Number())];
                // Outputs are flattened floats: 4 per key for VEC4 and 3 otherwise. Two rotation
                // keys give 8 values. Any other output type fails the VEC3 check in Elements.
                if (output["type"].text == "VEC4") {
                    std::vector<std::array<float, 4>> values;
                    Elements(json, buffers, sampler["output"], 5126, "VEC4", values);
                    for (const auto& v : values)
                        c.values.insert(c.values.end(), v.begin(), v.end());
                } else {
                    std::vector<std::array<float, 3>> values;
                    Elements(json, buffers, sampler["output"], 5126, "VEC3", values);
                    for (const auto& v : values)
                        c.values.insert(c.values.end(), v.begin(), v.end());
                }
                read.channels.push_back(std::move(c));
            }
            gltf.animations.push_back(std::move(read));
        }
    if (const JsonValue* used = json.Find("extensionsUsed"))
        for (const JsonValue& name : used->items)
            gltf.extensionsUsed.push_back(name.text);
    // Reads VRM metadata only when the top-level extensions hold a VRMC_vrm object.
    if (const JsonValue* extensions = json.Find("extensions"))
        if (const JsonValue* vrm = extensions->Find("VRMC_vrm")) {
            gltf.vrmSpecVersion = (*vrm)["specVersion"].text;
            gltf.vrmName = (*vrm)["meta"]["name"].text;
            gltf.vrmLicenseUrl = (*vrm)["meta"]["licenseUrl"].text;
            for (const JsonValue& author : (*vrm)["meta"]["authors"].items)
                gltf.vrmAuthors.push_back(author.text);
            // Each humanoid bone is paired with the name of the node it targets.
            for (const auto& [bone, target] : (*vrm)["humanoid"]["humanBones"].members)
                gltf.humanBones.emplace_back(bone, gltf.nodes.at(static_cast<size_t>(target["node"].Number())).name);
        }
    return gltf;
}
}  // namespace

// Linear search that returns the first joint with this name, or nullptr if none has it.
const ReadJoint* ReadBvh::Joint(const std::string& name) const
{
    for (const ReadJoint& joint : joints)
        if (joint.name == name)
            return &joint;
    return nullptr;
}

// Whitespace-separated tokens are consumed strictly in BVH order. Each lambda throws on the first
// token that does not fit.
ReadBvh ReadBvhText(const std::string& text)
{
    std::istringstream in(text);
    auto word = [&in] {
        std::string w;
        if (!(in >> w))
            throw std::runtime_error("BVH: unexpected end");
        return w;
    };
    auto expect = [&](const std::string& expected) {
        std::string w = word();
        Need(w == expected, "BVH: expected " + expected + ", found " + w);
    };
    // A token counts as a number only if strtod consumes all of it. The text is returned so
    // callers can parse it as float, double or int.
    auto number = [&] {
        std::string w = word();
        char* end = nullptr;
        std::strtod(w.c_str(), &end);
        Need(*end == '\0', "BVH: not a number: " + w);
        return w;
    };

    // "OFFSET x y z": the three numbers as written.
    auto offsetWords = [&] {
        expect("OFFSET");
        return std::array<std::string, 3>{number(), number(), number()};
    };

    ReadBvh bvh;
    std::vector<std::vector<std::string>> channels;
    std::vector<int> parents;
    std::vector<Matrix> offsets;
    std::vector<std::pair<int, Matrix>> endSiteOffsets;  // the joint it ends, its OFFSET
    expect("HIERARCHY");
    // Indices of joints whose brace is still open; the innermost one is the current parent.
    std::vector<int> open;  // joints whose braces are open
    std::string w = word();
    Need(w == "ROOT", "BVH: ROOT expected");
    for (;;) {
        if (w == "ROOT" || w == "JOINT") {
            ReadJoint joint{};
            joint.name = word();
            joint.parent = open.empty() ? "" : bvh.joints[open.back()].name;
            parents.push_back(open.empty() ? -1 : open.back());
            expect("{");
            // Keeping the words lets the float offset and the double matrix come from the same
            // text.
            const std::array<std::string, 3> offset = offsetWords();
            joint.offset = {std::strtof(offset[0].c_str(), nullptr), std::strtof(offset[1].c_str(), nullptr),
                            std::strtof(offset[2].c_str(), nullptr)};
            offsets.push_back(TranslationOf(offset));
            expect("CHANNELS");
            int n = std::atoi(number().c_str());
            std::vector<std::string> names;
            for (int i = 0; i < n; ++i)
                names.push_back(word());
            channels.push_back(names);
            bvh.channelCounts.push_back(n);
            // The index is pushed before the joint itself, so it equals the joint's position in
            // bvh.joints and in every parallel vector.
            open.push_back(static_cast<int>(bvh.joints.size()));
            bvh.joints.push_back(joint);
        } else if (w == "End") {
            expect("Site");
            expect("{");
            // An End Site belongs to the innermost open joint and has no name or channels of its
            // own.
            endSiteOffsets.emplace_back(open.back(), TranslationOf(offsetWords()));
            expect("}");
        } else if (w == "}") {
            Need(!open.empty(), "BVH: unbalanced braces");
            open.pop_back();
            // Closing the root's brace ends the hierarchy, so only one ROOT is read.
            if (open.empty())
                break;
        } else {
            throw std::runtime_error("BVH: unexpected " + w);
        }
        w = word();
    }
    expect("MOTION");
    expect("Frames:");
    bvh.frames = std::atoi(number().c_str());
    expect("Frame");
    expect("Time:");
    // The frame time must parse as a number, but its value is not kept.
    number();
    Need(bvh.frames >= 1, "BVH: no frame");

    // The first frame: each joint's channels in hierarchy order.
    std::vector<Matrix> globals;
    // Joints are stored in file (pre-)order, so a parent's global is always computed before its
    // children's. Channel values are consumed in the same order.
    for (size_t j = 0; j < bvh.joints.size(); ++j) {
        Matrix local = offsets[j];
        for (const std::string& channel : channels[j]) {
            const std::string value = number();
            const double v = std::strtod(value.c_str(), nullptr);
            // A position value is added to the OFFSET translation, so the root's local origin is
            // OFFSET plus the frame value. `rootPosition` keeps the raw value for whichever joint
            // lists position channels.
            if (channel.find("position") != std::string::npos) {
                const int axis = channel[0] - 'X';
                Need(axis >= 0 && axis < 3, "BVH: channel " + channel);
                bvh.rootPosition[axis] = std::strtof(value.c_str(), nullptr);
                local[axis][3] += v;
            } else {
                // Rotation channels multiply on the right in listed order. With Zrotation
                // Xrotation Yrotation, local = offset·Rz·Rx·Ry.
                Need(channel.size() == 9 && channel.substr(1) == "rotation", "BVH: channel " + channel);
                local = Times(local, Turn(channel[0], v));
            }
        }
        const Matrix global = parents[j] < 0 ? local : Times(globals[parents[j]], local);
        globals.push_back(global);
        bvh.joints[j].global = global;
        bvh.joints[j].world = PositionOf(global);
    }
    // An End Site is a point in its joint's frame, turned with it.
    for (const auto& [joint, offset] : endSiteOffsets)
        bvh.endSites.push_back({bvh.joints[joint].name, PositionOf(Times(globals[joint], offset))});
    return bvh;
}

// Reads the whole file as bytes. A file that cannot be opened yields an empty string rather than
// an error.
std::string ReadFileText(const std::wstring& path)
{
    std::ifstream file(path.c_str(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}
