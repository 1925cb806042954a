/*
 * Turns the document's skeletons into files for OutputFiles. ExportSkeletons flattens the host
 * skeleton once and refuses it if a bone's transform is not finite. It then gives the same
 * skeleton list to the glTF writer for each of the glTF and GLB paths, and to the BVH writer once
 * per skeleton. Only folders reach the disk here. A set shared by both glTF calls adds each beside
 * file once per run.
 */
#include "SkeletonExport.h"

#include <algorithm>
#include <set>

#include "BufferSources.h"
#include "BvhWriter.h"
#include "ExportedSkeletons.h"
#include "Failure.h"
#include "FilePaths.h"
#include "FileInsideFolder.h"
#include "GltfWriter.h"
#include "InputFile.h"
#include "Text.h"

// Skeleton 1 keeps the path as given, and number 0 is treated the same. Later numbers get
// "-number" before the extension, so ("skeleton.bvh", 3) gives "skeleton-3.bvh".
std::wstring BvhPathFor(const std::wstring& path, size_t number)
{
    if (number <= 1)
        return path;
    const size_t dot = ExtensionStart(path);
    return path.substr(0, dot) + L"-" + std::to_wstring(number) + path.substr(dot);
}

namespace {
// Makes the folders a file beside the document goes into ("textures\\"),
// when they are not there yet.
void MakeFolders(const std::wstring& path)
{
    // Creates each folder prefix shallowest first, so a parent exists before its child. The search
    // starts at index 3, so a slash among the first three characters (as in "C:\") makes no call.
    // A folder already there makes CreateDirectoryW fail, and that result is ignored.
    for (std::size_t slash = path.find_first_of(L"\\/", 3); slash != std::wstring::npos;
         slash = path.find_first_of(L"\\/", slash + 1))
        CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
}

// The document as glTF or GLB at `path`, with the files beside it.
// A file beside both a .gltf and a .glb of the run is written once.
void AddDocument(const Document& document, const std::vector<ExportedSkeleton>& skeletons, DocumentFormat format,
                 const std::wstring& path, OutputFiles& files, std::set<std::wstring>& besideFiles,
                 ExportReport& report)
{
    const FileKind kind = format == DocumentFormat::Glb ? FileKind::Glb : FileKind::Gltf;
    WrittenDocument written = WriteGltf(document, skeletons, format, path);
    // A refusal stops the whole export before this document or any beside file reaches
    // OutputFiles.
    if (!written.refusal.empty())
        throw WorkbenchError{kExitFailure, std::string("cannot write the ") + FileKindName(kind) + " file '" + Utf8(path) +
                                               "': it would not open again: " + written.refusal};
    files.Add(path, std::move(written.bytes), kind);
    for (auto& file : written.beside) {
        std::wstring beside;
        try {
            // A beside name that PathInsideFolder refuses becomes a WorkbenchError naming the
            // document.
            beside = FolderOf(path) + PathInsideFolder(file.first, "");
        } catch (const DocumentRefusal& refusal) {
            throw WorkbenchError{kExitFailure, "cannot write a file beside '" + Utf8(path) + "': " + refusal.reason};
        }
        // A .gltf and a .glb in one folder give their beside files the same path, so the second
        // copy is dropped.
        if (!besideFiles.insert(beside).second)
            continue;
        MakeFolders(beside);
        files.Add(beside, std::move(file.second), FileKind::Beside);
    }
    // Each note is kept once, in first-seen order.
    for (std::string& note : written.notes)
        if (std::find(report.notes.begin(), report.notes.end(), note) == report.notes.end())
            report.notes.push_back(std::move(note));
}
}  // namespace

ExportReport ExportSkeletons(const Document& document, const HostSkeleton& skeleton, const ExportPaths& paths,
                             OutputFiles& files)
{
    ExportReport report;
    // With no path asked for, the skeleton is not even flattened or checked.
    if (paths.gltf.empty() && paths.glb.empty() && paths.bvh.empty())
        return report;
    const std::vector<ExportedSkeleton> skeletons = ExportedSkeletons(skeleton);
    // Checked before any document is built, so a bad transform adds no file at all.
    if (const HostBone* bone = FirstBoneBeyondFloats(skeletons))
        throw WorkbenchError{kExitFailure, "cannot export the skeleton: bone '" + bone->boneName +
                                               "' has a transform that is not finite, or whose inverse is not"};
    size_t joints = 0;
    for (const ExportedSkeleton& exported : skeletons)
        joints += exported.joints.size();

    std::string motion;
    for (const ExportedSkeleton& exported : skeletons)
        if (document.clip && document.clip->On(exported.joints.front().bone))
            motion = ", the motion '" + PrintableText(document.clip->motion.name) + "' in " +
                     Counted(document.clip->motion.FrameCount(), "frame", "frames");
    const std::string contents = " (" + Counted(skeletons.size(), "skeleton", "skeletons") + ", " +
                                 Counted(joints, "joint", "joints") + motion + ")\n";
    std::string& text = report.written;
    std::set<std::wstring> besideFiles;
    if (!paths.gltf.empty()) {
        AddDocument(document, skeletons, DocumentFormat::Gltf, paths.gltf, files, besideFiles, report);
        text += "glTF: " + Utf8(paths.gltf) + contents;
    }
    if (!paths.glb.empty()) {
        AddDocument(document, skeletons, DocumentFormat::Glb, paths.glb, files, besideFiles, report);
        text += "GLB: " + Utf8(paths.glb) + contents;
    }
    if (!paths.bvh.empty()) {
        // With no skeleton, BVH gets a report line and no file, while glTF and GLB are still
        // written.
        if (skeletons.empty())
            text += "BVH: nothing written to " + Utf8(paths.bvh) + ": the document has no skeleton\n";
        for (size_t k = 0; k < skeletons.size(); ++k) {
            const std::wstring path = BvhPathFor(paths.bvh, k + 1);
            // The clip goes into a skeleton's BVH only when it is on that skeleton's first joint's
            // bone, the same test as for the summary.
            const SkeletonClip* clip =
                document.clip && document.clip->On(skeletons[k].joints.front().bone) ? document.clip.get() : nullptr;
            files.Add(path, BvhDocument(skeletons[k], clip), FileKind::Bvh);
            text += "BVH: " + Utf8(path) + " (" + skeletons[k].name + ", " +
                    Counted(skeletons[k].joints.size(), "joint", "joints") +
                    (clip ? ", the motion '" + PrintableText(clip->motion.name) + "' in " +
                                Counted(clip->motion.FrameCount(), "frame", "frames")
                          : std::string()) +
                    ")\n";
        }
    }
    return report;
}
