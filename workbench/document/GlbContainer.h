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
    std::uint64_t binaryLength = 0;  // the binary chunk's length, the first buffer's bytes
};

// Splits a GLB file into its chunks. Refuses (DocumentRefusal) a header or
// chunk whose lengths do not agree with the file: a total length that is not
// the file's, a chunk that runs past the end or is not padded, or no JSON
// chunk first.
GlbChunks SplitGlb(const std::string& bytes);
