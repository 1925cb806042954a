#pragma once

#include <string>

#include "HostSkeleton.h"
#include "OutputFile.h"

// The files to export to; an empty path writes nothing.
struct ExportPaths {
    std::wstring gltf, glb, bvh;
};

// Adds the document's skeletons, as the files ask, to the files a run writes,
// and returns the lines to print once they are written. A glTF (or GLB) file
// holds every skeleton; BVH holds one each, so skeleton k from 2 on goes to
// the BVH path with "-k" before its extension (skeleton.bvh, skeleton-2.bvh,
// ...). Throws WorkbenchError when a bone's position is not finite.
std::string ExportSkeletons(const HostSkeleton& skeleton, const ExportPaths& paths, OutputFiles& files);

// The BVH path of skeleton `number` (1, 2, ...).
std::wstring BvhPathFor(const std::wstring& path, size_t number);
