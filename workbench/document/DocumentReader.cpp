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

// Listens to the parser only to learn where the text stops being JSON.
struct JsonErrorLocator : nlohmann::json_sax<Json> {
    std::size_t byte = 0;
    int id = 0;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override
    {
        byte = position;
        id = error.id;
        return false;
    }
};

Json ParseJson(const std::string& text)
{
    CheckJsonShape(text);
    JsonErrorLocator locator;
    if (!Json::sax_parse(text, &locator)) {
        if (locator.id == kNumberOverflow)
            Refuse("", "not JSON: a number beyond the range of a double at byte " + std::to_string(locator.byte));
        Refuse("", "not JSON: a syntax error at byte " + std::to_string(locator.byte));
    }
    Json document = Json::parse(text, nullptr, false);
    if (document.is_discarded())
        Refuse("", "not JSON");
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
