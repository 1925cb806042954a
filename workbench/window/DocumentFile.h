#pragma once

#include <string>

#include "FileKind.h"
#include "WindowSession.h"

// The window's document as a file: saved as glTF (the same file as --gltf,
// which the document reader opens again), opened through the document
// reader, started anew, exported; and the question asked before unsaved
// changes are thrown away. A file that cannot be read or written gets a
// message box with the system's reason (and the same line on stderr); the
// document stays as it was and no half-written file is left.

// What went wrong: a line on stderr, as a batch run gives it, the status
// line, and a message box the user has to acknowledge.
void Complain(WindowSession& session, const std::string& message);

// True while the document differs from what was last saved or opened.
bool DocumentChanged(const WindowSession& session);

// The program's name: the end of the window's title and the title of its
// message boxes.
constexpr wchar_t kWindowName[] = L"Tarsiven workbench";

// "skeletons.gltf* - Tarsiven workbench": the file name ("Untitled" before
// the first save), a star while changed.
std::wstring WindowTitle(const WindowSession& session);

// Saves to the document's path, asking for one first when it has none or
// when `askForPath`. False when the user cancelled or the file could not be
// written.
bool SaveDocument(WindowSession& session, bool askForPath);

// "Save changes to <name> before closing?" with Yes, No and Cancel, when the
// document has unsaved changes: Yes saves, No throws them away, Cancel
// keeps them. True when the caller may go on.
bool MayDiscardChanges(WindowSession& session);

// Closing writes the files the command line named, and asks the same
// question unless a glTF or GLB file of the document was among them: a
// picture or BVH alone is not a saved document. When they cannot be
// written, a message box says why, and the question follows.
bool MayClose(WindowSession& session);

// A new, empty document with no undo history, after the question.
void NewDocument(WindowSession& session);

// Asks for a document and replaces the current one with it, after the
// question; the undo history starts empty. A file that cannot be read
// changes nothing.
void OpenDocument(WindowSession& session);

// Writes the picture, or the document as a file of that kind (GLB or BVH
// from the menu), to a path the user picks.
void ExportDocument(WindowSession& session, FileKind kind);
