#include "GltfWriter.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "Base64.h"
#include "BoneTransform.h"
#include "DocumentReader.h"
#include "GlbContainer.h"
#include "FileInsideFolder.h"
#include "FilePaths.h"
#include "InputFile.h"
#include "Text.h"
#include "VrmHumanoid.h"

namespace {
constexpr const char* kGenerator = "Tarsiven workbench";
constexpr const char* kDataUriPrefix = "data:application/octet-stream;base64,";
constexpr const char* kVrmExtension = "VRMC_vrm";
constexpr int kFloatComponent = 5126;
constexpr int kUnsignedShortComponent = 5123;
constexpr int kArrayBuffer = 34962;  // a buffer view's target: vertex attributes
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

// The URI with "-n" put before its file name's extension ("a/b-2.bin").
std::string NumberedUri(const std::string& uri, int n)
{
    const std::size_t name = uri.find_last_of('/') == std::string::npos ? 0 : uri.find_last_of('/') + 1;
    std::size_t dot = uri.find_last_of('.');
    if (dot == std::string::npos || dot < name)
        dot = uri.size();
    return uri.substr(0, dot) + "-" + std::to_string(n) + uri.substr(dot);
}

// Whether writing `bytes` at `uri` beside the document at `path` would
// replace a file that holds something else: one that is not this
// document's own (the same bytes, saved here before).
bool WouldReplaceAnother(const std::wstring& path, const std::string& uri, const std::string& bytes)
{
    if (path.empty())
        return false;
    std::wstring file;
    try {
        file = FolderOf(path) + PathInsideFolder(uri, "");
    } catch (const DocumentRefusal&) {
        return false;  // not a place beside the document: the export refuses it
    }
    if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
        return false;
    std::string existing, reason;
    return !ReadInputFile(file, bytes.size(), existing, reason) || existing != bytes;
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
        WriteBindings();
        WriteClip();
        PlaceNewData();
        if (const std::size_t refused = m_document.RefusedBoneCount())
            m_out.notes.push_back(std::to_string(refused) +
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
                const std::wstring file = FileNameOf(m_path);
                const std::string name = Utf8(file.substr(0, ExtensionStart(file)));
                buffer["uri"] = PlaceBeside(UriOfName((name.empty() ? "buffer" : name) + ".bin"), source.bytes, false);
            } else if (source.origin == BufferSource::Origin::File && m_elsewhere) {
                buffer["uri"] = PlaceBeside(source.uri, source.bytes, true);
            }
        }
    }

    void CopyImageFiles()
    {
        if (!m_elsewhere)
            return;
        std::map<std::string, std::string> placed;  // an image file's URI -> where it goes
        for (const ImageFile& file : m_document.source.imageFiles)
            placed[file.uri] = PlaceBeside(file.uri, file.bytes, true);
        Json* images = m_json.contains("images") ? &m_json["images"] : nullptr;
        if (!images || !images->is_array())
            return;
        for (std::size_t i = 0; i < images->size(); ++i) {
            Json& image = (*images)[i];
            if (!image.is_object() || !image.contains("uri") || !image["uri"].is_string())
                continue;
            const std::string uri = image["uri"].get<std::string>();
            const auto copied = placed.find(uri);
            if (copied != placed.end())
                image["uri"] = copied->second;
            else if (uri.rfind("data:", 0) != 0)
                m_out.notes.push_back("image " + std::to_string(i) + "'s file '" + PrintableText(uri) +
                                      "' could not be read beside the opened document and is not copied");
        }
    }

    // A file to write beside the document: at `uri`, or, where another
    // file of the document or an unrelated file on disk already is, at the
    // first free "-1", "-2", ... variant of it. `ownUri`: the document names
    // the file by `uri` already. Returns the URI it goes to.
    std::string PlaceBeside(const std::string& uri, const std::string& bytes, bool ownUri)
    {
        if (m_takenUris.empty())
            m_takenUris = UrisOf(m_json);
        std::string chosen = uri;
        auto taken = [&](const std::string& candidate) {
            for (const auto& planned : m_out.beside)
                if (planned.first == candidate)
                    return true;
            return ((candidate != uri || !ownUri) && m_takenUris.count(candidate)) ||
                   WouldReplaceAnother(m_path, candidate, bytes);
        };
        for (int n = 1; taken(chosen); ++n)
            chosen = NumberedUri(uri, n);
        if (chosen != uri)
            m_out.notes.push_back("'" + PrintableText(uri) + "' beside the document would replace another file: written as '" +
                                  PrintableText(chosen) + "'");
        m_takenUris.insert(chosen);
        m_out.beside.push_back({chosen, bytes});
        return chosen;
    }

    // The skeletons made in the workbench, after everything the file had.
    void AddSkeletons(const std::vector<ExportedSkeleton>& skeletons)
    {
        std::set<std::string> taken = NodeNames();
        bool first = true;
        for (const ExportedSkeleton& skeleton : skeletons) {
            if (skeleton.joints.empty())
                continue;
            const bool fromFile = m_document.Holds(skeleton.joints[0].bone);
            if (!fromFile)
                AddSkeleton(skeleton, taken, first);
            first = false;
        }
        for (const FileBone& bone : m_document.bones)
            if (bone.bone)
                m_nodeOf[bone.bone] = bone.node;
    }

    // Bytes for a new buffer view of the new data, aligned; the view's
    // buffer and offset are set once the data has its place (PlaceNewData).
    std::size_t AddNewView(const void* bytes, std::size_t length, int target)
    {
        m_newData.append((kAlignment - m_newData.size() % kAlignment) % kAlignment, '\0');
        Json& views = ListOf(m_json, "bufferViews");
        m_newViews.push_back(views.size());
        Json view = {{"buffer", 0}, {"byteOffset", m_newData.size()}, {"byteLength", length}};
        if (target)
            view["target"] = target;
        views.push_back(view);
        m_newData.append(static_cast<const char*>(bytes), length);
        return views.size() - 1;
    }

    std::size_t AddAccessor(const void* bytes, std::size_t length, int componentType, std::size_t count,
                            const char* type, int target)
    {
        const std::size_t view = AddNewView(bytes, length, target);
        Json& accessors = ListOf(m_json, "accessors");
        accessors.push_back({{"bufferView", view}, {"componentType", componentType}, {"count", count}, {"type", type}});
        return accessors.size() - 1;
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

    void AddSkeleton(const ExportedSkeleton& skeleton, std::set<std::string>& taken, bool firstOfDocument)
    {
        Json& nodes = ListOf(m_json, "nodes");
        const std::size_t skeletonNode = nodes.size();
        const std::size_t firstJoint = skeletonNode + 1;
        nodes.push_back({{"name", UniqueName(skeleton.name, taken)}, {"children", Json::array({firstJoint})}});
        Json joints = Json::array();
        std::vector<Matrix4> inverses;
        for (std::size_t j = 0; j < skeleton.joints.size(); ++j) {
            std::vector<std::size_t> children;
            for (std::size_t c = 0; c < skeleton.joints.size(); ++c)
                if (skeleton.joints[c].parent == static_cast<int>(j))
                    children.push_back(firstJoint + c);
            ExportedJoint joint = skeleton.joints[j];
            joint.name = UniqueName(joint.name, taken);
            nodes.push_back(JointNode(joint, children));
            joints.push_back(firstJoint + j);
            m_nodeOf[joint.bone] = firstJoint + j;
            inverses.push_back(AffineInverse(joint.bone->World()));
        }
        const std::size_t accessor = AddMatrices(inverses);
        ListOf(m_json, "skins")
            .push_back({{"name", nodes[skeletonNode]["name"]},
                        {"inverseBindMatrices", accessor},
                        {"skeleton", firstJoint},
                        {"joints", joints}});
        AddToScene(skeletonNode);
        if (firstOfDocument)
            AddHumanoid(skeleton, firstJoint);
    }

    // Inverse bind matrices: the row-major, row-vector matrices' 16 floats
    // are glTF's column-major, column-vector matrices as they stand.
    std::size_t AddMatrices(const std::vector<Matrix4>& matrices)
    {
        return AddAccessor(matrices.data(), matrices.size() * sizeof(Matrix4), kFloatComponent, matrices.size(),
                           "MAT4", 0);
    }

    // The bindings: a binding the file holds as it stands is left as it
    // is; one the file had and the workbench changed or removed loses its
    // skin and influences; one made in the workbench gets them anew.
    void WriteBindings()
    {
        std::set<std::size_t> unbinding;
        for (std::size_t node : m_document.boundInFile) {
            const MeshBinding* binding = m_document.BindingOf(node);
            if (!binding || binding->fileSkin < 0)
                unbinding.insert(node);
        }
        for (std::size_t node : unbinding)
            Unbind(node, unbinding);
        for (const MeshBinding& binding : m_document.bindings)
            if (binding.fileSkin < 0)
                AddBinding(binding);
    }

    Json& PrimitiveOf(const MeshPart& part) { return m_json["meshes"][part.mesh]["primitives"][part.primitive]; }

    // Whether a node other than `node`, and than those being unbound, keeps
    // a skin on `mesh`.
    bool SkinnedElsewhere(std::size_t mesh, std::size_t node, const std::set<std::size_t>& unbinding) const
    {
        const Json& nodes = m_json.at("nodes");
        for (std::size_t other = 0; other < nodes.size(); ++other)
            if (other != node && !unbinding.count(other) && nodes[other].contains("skin") &&
                nodes[other].contains("mesh") && nodes[other]["mesh"].get<std::size_t>() == mesh)
                return true;
        return false;
    }

    // The node loses its skin, and every primitive of its mesh, triangles or
    // not, its influences: their joint numbers named the old skin's joints.
    // A mesh that another node still shows skinned keeps them: this node
    // then shows a copy of the mesh without them (the same accessors), so
    // that neither node's skin and mesh disagree.
    void Unbind(std::size_t node, const std::set<std::size_t>& unbinding)
    {
        Json& nodeJson = m_json["nodes"][node];
        nodeJson.erase("skin");
        const std::size_t mesh = nodeJson["mesh"].get<std::size_t>();
        Json& meshes = m_json["meshes"];
        if (SkinnedElsewhere(mesh, node, unbinding)) {
            Json copy = meshes[mesh];
            meshes.push_back(std::move(copy));
            nodeJson["mesh"] = meshes.size() - 1;
            StripInfluences(meshes.back());
        } else {
            StripInfluences(meshes[mesh]);
        }
    }

    static void StripInfluences(Json& mesh)
    {
        for (Json& primitive : mesh["primitives"]) {
            Json& attributes = primitive["attributes"];
            for (auto item = attributes.begin(); item != attributes.end();) {
                const std::string& key = item.key();
                if (key.rfind("JOINTS_", 0) == 0 || key.rfind("WEIGHTS_", 0) == 0)
                    item = attributes.erase(item);
                else
                    ++item;
            }
        }
    }

    // A mesh bound anew is shown by its node alone (the binding refuses one
    // that several show).
    void AddBinding(const MeshBinding& binding)
    {
        m_json["nodes"][binding.node].erase("skin");
        StripInfluences(m_json["meshes"][m_json["nodes"][binding.node]["mesh"].get<std::size_t>()]);
        Json joints = Json::array();
        std::vector<Matrix4> inverses;
        // The mesh at rest stands where it stood: its data placed as before,
        // then undone by each joint's world matrix.
        const NodeMatrix& placement = m_document.meshes[binding.parts.front().part].placement;
        for (const HostBone* bone : binding.joints) {
            joints.push_back(m_nodeOf.at(bone));
            const Matrix4 inverse = AffineInverse(bone->World());
            NodeMatrix jointInverse;
            std::copy(std::begin(inverse.m), std::end(inverse.m), jointInverse.begin());
            const NodeMatrix product = MultipliedBy(placement, jointInverse);
            Matrix4 matrix;
            for (int i = 0; i < 16; ++i)
                matrix.m[i] = static_cast<float>(product[i]);
            inverses.push_back(matrix);
        }
        const std::size_t matrices = AddMatrices(inverses);
        Json& skins = ListOf(m_json, "skins");
        Json& node = m_json["nodes"][binding.node];
        Json skin = {{"inverseBindMatrices", matrices}, {"skeleton", joints[0]}, {"joints", joints}};
        if (node.contains("name") && node["name"].is_string())
            skin["name"] = node["name"].get<std::string>() + " skin";
        skins.push_back(skin);
        node["skin"] = skins.size() - 1;
        for (const PartInfluences& bound : binding.parts) {
            std::vector<std::uint16_t> jointNumbers;
            std::vector<float> weights;
            for (const VertexInfluences& vertex : bound.influences) {
                jointNumbers.insert(jointNumbers.end(), vertex.joints.begin(), vertex.joints.end());
                weights.insert(weights.end(), vertex.weights.begin(), vertex.weights.end());
            }
            const std::size_t count = bound.influences.size();
            Json& attributes = PrimitiveOf(m_document.meshes[bound.part])["attributes"];
            attributes["JOINTS_0"] = AddAccessor(jointNumbers.data(), jointNumbers.size() * sizeof(std::uint16_t),
                                                 kUnsignedShortComponent, count, "VEC4", kArrayBuffer);
            attributes["WEIGHTS_0"] = AddAccessor(weights.data(), weights.size() * sizeof(float), kFloatComponent,
                                                  count, "VEC4", kArrayBuffer);
        }
    }

    // The workbench's clip as an animation named after it: per bone a
    // rotation sampler of its local rotation at every frame, the root's
    // translation too, linear between the clip's times.
    void WriteClip()
    {
        if (!m_document.clip)
            return;
        const SkeletonClip& clip = *m_document.clip;
        std::vector<std::size_t> nodes;
        for (const HostBone* bone : clip.bones) {
            const auto node = m_nodeOf.find(bone);
            if (node == m_nodeOf.end()) {
                m_out.notes.push_back("the motion '" + PrintableText(clip.motion.name) +
                                      "' is not saved: its skeleton is no longer in the document");
                return;
            }
            nodes.push_back(node->second);
        }
        const std::size_t frames = clip.motion.FrameCount(), bones = clip.bones.size();
        std::vector<float> times(frames);
        std::vector<float> rotations(frames * bones * 4), translations(frames * 3);
        for (std::size_t f = 0; f < frames; ++f) {
            times[f] = static_cast<float>(clip.motion.SecondsAt(f));
            const BonePose pose = PoseAtFrame(clip, f);
            for (std::size_t b = 0; b < bones; ++b) {
                const Matrix4 local = PosedLocal(*clip.bones[b], pose);
                const Trs trs = Decompose(local);
                float* out = &rotations[(b * frames + f) * 4];
                // The same turn the short way from the frame before: readers
                // interpolate between neighbours' quaternions as they stand.
                const float* before = f ? out - 4 : nullptr;
                const bool flip = before && before[0] * trs.rotation[0] + before[1] * trs.rotation[1] +
                                                    before[2] * trs.rotation[2] + before[3] * trs.rotation[3] < 0;
                for (int c = 0; c < 4; ++c)
                    out[c] = flip ? -trs.rotation[c] : trs.rotation[c];
                if (b == 0)
                    std::copy(trs.translation, trs.translation + 3, &translations[f * 3]);
            }
        }
        const std::size_t input = AddAccessor(times.data(), times.size() * sizeof(float), kFloatComponent, frames,
                                              "SCALAR", 0);
        Json& accessors = m_json["accessors"];
        accessors[input]["min"] = Json::array({JsonFloat(times.front())});
        accessors[input]["max"] = Json::array({JsonFloat(times.back())});
        Json samplers = Json::array(), channels = Json::array();
        auto addSampler = [&](std::size_t output, std::size_t node, const char* path) {
            channels.push_back({{"sampler", samplers.size()}, {"target", {{"node", node}, {"path", path}}}});
            samplers.push_back({{"input", input}, {"output", output}, {"interpolation", "LINEAR"}});
        };
        addSampler(AddAccessor(translations.data(), translations.size() * sizeof(float), kFloatComponent, frames,
                               "VEC3", 0),
                   nodes[0], "translation");
        for (std::size_t b = 0; b < bones; ++b)
            addSampler(AddAccessor(&rotations[b * frames * 4], frames * 4 * sizeof(float), kFloatComponent, frames,
                                   "VEC4", 0),
                       nodes[b], "rotation");
        ListOf(m_json, "animations")
            .push_back({{"name", clip.motion.name}, {"channels", channels}, {"samplers", samplers}});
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

    // The new skeletons' and bindings' bytes: after a GLB's binary chunk,
    // or in a buffer of their own; then their views point there.
    void PlaceNewData()
    {
        if (m_newData.empty())
            return;
        Json& buffers = ListOf(m_json, "buffers");
        std::size_t buffer = buffers.size(), offset = 0;
        if (m_format == DocumentFormat::Glb && !buffers.empty()) {
            m_binaryChunk.append((kAlignment - m_binaryChunk.size() % kAlignment) % kAlignment, '\0');
            buffer = 0;
            offset = m_binaryChunk.size();
            m_binaryChunk += m_newData;
            buffers[0]["byteLength"] = m_binaryChunk.size();
        } else {
            Json entry = {{"byteLength", m_newData.size()}};
            if (m_format == DocumentFormat::Glb)
                m_binaryChunk = m_newData;
            else
                entry["uri"] = kDataUriPrefix + EncodeBase64(m_newData);
            buffers.push_back(entry);
        }
        for (const std::size_t view : m_newViews) {
            Json& entry = m_json["bufferViews"][view];
            entry["buffer"] = buffer;
            entry["byteOffset"] = entry["byteOffset"].get<std::size_t>() + offset;
        }
    }

    // Save writes only what Open reads: the file is read back, with the
    // files beside it, by the one reader under the one set of limits.
    void CheckOpensAgain()
    {
        Document reread;
        const std::wstring folder = m_path.empty() ? L"" : FolderOf(m_path);
        if (!ReadDocumentBytes(m_out.bytes, folder, reread, m_out.refusal, &m_out.beside))
            return;
        m_out.refusal.clear();
    }

    const Document& m_document;
    DocumentFormat m_format;
    std::wstring m_path;
    Json m_json;
    bool m_elsewhere;
    std::string m_binaryChunk;
    std::string m_newData;                  // the new accessors' bytes, placed at the end
    std::vector<std::size_t> m_newViews;    // their buffer views
    std::map<const HostBone*, std::size_t> m_nodeOf;  // each bone's node
    std::set<std::string> m_takenUris;                // the document's URIs and the files placed beside it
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
