#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DocumentJson.h"
#include "GlbContainer.h"

// The binary side of a glTF document, checked against what the file really
// holds: buffers[], bufferViews[] within their buffers, and the accessors
// of inverse bind matrices within their views. The skeleton comes from the
// nodes, so no buffer's bytes are kept; only their lengths are checked.
//
// A buffer's bytes are a data: URI with base64 data, a GLB's binary chunk
// (the first buffer, without a URI), or a file named by a relative URI
// inside the document's folder (FileInsideFolder.h), whose size is asked of
// the platform and never read.

struct BufferTable {
    std::vector<std::uint64_t> bufferBytes;  // each buffer's byteLength
    std::vector<std::uint64_t> viewBytes;    // each view's byteLength
    std::vector<std::uint64_t> viewStrides;  // each view's byteStride, 0 when it has none
};

// `glb` is null for a .gltf file; `folder` empty when relative URIs cannot
// be resolved.
BufferTable CheckBuffers(const Json& document, const std::wstring& folder, const GlbChunks* glb);

// Checks that the accessor a skin names (`reference`, at `where`) holds
// `joints` inverse bind matrices (float MAT4) within its buffer view.
void CheckInverseBindMatrices(const Json& document, const BufferTable& buffers, const Json& reference,
                              std::size_t joints, const std::string& where);

// The number of bytes base64 text stands for; refuses (naming `where`) text
// that is not base64 (characters, length, padding).
std::uint64_t Base64Bytes(const std::string& text, std::size_t from, const std::string& where);
