#include "SkeletonExport.h"

#include "BvhWriter.h"
#include "ExportedSkeletons.h"
#include "Failure.h"
#include "FilePaths.h"
#include "GltfWriter.h"
#include "Text.h"

std::wstring BvhPathFor(const std::wstring& path, size_t number)
{
    if (number <= 1)
        return path;
    const size_t dot = ExtensionStart(path);
    return path.substr(0, dot) + L"-" + std::to_wstring(number) + path.substr(dot);
}

ExportReport ExportSkeletons(const HostSkeleton& skeleton, const ExportPaths& paths, OutputFiles& files)
{
    ExportReport report;
    if (paths.gltf.empty() && paths.glb.empty() && paths.bvh.empty())
        return report;
    const std::vector<ExportedSkeleton> skeletons = ExportedSkeletons(skeleton);
    if (const HostBone* bone = FirstBoneBeyondFloats(skeletons))
        throw WorkbenchError{kExitFailure, "cannot export the skeleton: bone '" + bone->boneName +
                                               "' has a transform that is not finite, or whose inverse is not"};
    size_t joints = 0;
    for (const ExportedSkeleton& exported : skeletons)
        joints += exported.joints.size();

    const std::string contents = " (" + Counted(skeletons.size(), "skeleton", "skeletons") + ", " +
                                 Counted(joints, "joint", "joints") + ")\n";
    std::string& text = report.written;
    std::string humanoidNote;
    if (!paths.gltf.empty()) {
        files.Add(paths.gltf, GltfDocument(skeletons, &humanoidNote), FileKind::Gltf);
        text += "glTF: " + Utf8(paths.gltf) + contents;
    }
    if (!paths.glb.empty()) {
        files.Add(paths.glb, GlbDocument(skeletons, &humanoidNote), FileKind::Glb);
        text += "GLB: " + Utf8(paths.glb) + contents;
    }
    if (!paths.bvh.empty()) {
        if (skeletons.empty())
            text += "BVH: nothing written to " + Utf8(paths.bvh) + ": the document has no skeleton\n";
        for (size_t k = 0; k < skeletons.size(); ++k) {
            const std::wstring path = BvhPathFor(paths.bvh, k + 1);
            files.Add(path, BvhDocument(skeletons[k]), FileKind::Bvh);
            text += "BVH: " + Utf8(path) + " (" + skeletons[k].name + ", " +
                    Counted(skeletons[k].joints.size(), "joint", "joints") + ")\n";
        }
    }
    if (!humanoidNote.empty())
        report.notes.push_back(humanoidNote);
    return report;
}
