/*
 * Reads and writes the GLB container: a 12-byte header of three little-endian words (magic,
 * version, total length), then chunks, each a length word, a type word and data padded to four
 * bytes. SplitGlb checks the header and walks every chunk, keeping the first as JSON and the
 * second as binary when its type says so. JoinGlb builds the reverse from one or two chunks.
 */
#include "GlbContainer.h"

#include <cstdio>

#include "DocumentJson.h"

namespace {
constexpr std::uint32_t kMagic = 0x46546C67;       // "glTF"
constexpr std::uint32_t kVersion = 2;
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;   // "JSON"
constexpr std::uint32_t kBinaryChunk = 0x004E4942; // "BIN"
constexpr std::uint64_t kHeaderBytes = 12, kChunkHeaderBytes = 8, kAlignment = 4;

std::uint32_t WordAt(const std::string& bytes, std::uint64_t offset)
{
    std::uint32_t word = 0;
    // Little-endian: bytes 01 00 00 00 give 1. Each caller first makes sure four bytes lie at
    // `offset`.
    for (int i = 3; i >= 0; --i)
        word = (word << 8) | static_cast<unsigned char>(bytes[static_cast<size_t>(offset) + i]);
    return word;
}

std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%08X", static_cast<unsigned>(value));
    return text;
}
}  // namespace

bool HasGlbMagic(const std::string& bytes) { return bytes.size() >= 4 && WordAt(bytes, 0) == kMagic; }

GlbChunks SplitGlb(const std::string& bytes)
{
    const std::uint64_t size = bytes.size();
    if (size < kHeaderBytes)
        Refuse("GLB header", std::to_string(size) + " bytes, shorter than the 12-byte header");
    if (WordAt(bytes, 4) != kVersion)
        Refuse("GLB header", "version " + std::to_string(WordAt(bytes, 4)) + ", not 2");
    // The total length must match the file exactly, so bytes after the last chunk are refused too.
    if (WordAt(bytes, 8) != size)
        Refuse("GLB header", "total length " + std::to_string(WordAt(bytes, 8)) + ", but the file holds " +
                                 std::to_string(size) + " bytes");
    GlbChunks chunks;
    std::uint64_t offset = kHeaderBytes;
    for (int index = 0; offset < size; ++index) {
        const std::string where = "GLB chunk " + std::to_string(index) + " at byte " + std::to_string(offset);
        // offset is below size here, so these subtractions cannot wrap, and sizes are kept in 64
        // bits so start plus length stays exact.
        if (size - offset < kChunkHeaderBytes)
            Refuse(where, "its header runs past the end of the file");
        const std::uint64_t length = WordAt(bytes, offset);
        const std::uint32_t type = WordAt(bytes, offset + 4);
        const std::uint64_t start = offset + kChunkHeaderBytes;
        if (length > size - start)
            Refuse(where, "length " + std::to_string(length) + " runs past the end of the file");
        if (length % kAlignment != 0)
            Refuse(where, "length " + std::to_string(length) + " is not a multiple of 4");
        if (index == 0 && type != kJsonChunk)
            Refuse(where, "type " + Hex(type) + ", but the first chunk must be JSON (0x4E4F534A)");
        // Chunks after the second, and a second chunk of another type, are skipped but still
        // checked for bounds and alignment.
        if (index == 0)
            chunks.json = bytes.substr(static_cast<size_t>(start), static_cast<size_t>(length));
        else if (index == 1 && type == kBinaryChunk) {
            chunks.hasBinary = true;
            chunks.binary = bytes.substr(static_cast<size_t>(start), static_cast<size_t>(length));
        }
        offset = start + length;
    }
    // offset is still at the header only when the file is exactly 12 bytes and holds no chunk.
    if (offset == kHeaderBytes)
        Refuse("GLB", "no JSON chunk");
    return chunks;
}

namespace {
void AddWord(std::string& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void AddChunk(std::string& bytes, std::uint32_t type, const std::string& data, char padding)
{
    // 13 bytes of data round up to 16 with three padding bytes, while 16 stay 16; the length word
    // holds the padded size.
    const std::size_t padded = (data.size() + kAlignment - 1) / kAlignment * kAlignment;
    AddWord(bytes, static_cast<std::uint32_t>(padded));
    AddWord(bytes, type);
    bytes += data;
    bytes.append(padded - data.size(), padding);
}
}  // namespace

std::string JoinGlb(const std::string& json, const std::string& binary)
{
    std::string chunks;
    AddChunk(chunks, kJsonChunk, json, ' ');
    // An empty binary part writes no chunk at all.
    if (!binary.empty())
        AddChunk(chunks, kBinaryChunk, binary, '\0');
    std::string glb;
    AddWord(glb, kMagic);
    AddWord(glb, kVersion);
    AddWord(glb, static_cast<std::uint32_t>(kHeaderBytes + chunks.size()));
    return glb + chunks;
}
