#pragma once

#include <cstdint>
#include <string>

// A binary glTF file (.glb): a 12-byte header (magic "glTF", version 2, total
// length), a JSON chunk and an optional binary chunk, each an 8-byte header
// (length, type) and its bytes, padded to 4 bytes. Chunks of other types
// are skipped.

// Whether the bytes start with GLB's magic.
bool HasGlbMagic(const std::string& bytes);

struct GlbChunks {
    std::string json;
    bool hasBinary = false;
    std::string binary;  // the binary chunk's bytes: the first buffer's
};

// Splits a GLB file into its chunks. Refuses (DocumentRefusal) a header or
// chunk whose lengths do not agree with the file: a total length that is not
// the file's, a chunk that runs past the end or is not padded, or no JSON
// chunk first.
GlbChunks SplitGlb(const std::string& bytes);

// A GLB file of a JSON text and, when `binary` is not empty, a binary chunk
// (the first buffer's bytes); the JSON is padded with blanks, the binary
// chunk with zeros.
std::string JoinGlb(const std::string& json, const std::string& binary);
