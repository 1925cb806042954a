#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DocumentJson.h"

// What a glTF or GLB file brought, kept whole so that saving writes it back:
// its JSON as read (every property, extension and extras, the workbench's
// own or not) and the bytes behind it.

// One entry of buffers[] and where its bytes came from.
struct BufferSource {
    enum class Origin { DataUri, GlbChunk, File };
    Origin origin = Origin::DataUri;
    std::string uri;    // a File's relative URI, as the JSON has it
    std::string bytes;  // exactly its byteLength bytes
};

// An image held in a file beside the document (images[i].uri, relative),
// read when the document was opened so that it can be copied beside a
// document saved elsewhere.
struct ImageFile {
    std::string uri;  // as the JSON has it
    std::string bytes;
};

struct DocumentSource {
    Json json;  // null when the document was not read from a file
    std::vector<BufferSource> buffers;
    std::vector<ImageFile> imageFiles;
    std::wstring folder;  // the folder its relative URIs lead into
};
