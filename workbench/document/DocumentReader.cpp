#include "DocumentReader.h"

#include <new>

#include "BufferSources.h"
#include "DocumentBones.h"
#include "DocumentJson.h"
#include "DocumentLimits.h"
#include "DocumentNodes.h"
#include "GlbContainer.h"
#include "FilePaths.h"
#include "InputFile.h"
#include "JsonShape.h"
#include "Text.h"

namespace {
constexpr int kNumberOverflow = 406;  // nlohmann's id of a number too large for a double

// The library's own builder of the value, which also keeps where and why
// the text stops being JSON, so that the text is parsed once. (The builder
// sits in nlohmann's detail namespace; its error handler is hidden here,
// since the parser calls the handler of the type it is given.)
struct LocatingJsonBuilder : nlohmann::detail::json_sax_dom_parser<Json> {
    explicit LocatingJsonBuilder(Json& root) : json_sax_dom_parser(root, false) {}

    template <class Exception>
    bool parse_error(std::size_t position, const std::string&, const Exception& error)
    {
        byte = position;
        id = error.id;
        return false;
    }

    std::size_t byte = 0;
    int id = 0;
};

Json ParseJson(const std::string& text)
{
    CheckJsonShape(text);
    Json document;
    LocatingJsonBuilder builder(document);
    if (!Json::sax_parse(text, &builder)) {
        if (builder.id == kNumberOverflow)
            Refuse("", "not JSON: a number beyond the range of a double at byte " + std::to_string(builder.byte));
        Refuse("", "not JSON: a syntax error at byte " + std::to_string(builder.byte));
    }
    if (!document.is_object())
        Refuse("", "the JSON text is not an object, so not a glTF document");
    return document;
}

// asset/version "2.x": glTF 2.
void CheckAsset(const Json& document)
{
    const Json* asset = Member(document, "asset");
    if (!asset)
        Refuse("asset", "missing: a glTF document has one");
    RequireObject(*asset, "asset");
    const Json* version = Member(*asset, "version");
    if (!version)
        Refuse("asset/version", "missing");
    const std::string& text = StringAt(*version, "asset/version");
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || text.substr(0, dot) != "2" ||
        text.find_first_not_of("0123456789", dot + 1) != std::string::npos || dot + 1 == text.size())
        Refuse("asset/version", "\"" + PrintableText(text.substr(0, 32)) + "\" is not glTF 2 (version 2.x)");
}

DocumentModel ReadDocument(const std::string& bytes, DocumentFolder& folder)
{
    GlbChunks glb;
    const bool binary = HasGlbMagic(bytes);
    if (binary)
        glb = SplitGlb(bytes);
    Json document = ParseJson(binary ? glb.json : bytes);
    CheckAsset(document);
    const std::vector<DocumentNode> nodes = ReadNodes(document);
    CheckScenes(document, nodes);
    BufferTable buffers = CheckBuffers(document, folder, binary ? &glb : nullptr);
    DocumentModel model = BonesOf(document, nodes, buffers);
    model.meshes = ReadMeshes(document, nodes, buffers);
    model.bindings = ReadBindings(document, nodes, buffers, model.meshes);
    model.source.imageFiles = ReadImageFiles(document, folder);
    model.source.buffers = std::move(buffers.buffers);
    model.source.folder = folder.folder;
    model.source.json = std::move(document);
    return model;
}
}  // namespace

std::size_t DocumentModel::SkeletonCount() const
{
    std::size_t roots = 0;
    for (const DocumentBone& bone : bones)
        roots += bone.parent < 0 ? 1 : 0;
    return roots;
}

bool ReadDocumentBytes(const std::string& bytes, const std::wstring& folder, DocumentModel& model,
                       std::string& reason, const PendingFiles* pending)
{
    try {
        if (bytes.size() > kMaxDocumentBytes)
            Refuse("", "the file holds " + std::to_string(bytes.size()) + " bytes, more than the limit of " +
                           std::to_string(kMaxDocumentBytes));
        DocumentFolder beside{folder, pending, kMaxDocumentBytes - bytes.size()};
        model = ReadDocument(bytes, beside);
        return true;
    } catch (const DocumentRefusal& refusal) {
        reason = refusal.reason;
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read it";
    } catch (const std::exception& error) {
        reason = std::string("cannot be read: ") + error.what();
    }
    model = DocumentModel();
    return false;
}

bool ReadDocumentFile(const std::wstring& path, DocumentModel& model, std::string& reason)
{
    std::string bytes;
    try {
        if (!ReadInputFile(path, kMaxDocumentBytes, bytes, reason))
            return false;
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read it";
        return false;
    }
    return ReadDocumentBytes(bytes, FolderOf(path), model, reason);
}
