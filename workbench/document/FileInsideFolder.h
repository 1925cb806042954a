#pragma once

#include <windows.h>

#include <memory>
#include <string>

// Files that a document names by a relative URI (a buffer's, and an image's),
// found only inside the document's folder. A URI is judged twice: by its
// text, before anything is opened, and by where the opened file really
// leads, so that a link or junction inside the folder cannot lead out.

// A URI as a message shows it: quoted, printable, and not too long.
std::string ShownUri(const std::string& uri);

// A relative URI as a path inside the document's folder, percent-decoded,
// its "." segments dropped and each ".." taking the segment before it away,
// with backslashes; refuses (naming `where`) one that could name anything
// outside it: absolute paths, drives, URLs, a ".." above the folder, names the
// platform shortens (trailing dots and blanks) and device names, matched as
// the platform matches them (CON, "con .bin", "nul.txt.bin", COM1 to COM9,
// LPT1 to LPT9, and COM and LPT with a superscript 1, 2 or 3).
std::wstring PathInsideFolder(const std::string& uri, const std::string& where);

struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using OwnedFileHandle = std::unique_ptr<void, HandleCloser>;

// Opens for reading the file that a relative URI names inside `folder`
// (empty: the document has none, and the URI is refused). The platform
// tells where the open file and the folder really lead, with every link and
// junction followed (GetFinalPathNameByHandleW; Wine resolves Unix links
// there too); one that leads outside the folder is refused without a word
// about what it reaches, not even its size. A folder is refused too. The
// file stays open, so what was checked is what is read.
OwnedFileHandle ResolveFileInsideFolder(const std::wstring& folder, const std::string& uri, const std::string& where);
