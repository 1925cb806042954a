#pragma once

#include <cstddef>
#include <cstdint>

// What a document may ask of the workbench. Each limit is far above what a
// humanoid needs (a rig of a few hundred bones, a dozen levels deep) and far
// below what could exhaust memory, the stack or the reader's time, and each
// is checked before anything it bounds is allocated, walked or converted.
constexpr std::uint64_t kMaxDocumentBytes = 64ull << 20;  // the whole file, textures of a GLB included
constexpr int kMaxJsonDepth = 64;                         // nesting of JSON arrays and objects
constexpr std::size_t kMaxJsonValues = 1000000;           // values in the JSON text
// A float needs at most about 30 characters ("-1.17549435082228750797e-38");
// a longer number is refused before it is converted, which takes time that
// grows with the square of its length.
constexpr std::size_t kMaxJsonNumberChars = 64;
constexpr std::size_t kMaxNodes = 10000;                  // entries of nodes[]
constexpr std::size_t kMaxJoints = 1024;                  // bones of all skins together
constexpr std::size_t kMaxBuffers = 1024;                 // entries of buffers[]: each file one costs a few system calls
constexpr int kMaxTreeDepth = 256;                        // levels of the node tree
constexpr std::size_t kMaxNameBytes = 256;                // a node's name, in UTF-8 bytes
