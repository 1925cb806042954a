/*
 * Turns a document's bytes into a Document through a fixed order of checks. The GLB container is
 * split when its magic is there, and the JSON is parsed and must be an object. Then asset,
 * required extensions, nodes, scenes, buffers and skins are checked, and bones, meshes, bindings
 * and image files are built from them. A failed check refuses with a DocumentRefusal, which
 * ReadDocumentBytes catches and turns into a reason. ReadDocumentFile only reads the file under
 * the same byte limit and passes its folder on.
 */
#include "DocumentReader.h"

#include <new>

#include "BufferSources.h"
#include "DocumentBindings.h"
#include "DocumentExtensions.h"
#include "DocumentBones.h"
#include "DocumentJson.h"
#include "DocumentLimits.h"
#include "DocumentMeshes.h"
#include "DocumentNodes.h"
#include "DocumentSkins.h"
#include "GlbContainer.h"
#include "JsonBuilder.h"
#include "FilePaths.h"
#include "InputFile.h"
#include "JsonShape.h"
#include "Text.h"

namespace {
constexpr int kNumberOverflow = 406;  // nlohmann's id of a number too large for a double

// CheckJsonShape sees the raw text before the SAX parse; JsonBuilder records the error id and
// byte, so a number too large for a double gets its own message ahead of the general syntax one.
Json ParseJson(const std::string& text)
{
    CheckJsonShape(text);
    Json document;
    JsonBuilder builder(document);
    if (!Json::sax_parse(text, &builder)) {
        if (builder.errorId == kNumberOverflow)
            Refuse("", "not JSON: a number beyond the range of a double at byte " +
                           std::to_string(builder.errorByte));
        Refuse("", "not JSON: a syntax error at byte " + std::to_string(builder.errorByte));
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
    // "2.0" and "2.15" pass; "2", "2.", "2.0-rc" and "20.0" are refused, since the part before the
    // first dot must be exactly "2" and the rest one or more digits.
    const std::size_t dot = text.find('.');
    if (dot == std::string::npos || text.substr(0, dot) != "2" ||
        text.find_first_not_of("0123456789", dot + 1) != std::string::npos || dot + 1 == text.size())
        Refuse("asset/version", "\"" + PrintableText(text.substr(0, 32)) + "\" is not glTF 2 (version 2.x)");
}

// Nodes come first because scenes, skins, meshes and bindings index into them, and buffers precede
// skins, whose inverse bind matrices come from accessors. `glb` stays alive while CheckBuffers
// reads its chunks, and the JSON and buffers are moved into the result only after every reader is
// done with them.
Document ReadDocument(const std::string& bytes, DocumentFolder& folder)
{
    GlbChunks glb;
    const bool binary = HasGlbMagic(bytes);
    if (binary)
        glb = SplitGlb(bytes);
    Json document = ParseJson(binary ? glb.json : bytes);
    CheckAsset(document);
    CheckRequiredExtensions(document);
    const std::vector<DocumentNode> nodes = ReadNodes(document);
    CheckScenes(document, nodes);
    BufferTable buffers = CheckBuffers(document, folder, binary ? &glb : nullptr);
    const std::vector<FileSkin> skins = ReadSkins(document, nodes, buffers);
    Document read;
    read.bones = BonesOf(nodes, skins);
    read.meshes = ReadMeshes(document, nodes, buffers);
    read.bindings = ReadBindings(document, nodes, skins, buffers, read.meshes);
    read.source.imageFiles = ReadImageFiles(document, folder);
    read.source.buffers = std::move(buffers.buffers);
    read.source.folder = folder.folder;
    read.source.json = std::move(document);
    return read;
}
}  // namespace

bool ReadDocumentBytes(const std::string& bytes, const std::wstring& folder, Document& document,
                       std::string& reason, const PendingFiles* pending)
{
    try {
        if (bytes.size() > kMaxDocumentBytes)
            Refuse("", "the file holds " + std::to_string(bytes.size()) + " bytes, more than the limit of " +
                           std::to_string(kMaxDocumentBytes));
        // Whatever the limit leaves after this file goes with the folder: with a limit of 100
        // bytes and a 30-byte file, 70. The check above keeps this subtraction from wrapping.
        DocumentFolder beside{folder, pending, kMaxDocumentBytes - bytes.size()};
        document = ReadDocument(bytes, beside);
        return true;
    } catch (const DocumentRefusal& refusal) {
        reason = refusal.reason;
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read it";
    } catch (const std::exception& error) {
        reason = std::string("cannot be read: ") + error.what();
    }
    // A failed read never leaves a partly filled Document behind.
    document = Document();
    return false;
}

bool ReadDocumentFile(const std::wstring& path, Document& document, std::string& reason)
{
    std::string bytes;
    try {
        // ReadInputFile sets its own reason; allocating the bytes can throw before
        // ReadDocumentBytes's handlers are reached, so that case is caught here.
        if (!ReadInputFile(path, kMaxDocumentBytes, bytes, reason))
            return false;
    } catch (const std::bad_alloc&) {
        reason = "not enough memory to read it";
        return false;
    }
    return ReadDocumentBytes(bytes, FolderOf(path), document, reason);
}
