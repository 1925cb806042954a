#include "DocumentFile.h"

#include "DocumentReader.h"
#include "DocumentSkeletons.h"
#include "Failure.h"
#include "FileDialogs.h"
#include "FilePaths.h"
#include "OutputFile.h"
#include "PrintLine.h"
#include "SkeletonExport.h"
#include "SkeletonReport.h"
#include "SvgPicture.h"
#include "ViewWindow.h"
#include "Text.h"

namespace {
const wchar_t kUntitled[] = L"Untitled";

std::wstring DocumentName(const WindowSession& session)
{
    return session.documentPath.empty() ? kUntitled : FileNameOf(session.documentPath);
}

std::string SkeletonCount(const WindowSession& session)
{
    return Counted(session.host.document.skeleton.ChildrenOf(nullptr).size(), "skeleton", "skeletons");
}

// The document as it now stands counts as saved (or freshly opened).
void MarkSaved(WindowSession& session) { session.savedRevision = session.host.document.undo.Revision(); }

// The dialog asks before replacing the file chosen; a BVH export also writes
// the second skeleton and later ones beside it (NAME-2.bvh, ...), and those
// are asked about here. True when none exists or the user said Yes.
bool MayReplaceNumberedBvhFiles(WindowSession& session, const std::wstring& path)
{
    const size_t skeletons = session.host.document.skeleton.ChildrenOf(nullptr).size();
    std::wstring first;
    size_t existing = 0;
    for (size_t number = 2; number <= skeletons; ++number) {
        const std::wstring numbered = BvhPathFor(path, number);
        if (GetFileAttributesW(numbered.c_str()) == INVALID_FILE_ATTRIBUTES)
            continue;
        if (existing++ == 0)
            first = FileNameOf(numbered);
    }
    if (existing == 0)
        return true;
    const std::wstring question =
        existing == 1 ? first + L" already exists.\nReplace it?"
                      : first + L" and " + std::to_wstring(existing - 1) + L" more already exist.\nReplace them?";
    return MessageBoxW(session.frame, question.c_str(), kWindowName, MB_YESNO | MB_ICONWARNING) == IDYES;
}

// Remarks on what was written (a humanoid map left out, and why), on stderr
// as a batch run gives them.
void PrintNotes(const ExportReport& report)
{
    for (const std::string& note : report.notes)
        PrintProblem(note);
}

// Writes the files in one step, or explains why not. True when written.
bool Write(WindowSession& session, const OutputFiles& files)
{
    try {
        files.WriteAll();
        return true;
    } catch (const WorkbenchError& error) {
        Complain(session, error.message);
        return false;
    }
}
}  // namespace

void Complain(WindowSession& session, const std::string& message)
{
    PrintProblem(message);
    ShowMessage(session, message);
    MessageBoxW(session.frame, Wide(message).c_str(), kWindowName, MB_OK | MB_ICONERROR);
}

bool DocumentChanged(const WindowSession& session)
{
    return session.host.document.undo.Revision() != session.savedRevision;
}

std::wstring WindowTitle(const WindowSession& session)
{
    return DocumentName(session) + (DocumentChanged(session) ? L"*" : L"") + L" - " + kWindowName;
}

bool SaveDocument(WindowSession& session, bool askForPath)
{
    std::wstring path = session.documentPath;
    if (path.empty() || askForPath) {
        path = AskPathToSave(session.frame, FileKind::Gltf, path);
        if (path.empty())
            return false;
    }
    // A document opened from a GLB file is saved back as GLB, not as glTF
    // text under a .glb name.
    const bool binary = HasExtension(path, L".glb");
    OutputFiles files;
    ExportReport report;
    try {
        report = ExportSkeletons(session.document, session.host.document.skeleton,
                                 {binary ? L"" : path, binary ? path : L"", L""}, files);
    } catch (const WorkbenchError& error) {
        Complain(session, error.message);
        return false;
    }
    if (!Write(session, files))
        return false;
    PrintNotes(report);
    session.documentPath = path;
    MarkSaved(session);
    ShowMessage(session, "Saved " + Utf8(path) + " (" + SkeletonCount(session) + ")");
    RefreshStatus(session);
    return true;
}

bool MayDiscardChanges(WindowSession& session)
{
    if (!DocumentChanged(session))
        return true;
    const std::wstring question = L"Save changes to " + DocumentName(session) + L" before closing?";
    switch (MessageBoxW(session.frame, question.c_str(), kWindowName, MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        return SaveDocument(session, false);
    case IDNO:
        return true;
    default:
        return false;
    }
}

bool MayClose(WindowSession& session)
{
    try {
        if (session.writeOnClose && session.writeOnClose(WindowGesture(session)))
            return true;  // the document is in a file it opens from
    } catch (const WorkbenchError& error) {
        // Not written: the skeletons are not saved, so ask as without them.
        Complain(session, error.message);
    }
    return MayDiscardChanges(session);
}

void NewDocument(WindowSession& session)
{
    if (!MayDiscardChanges(session))
        return;
    session.host.document.Clear();
    session.document = Document();
    session.meshes = TriangleMesh();
    session.documentPath.clear();
    MarkSaved(session);
    ShowMessage(session, "New document");
    RepaintView(session);
    RefreshStatus(session);
}

void OpenDocument(WindowSession& session)
{
    if (!MayDiscardChanges(session))
        return;
    const std::wstring path = AskPathToOpen(session.frame);
    if (path.empty())
        return;
    // Read and check the whole file first: a refusal leaves the document as it was.
    Document opened;
    std::string reason;
    if (!ReadDocumentFile(path, opened, reason)) {
        Complain(session, "cannot open '" + Utf8(path) + "': " + reason);
        return;
    }
    session.host.document.Clear();
    session.document = std::move(opened);
    CreateSkeletons(session.document, session.host);
    session.meshes = session.document.Triangles();
    const size_t bones = session.document.bones.size();
    const size_t created = bones - session.document.RefusedBoneCount();
    if (created < bones) {
        // What the host made is an untitled document with changes: a save
        // never puts part of the file in place of the whole.
        session.documentPath.clear();
        RepaintView(session);
        RefreshStatus(session);
        Complain(session, "cannot open '" + Utf8(path) + "': the host created " + std::to_string(created) + " of its " +
                              Counted(bones, "bone", "bones"));
        return;
    }
    session.documentPath = path;
    MarkSaved(session);
    ShowMessage(session, "Opened " + Utf8(path) + " (" + SkeletonCount(session) + ")");
    FrameDocument(session);
    RepaintView(session);
    RefreshStatus(session);
}

void ExportDocument(WindowSession& session, FileKind kind)
{
    const std::wstring path = AskPathToSave(session.frame, kind, L"");
    if (path.empty() || (kind == FileKind::Bvh && !MayReplaceNumberedBvhFiles(session, path)))
        return;
    OutputFiles files;
    ExportReport report;
    try {
        if (kind == FileKind::Picture)
            files.Add(path, SvgPicture(session.host, WindowGesture(session), &session.meshes), FileKind::Picture);
        else
            report = ExportSkeletons(session.document, session.host.document.skeleton,
                                     {kind == FileKind::Gltf ? path : L"", kind == FileKind::Glb ? path : L"",
                                      kind == FileKind::Bvh ? path : L""},
                                     files);
    } catch (const WorkbenchError& error) {
        Complain(session, error.message);
        return;
    }
    if (files.Empty()) {
        ShowMessage(session, "Nothing to export: the document has no skeleton");
        return;
    }
    if (!Write(session, files))
        return;
    PrintNotes(report);
    ShowMessage(session, "Exported " + Utf8(path) + " (" + SkeletonCount(session) + ")");
}
