#pragma once

#include <cstddef>
#include <cstdint>

// What a document may ask of the workbench, the same when it is opened and
// when it is saved (a save that would pass one is refused before anything
// is written). Each limit is far above what a humanoid needs (a rig of a
// few hundred bones, a dozen levels deep) and far below what could exhaust
// memory, the stack or the reader's time, and each is checked before
// anything it bounds is allocated, walked or converted.
constexpr std::uint64_t kMaxDocumentBytes = 64ull << 20;  // the file and the files beside it, together
constexpr int kMaxJsonDepth = 64;                         // nesting of JSON arrays and objects
constexpr std::size_t kMaxJsonValues = 1000000;           // values in the JSON text
// A float needs at most about 30 characters ("-1.17549435082228750797e-38");
// a longer number is refused before it is converted, which takes time that
// grows with the square of its length.
constexpr std::size_t kMaxJsonNumberChars = 64;
constexpr std::size_t kMaxNodes = 10000;                  // entries of nodes[]
constexpr std::size_t kMaxJoints = 8192;                  // bones of all skins together: 390 skeletons of 21 bones
constexpr std::size_t kMaxBuffers = 1024;                 // entries of buffers[]: each file one costs a few system calls
constexpr std::size_t kMaxImages = 1024;                  // entries of images[]: the same for each file one
constexpr int kMaxTreeDepth = 256;                        // levels of the node tree
constexpr std::size_t kMaxNameBytes = 256;                // a node's name, in UTF-8 bytes
constexpr std::size_t kMaxMeshVertices = 4u << 20;         // vertices of all meshes' triangle primitives together
constexpr std::size_t kMaxMeshIndices = 12u << 20;         // entries of one index accessor
constexpr std::size_t kMaxMeshTriangles = 4u << 20;        // triangles of all meshes together, instances counted
constexpr std::size_t kMaxMeshPrimitives = 1u << 16;       // primitives of all meshes together, instances counted
