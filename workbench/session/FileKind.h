#pragma once

// The kinds of file the workbench writes: the document as glTF or GLB (which
// it also reads), a file a .gltf names beside it (a buffer's .bin, an
// image), the picture, and BVH.
enum class FileKind { Gltf, Glb, Beside, Picture, Bvh };

// The kind as a message names it: "glTF", "GLB", "picture", "BVH".
inline const char* FileKindName(FileKind kind)
{
    switch (kind) {
    case FileKind::Gltf: return "glTF";
    case FileKind::Glb: return "GLB";
    case FileKind::Beside: return "document's";
    case FileKind::Picture: return "picture";
    case FileKind::Bvh: return "BVH";
    }
    return "output";
}
