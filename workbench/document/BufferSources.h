#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "DocumentJson.h"
#include "DocumentSource.h"
#include "GlbContainer.h"

// The binary side of a glTF document, checked against what the file really
// holds and kept: buffers[] with their bytes, and bufferViews[] within their
// buffers.
//
// A buffer's bytes are a data: URI with base64 data, a GLB's binary chunk
// (the first buffer, without a URI), or a file named by a relative URI
// inside the document's folder, and nowhere else, whatever its links lead
// to (FileInsideFolder.h). Images held in files beside the document are
// read too, when they can be; any other image URI is kept as text and never
// followed.

// Where a document's relative URIs lead: its folder, or, for a document
// checked before it is saved, the files about to be written beside it.
// The document's files together hold at most `budget` bytes.
struct DocumentFolder {
    std::wstring folder;  // empty when relative URIs cannot be resolved
    const std::vector<std::pair<std::string, std::string>>* pending = nullptr;  // URI, bytes
    std::uint64_t budget = 0;
};

struct BufferTable {
    std::vector<BufferSource> buffers;       // each buffer's bytes, exactly its byteLength
    std::vector<std::uint64_t> viewBytes;    // each view's byteLength
    std::vector<std::uint64_t> viewStrides;  // each view's byteStride, 0 when it has none
    std::vector<std::uint64_t> viewOffsets;  // each view's byteOffset in its buffer
    std::vector<std::size_t> viewBuffers;    // each view's buffer
};

// `glb` is null for a .gltf file.
BufferTable CheckBuffers(const Json& document, DocumentFolder& folder, const GlbChunks* glb);

// The images of the document held in files beside it, read (each URI once).
// An image URI that is a data: URI, leads outside the folder or names no
// readable file is left as the JSON has it.
std::vector<ImageFile> ReadImageFiles(const Json& document, DocumentFolder& folder);

// The number of bytes base64 text stands for; refuses (naming `where`) text
// that is not base64 (characters, length, padding).
std::uint64_t Base64Bytes(const std::string& text, std::size_t from, const std::string& where);
