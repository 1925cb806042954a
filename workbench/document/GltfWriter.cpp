#include "GltfWriter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

#include "Base64.h"
#include "BoneTransform.h"
#include "DocumentReader.h"
#include "GlbContainer.h"
#include "FilePaths.h"
#include "Text.h"
#include "VrmHumanoid.h"

namespace {
constexpr const char* kGenerator = "Tarsiven workbench";
constexpr const char* kDataUriPrefix = "data:application/octet-stream;base64,";
constexpr const char* kVrmExtension = "VRMC_vrm";
constexpr int kFloatComponent = 5126;
constexpr std::size_t kAlignment = 4;  // of every accessor's bytes in its buffer

// A float as JSON holds it: the double of its shortest decimal, which the
// JSON text then shows as that decimal ("0.1", not 0.10000000149011612).
Json JsonFloat(float value) { return std::strtod(ExactDecimal(value).c_str(), nullptr); }

Json JsonFloats(const float* values, int count)
{
    Json list = Json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(JsonFloat(values[i]));
    return list;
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

Json JointNode(const ExportedJoint& joint, const std::vector<std::size_t>& children)
{
    const Trs trs = Decompose(joint.bone->local);
    // The translation is written even when it is zero: it is the bone's offset.
    Json node = {{"name", joint.name}, {"translation", JsonFloats(trs.translation, 3)}};
    if (trs.rotation[0] != 0.0f || trs.rotation[1] != 0.0f || trs.rotation[2] != 0.0f || trs.rotation[3] != 1.0f)
        node["rotation"] = JsonFloats(trs.rotation, 4);
    if (trs.scale[0] != 1.0f || trs.scale[1] != 1.0f || trs.scale[2] != 1.0f)
        node["scale"] = JsonFloats(trs.scale, 3);
    if (!children.empty())
        node["children"] = children;
    // The bone's own name and id, which the node's name cannot carry (it is
    // unique in the file): opening the file gives them back (DocumentReader.h).
    node["extras"] = {{"tarsiven", {{"boneId", joint.bone->id}, {"boneName", joint.bone->boneName}}}};
    return node;
}

// The VRMC_vrm extension for the skeleton whose first joint is node
// `firstNode`; it must stand in VRM's rest pose (HumanoidRestPoseProblem).
Json HumanoidExtension(const ExportedSkeleton& skeleton, std::size_t firstNode)
{
    Json humanBones = Json::object();
    for (const HumanoidBone& mapped : HumanoidBoneMap()) {
        for (std::size_t j = 0; j < skeleton.joints.size(); ++j)
            if (skeleton.joints[j].bone->boneName == mapped.boneName) {
                humanBones[mapped.vrmName] = {{"node", firstNode + j}};
                break;
            }
    }
    return {{"specVersion", "1.0"},
            {"meta", {{"name", skeleton.name}, {"authors", Json::array({"Tarsiven"})}, {"licenseUrl", "https://vrm.dev/licenses/1.0/"}}},
            {"humanoid", {{"humanBones", humanBones}}}};
}

// The list `key` of the document, made when it has none.
Json& ListOf(Json& document, const char* key)
{
    Json& list = document[key];
    if (!list.is_array())
        list = Json::array();
    return list;
}

// A file name as a relative URI: every byte but letters, digits and
// "-._~" percent-encoded.
std::string UriOfName(const std::string& name)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// "character.bin" beside "character.gltf", or "character-2.bin" when a URI
// of the document already names that.
std::string BufferFileName(const std::wstring& path, const std::set<std::string>& taken)
{
    const std::wstring file = FileNameOf(path);
    std::string name = Utf8(file.substr(0, ExtensionStart(file)));
    if (name.empty())
        name = "buffer";
    std::string candidate = UriOfName(name + ".bin");
    for (int n = 2; taken.count(candidate); ++n)
        candidate = UriOfName(name + "-" + std::to_string(n) + ".bin");
    return candidate;
}

// Every URI the document's buffers and images name.
std::set<std::string> UrisOf(const Json& document)
{
    std::set<std::string> uris;
    for (const char* list : {"buffers", "images"}) {
        const Json* items = document.is_object() ? Member(document, list) : nullptr;
        if (!items || !items->is_array())
            continue;
        for (const Json& item : *items)
            if (item.is_object() && item.contains("uri") && item["uri"].is_string())
                uris.insert(item["uri"].get<std::string>());
    }
    return uris;
}

class Writer {
public:
    Writer(const Document& document, DocumentFormat format, const std::wstring& path)
        : m_document(document), m_format(format), m_path(path),
          m_json(document.FromFile() ? document.source.json : Json::object()),
          m_elsewhere(document.FromFile() && !SameFile(FolderOf(path), document.source.folder))
    {
    }

    WrittenDocument Write(const std::vector<ExportedSkeleton>& skeletons)
    {
        if (!m_document.FromFile())
            m_json = {{"scene", 0}, {"scenes", Json::array({{{"name", "Skeletons"}}})}};
        WriteAsset();
        WriteBuffers();
        CopyImageFiles();
        AddSkeletons(skeletons);
        if (m_document.refusedBones > 0)
            m_out.notes.push_back(std::to_string(m_document.refusedBones) +
                                  " bones of the file are not in the host's document; their nodes and skins are "
                                  "written as the file had them");
        const std::string text = m_json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
        m_out.bytes = m_format == DocumentFormat::Glb ? JoinGlb(text, m_binaryChunk) : text;
        CheckOpensAgain();
        return std::move(m_out);
    }

private:
    void WriteAsset()
    {
        Json& asset = m_json["asset"];
        if (!asset.is_object())
            asset = Json::object();
        if (!asset.contains("version"))
            asset["version"] = "2.0";
        asset["generator"] = kGenerator;
    }

    // The file's buffers, placed as the format asks (see GltfWriter.h).
    void WriteBuffers()
    {
        const std::vector<BufferSource>& sources = m_document.source.buffers;
        if (sources.empty())
            return;
        Json& buffers = m_json["buffers"];
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const BufferSource& source = sources[i];
            Json& buffer = buffers[i];
            if (m_format == DocumentFormat::Glb) {
                if (i == 0) {
                    buffer.erase("uri");
                    m_binaryChunk = source.bytes;
                } else if (source.origin == BufferSource::Origin::File) {
                    buffer["uri"] = kDataUriPrefix + EncodeBase64(source.bytes);
                }
            } else if (source.origin == BufferSource::Origin::GlbChunk) {
                const std::string name = BufferFileName(m_path, UrisOf(m_json));
                buffer["uri"] = name;
                m_out.beside.push_back({name, source.bytes});
            } else if (source.origin == BufferSource::Origin::File && m_elsewhere) {
                m_out.beside.push_back({source.uri, source.bytes});
            }
        }
    }

    void CopyImageFiles()
    {
        if (!m_elsewhere)
            return;
        std::set<std::string> read;
        for (const ImageFile& file : m_document.source.imageFiles) {
            m_out.beside.push_back({file.uri, file.bytes});
            read.insert(file.uri);
        }
        const Json* images = Member(m_json, "images");
        if (!images || !images->is_array())
            return;
        for (std::size_t i = 0; i < images->size(); ++i) {
            const Json& image = (*images)[i];
            if (!image.is_object() || !image.contains("uri") || !image["uri"].is_string())
                continue;
            const std::string& uri = image["uri"].get_ref<const std::string&>();
            if (uri.rfind("data:", 0) != 0 && !read.count(uri))
                m_out.notes.push_back("image " + std::to_string(i) + "'s file '" + PrintableText(uri) +
                                      "' could not be read beside the opened document and is not copied");
        }
    }

    // The skeletons made in the workbench, after everything the file had.
    void AddSkeletons(const std::vector<ExportedSkeleton>& skeletons)
    {
        std::set<std::string> taken = NodeNames();
        std::string matrices;
        bool first = true;
        for (const ExportedSkeleton& skeleton : skeletons) {
            if (skeleton.joints.empty())
                continue;
            const bool fromFile = m_document.Holds(skeleton.joints[0].bone);
            if (!fromFile)
                AddSkeleton(skeleton, taken, matrices, first);
            first = false;
        }
        if (!matrices.empty())
            PlaceMatrices(matrices);
        for (const std::size_t view : m_newViews)
            m_json["bufferViews"][view]["buffer"] = m_matrixBuffer;
        for (const std::size_t view : m_newViews)
            m_json["bufferViews"][view]["byteOffset"] =
                m_json["bufferViews"][view]["byteOffset"].get<std::size_t>() + m_matrixOffset;
    }

    std::set<std::string> NodeNames() const
    {
        std::set<std::string> names;
        if (const Json* nodes = Member(m_json, "nodes"))
            for (const Json& node : *nodes)
                if (node.is_object() && node.contains("name") && node["name"].is_string())
                    names.insert(node["name"].get<std::string>());
        return names;
    }

    void AddSkeleton(const ExportedSkeleton& skeleton, std::set<std::string>& taken, std::string& matrices,
                     bool firstOfDocument)
    {
        Json& nodes = ListOf(m_json, "nodes");
        const std::size_t skeletonNode = nodes.size();
        const std::size_t firstJoint = skeletonNode + 1;
        nodes.push_back({{"name", UniqueName(skeleton.name, taken)}, {"children", Json::array({firstJoint})}});
        Json joints = Json::array();
        const std::size_t matrixStart = matrices.size();
        for (std::size_t j = 0; j < skeleton.joints.size(); ++j) {
            std::vector<std::size_t> children;
            for (std::size_t c = 0; c < skeleton.joints.size(); ++c)
                if (skeleton.joints[c].parent == static_cast<int>(j))
                    children.push_back(firstJoint + c);
            ExportedJoint joint = skeleton.joints[j];
            joint.name = UniqueName(joint.name, taken);
            nodes.push_back(JointNode(joint, children));
            joints.push_back(firstJoint + j);
            // The row-major, row-vector matrix's 16 floats are glTF's
            // column-major, column-vector matrix as they stand.
            const Matrix4 inverse = AffineInverse(joint.bone->World());
            matrices.append(reinterpret_cast<const char*>(inverse.m), sizeof(inverse.m));
        }
        Json& views = ListOf(m_json, "bufferViews");
        m_newViews.push_back(views.size());
        views.push_back({{"buffer", 0}, {"byteOffset", matrixStart}, {"byteLength", matrices.size() - matrixStart}});
        Json& accessors = ListOf(m_json, "accessors");
        const std::size_t accessor = accessors.size();
        accessors.push_back({{"bufferView", views.size() - 1},
                             {"componentType", kFloatComponent},
                             {"count", skeleton.joints.size()},
                             {"type", "MAT4"}});
        ListOf(m_json, "skins")
            .push_back({{"name", nodes[skeletonNode]["name"]},
                        {"inverseBindMatrices", accessor},
                        {"skeleton", firstJoint},
                        {"joints", joints}});
        AddToScene(skeletonNode);
        if (firstOfDocument)
            AddHumanoid(skeleton, firstJoint);
    }

    // The default scene (the first when none is named), or a new one.
    void AddToScene(std::size_t node)
    {
        Json& scenes = ListOf(m_json, "scenes");
        if (scenes.empty()) {
            scenes.push_back({{"name", "Skeletons"}});
            m_json["scene"] = 0;
        }
        const Json* chosen = Member(m_json, "scene");
        const std::size_t scene = chosen ? chosen->get<std::size_t>() : 0;
        ListOf(scenes[scene], "nodes").push_back(node);
    }

    void AddHumanoid(const ExportedSkeleton& skeleton, std::size_t firstJoint)
    {
        const Json* extensions = Member(m_json, "extensions");
        if (extensions && extensions->is_object() && extensions->contains(kVrmExtension))
            return;
        const std::string problem = HumanoidRestPoseProblem(skeleton);
        if (!problem.empty()) {
            m_out.notes.push_back("VRM humanoid map left out: " + problem);
            return;
        }
        m_json["extensions"][kVrmExtension] = HumanoidExtension(skeleton, firstJoint);
        Json& used = ListOf(m_json, "extensionsUsed");
        if (std::find(used.begin(), used.end(), kVrmExtension) == used.end())
            used.push_back(kVrmExtension);
    }

    // The new skeletons' inverse bind matrices: after a GLB's binary chunk,
    // or in a buffer of their own.
    void PlaceMatrices(const std::string& matrices)
    {
        Json& buffers = ListOf(m_json, "buffers");
        if (m_format == DocumentFormat::Glb && !buffers.empty()) {
            m_binaryChunk.append((kAlignment - m_binaryChunk.size() % kAlignment) % kAlignment, '\0');
            m_matrixBuffer = 0;
            m_matrixOffset = m_binaryChunk.size();
            m_binaryChunk += matrices;
            buffers[0]["byteLength"] = m_binaryChunk.size();
            return;
        }
        m_matrixBuffer = buffers.size();
        m_matrixOffset = 0;
        Json buffer = {{"byteLength", matrices.size()}};
        if (m_format == DocumentFormat::Glb)
            m_binaryChunk = matrices;
        else
            buffer["uri"] = kDataUriPrefix + EncodeBase64(matrices);
        buffers.push_back(buffer);
    }

    // Save writes only what Open reads: the file is read back, with the
    // files beside it, by the one reader under the one set of limits.
    void CheckOpensAgain()
    {
        DocumentModel model;
        const std::wstring folder = m_path.empty() ? L"" : FolderOf(m_path);
        if (!ReadDocumentBytes(m_out.bytes, folder, model, m_out.refusal, &m_out.beside))
            return;
        m_out.refusal.clear();
    }

    const Document& m_document;
    DocumentFormat m_format;
    std::wstring m_path;
    Json m_json;
    bool m_elsewhere;
    std::string m_binaryChunk;
    std::vector<std::size_t> m_newViews;
    std::size_t m_matrixBuffer = 0, m_matrixOffset = 0;
    WrittenDocument m_out;
};
}  // namespace

WrittenDocument WriteGltf(const Document& document, const std::vector<ExportedSkeleton>& skeletons,
                          DocumentFormat format, const std::wstring& path)
{
    return Writer(document, format, path).Write(skeletons);
}

namespace {
std::string NewDocument(const std::vector<ExportedSkeleton>& skeletons, DocumentFormat format,
                        std::string* humanoidNote)
{
    WrittenDocument written = WriteGltf(Document(), skeletons, format, L"");
    if (humanoidNote && !written.notes.empty())
        *humanoidNote = written.notes.front();
    return written.bytes;
}
}  // namespace

std::string GltfDocument(const std::vector<ExportedSkeleton>& skeletons, std::string* humanoidNote)
{
    return NewDocument(skeletons, DocumentFormat::Gltf, humanoidNote);
}

std::string GlbDocument(const std::vector<ExportedSkeleton>& skeletons, std::string* humanoidNote)
{
    return NewDocument(skeletons, DocumentFormat::Glb, humanoidNote);
}
