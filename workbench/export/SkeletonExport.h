#pragma once

#include <string>
#include <vector>

#include "Document.h"
#include "HostSkeleton.h"
#include "OutputFile.h"

// The files to export to; an empty path writes nothing.
struct ExportPaths {
    std::wstring gltf, glb, bvh;
};

// What an export has to say: the lines to print once its files are written,
// and notes for stderr (such as a VRM humanoid map left out, and why).
struct ExportReport {
    std::string written;
    std::vector<std::string> notes;
};

// Adds the document's skeletons, as the files ask, to the files a run writes.
// A glTF (or GLB) file holds every skeleton; BVH holds one each, so skeleton
// k from 2 on goes to the BVH path with "-k" before its extension
// (skeleton.bvh, skeleton-2.bvh, ...). Throws WorkbenchError when a bone's
// position is not finite.
// A glTF or GLB of a document read from a file holds the whole document
// (GltfWriter.h), with the files beside it that it needs; one that would
// not open again (beyond a limit) is refused, WorkbenchError, before any
// file is written.
ExportReport ExportSkeletons(const Document& document, const HostSkeleton& skeleton, const ExportPaths& paths,
                             OutputFiles& files);

// The BVH path of skeleton `number` (1, 2, ...).
std::wstring BvhPathFor(const std::wstring& path, size_t number);
