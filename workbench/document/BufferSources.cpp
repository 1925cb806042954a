/*
 * Reads and checks the binary side of a glTF document. Each buffer's bytes come from a GLB binary
 * chunk, a base64 data: URI or a file in the document's folder, and each buffer view's range is
 * then checked within those bytes. CheckBuffers reads the buffers before the views, because a
 * view's buffer index and range are checked against the buffers already in the table. File reads
 * go through ExternalBytes, which takes every byte it reads from the folder's shared budget, so
 * buffers and images read later get only what earlier reads left. A failed check raises a refusal
 * through Refuse, naming the JSON path.
 */
#include "BufferSources.h"

#include <windows.h>

#include "Base64.h"
#include "DocumentLimits.h"
#include "FileInsideFolder.h"
#include "InputFile.h"
#include "Text.h"

namespace {
constexpr const char* kDataPrefix = "data:";
constexpr const char* kBase64Marker = ";base64";  // just before the data's comma
// Offsets and lengths are capped at 2^53, so the sum offset + length in CheckBuffers cannot
// overflow 64 bits.
constexpr std::uint64_t kMaxLength = std::uint64_t(1) << 53;  // JSON's exact whole numbers
constexpr std::uint64_t kMinStride = 4, kMaxStride = 252;

// rfind starting at position 0 matches only at the start, without scanning the rest of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The bytes of the file a relative URI names: a file about to be written
// there, or the one the platform opened once it found it inside the
// document's folder, its size and bytes taken from that open file.
std::string ExternalBytes(const std::string& uri, DocumentFolder& folder, const std::string& where)
{
    PathInsideFolder(uri, where);  // a file about to be written is judged by its URI too
    // A pending file's bytes are returned as they are and take nothing from the budget.
    if (folder.pending)
        for (const auto& file : *folder.pending)
            if (file.first == uri)
                return file.second;
    const OwnedFileHandle file = ResolveFileInsideFolder(folder.folder, uri, where);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size))
        Refuse(where, ShownUri(uri) + " cannot be read: " + ErrorText(HRESULT_FROM_WIN32(GetLastError())));
    // The size is checked before reading, so a file larger than what is left of the budget is
    // refused without being read.
    if (static_cast<std::uint64_t>(size.QuadPart) > folder.budget)
        Refuse(where, ShownUri(uri) + " holds " + std::to_string(size.QuadPart) +
                          " bytes: with the document's other files, more than the limit of " +
                          std::to_string(kMaxDocumentBytes) + " bytes together");
    std::string bytes, reason;
    if (!ReadOpenFile(file.get(), folder.budget, bytes, reason))
        Refuse(where, ShownUri(uri) + " cannot be read: " + reason);
    // Later reads get only what is left: with 100 bytes of budget, a 60-byte file leaves 40, and a
    // 50-byte file after it is refused.
    folder.budget -= bytes.size();
    return bytes;
}

// Buffer `index`'s bytes, from wherever they come (at least its byteLength
// when the document is sound).
BufferSource BufferBytes(const Json& buffer, std::size_t index, DocumentFolder& folder, const GlbChunks* glb,
                         const std::string& where, std::string& source)
{
    BufferSource out;
    const Json* uri = Member(buffer, "uri");
    if (!uri) {
        // Only buffer 0 of a GLB may lack a URI; it then takes the whole binary chunk, which
        // CheckBuffers trims to byteLength.
        if (index != 0 || !glb)
            Refuse(where, "no uri: only the first buffer of a GLB file may have none");
        if (!glb->hasBinary)
            Refuse(where, "no uri, and the GLB file has no binary chunk");
        source = "the GLB's binary chunk";
        out.origin = BufferSource::Origin::GlbChunk;
        out.bytes = glb->binary;
        return out;
    }
    const std::string& text = StringAt(*uri, At(where, "uri"));
    if (StartsWith(text, kDataPrefix)) {
        const std::size_t comma = text.find(',');
        const std::string marker = kBase64Marker;
        // The comma must come right after the base64 marker; the comma < marker.size() test keeps
        // comma - marker.size() from wrapping below zero.
        if (comma == std::string::npos || comma < marker.size() ||
            text.compare(comma - marker.size(), marker.size(), marker) != 0)
            Refuse(At(where, "uri"), "a data: URI without base64 data");
        source = "its data: URI";
        // Called for its refusals, so that malformed base64 is rejected before DecodeBase64 runs;
        // the byte count it returns is discarded.
        Base64Bytes(text, comma + 1, At(where, "uri"));
        out.origin = BufferSource::Origin::DataUri;
        out.bytes = DecodeBase64(text, comma + 1);
        return out;
    }
    source = ShownUri(text);
    out.origin = BufferSource::Origin::File;
    out.uri = text;
    out.bytes = ExternalBytes(text, folder, At(where, "uri"));
    return out;
}
}  // namespace

std::uint64_t Base64Bytes(const std::string& text, std::size_t from, const std::string& where)
{
    const std::size_t length = text.size() - from;
    if (length % 4 != 0)
        Refuse(where, "not base64: " + std::to_string(length) + " characters, not a multiple of 4");
    // Up to two '=' pad the last group; every other character is a digit.
    std::size_t padding = 0;
    // The padding < length test keeps empty text from being indexed before its start.
    while (padding < 2 && padding < length && text[text.size() - 1 - padding] == '=')
        ++padding;
    for (std::size_t at = from; at < text.size() - padding; ++at)
        if (Base64DigitValue(static_cast<unsigned char>(text[at])) < 0)
            Refuse(where, "not base64: character " + std::to_string(at - from) + " of its data is not a base64 digit");
    // Each group of four characters stands for three bytes, less one for each '=': eight
    // characters ending in one '=' give 8 / 4 * 3 - 1 = 5.
    return length / 4 * 3 - padding;
}

BufferTable CheckBuffers(const Json& document, DocumentFolder& folder, const GlbChunks* glb)
{
    BufferTable table;
    if (const Json* buffers = Member(document, "buffers")) {
        RequireArray(*buffers, "buffers", kMaxBuffers, "buffers");
        for (std::size_t i = 0; i < buffers->size(); ++i) {
            const std::string where = At("buffers", i);
            const Json& buffer = (*buffers)[i];
            RequireObject(buffer, where);
            const Json* length = Member(buffer, "byteLength");
            if (!length)
                Refuse(At(where, "byteLength"), "missing");
            const std::uint64_t declared = WholeAt(*length, kMaxLength, At(where, "byteLength"));
            std::string source;
            BufferSource bytes = BufferBytes(buffer, i, folder, glb, where, source);
            // A source shorter than byteLength is refused, and a longer one is cut to byteLength
            // by the resize below, so the view checks later use the declared size.
            if (declared > bytes.bytes.size())
                Refuse(At(where, "byteLength"), std::to_string(declared) + " bytes, but " + source + " holds " +
                                                    std::to_string(bytes.bytes.size()));
            bytes.bytes.resize(static_cast<std::size_t>(declared));
            table.buffers.push_back(std::move(bytes));
        }
    }
    if (const Json* views = Member(document, "bufferViews")) {
        RequireArray(*views, "bufferViews", SIZE_MAX, "buffer views");
        for (std::size_t i = 0; i < views->size(); ++i) {
            const std::string where = At("bufferViews", i);
            const Json& view = (*views)[i];
            RequireObject(view, where);
            const Json* buffer = Member(view, "buffer");
            const Json* length = Member(view, "byteLength");
            if (!buffer || !length)
                Refuse(where, "a buffer view needs its buffer and byteLength");
            // By this point every buffer is in the table, and each view is checked against it.
            const std::size_t index = IndexAt(*buffer, table.buffers.size(), At(where, "buffer"), "buffer");
            const Json* offsetValue = Member(view, "byteOffset");
            const std::uint64_t offset = offsetValue ? WholeAt(*offsetValue, kMaxLength, At(where, "byteOffset")) : 0;
            const std::uint64_t bytes = WholeAt(*length, kMaxLength, At(where, "byteLength"));
            const std::uint64_t available = table.buffers[index].bytes.size();
            // Both terms are at most 2^53, so their sum is exact.
            if (offset + bytes > available)
                Refuse(where, "bytes " + std::to_string(offset) + " to " + std::to_string(offset + bytes) +
                                  " lie beyond buffer " + std::to_string(index) + "'s " + std::to_string(available) +
                                  " bytes");
            std::uint64_t stride = 0;
            if (const Json* strideValue = Member(view, "byteStride")) {
                stride = WholeAt(*strideValue, kMaxStride, At(where, "byteStride"));
                // WholeAt already caps the stride at 252; this check adds the lower bound and the
                // multiple of 4.
                if (stride < kMinStride || stride % 4 != 0)
                    Refuse(At(where, "byteStride"), "not a multiple of 4 from 4 to 252");
            }
            // The four view vectors run in parallel: entry i of each belongs to bufferViews[i].
            table.viewBytes.push_back(bytes);
            table.viewStrides.push_back(stride);
            table.viewOffsets.push_back(offset);
            table.viewBuffers.push_back(index);
        }
    }
    return table;
}

std::vector<ImageFile> ReadImageFiles(const Json& document, DocumentFolder& folder)
{
    std::vector<ImageFile> files;
    const Json* images = Member(document, "images");
    if (!images)
        return files;
    RequireArray(*images, "images", kMaxImages, "images");
    for (std::size_t i = 0; i < images->size(); ++i) {
        const Json& image = (*images)[i];
        const Json* uri = image.is_object() ? Member(image, "uri") : nullptr;
        // An image that is not an object, has no string URI or carries a data: URI is skipped and
        // never read.
        if (!uri || !uri->is_string() || StartsWith(uri->get_ref<const std::string&>(), kDataPrefix))
            continue;
        const std::string& text = uri->get_ref<const std::string&>();
        bool seen = false;
        // A URI that has been read once is not read again, so a duplicate takes nothing more from
        // the budget.
        for (const ImageFile& file : files)
            seen = seen || file.uri == text;
        if (seen)
            continue;
        // A refusal here (a URI outside the folder, an unreadable file, or one larger than the
        // budget left) drops only that image; the budget is reduced only after a successful read,
        // so it stays as it was.
        try {
            files.push_back({text, ExternalBytes(text, folder, At(At("images", i), "uri"))});
        } catch (const DocumentRefusal&) {
            // Not a file the workbench may read: the URI stays as written.
        }
    }
    return files;
}
