#pragma once

#include <string>

#include "HostSkeleton.h"

// The files to export to; an empty path writes nothing.
struct ExportPaths {
    std::wstring gltf, glb, bvh;
};

// Writes the document's skeletons to the files and returns the lines to print
// about them. A glTF (or GLB) file holds every skeleton; BVH holds one each,
// so skeleton k from 2 on goes to the BVH path with "-k" before its extension
// (skeleton.bvh, skeleton-2.bvh, ...). Throws WorkbenchError when a file
// cannot be written or a bone's position is not finite.
std::string ExportSkeletons(const HostSkeleton& skeleton, const ExportPaths& paths);

// The BVH path of skeleton `number` (1, 2, ...).
std::wstring BvhPathFor(const std::wstring& path, size_t number);
