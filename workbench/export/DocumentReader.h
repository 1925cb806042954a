#pragma once

// Stand-in until the document reader lands: every file is refused.
#include <string>

#include "SubstituteHost.h"

struct DocumentModel {};

inline bool ReadDocumentFile(const std::wstring&, DocumentModel&, std::string& reason)
{
    reason = "documents cannot be read yet";
    return false;
}

inline void CreateSkeletons(const DocumentModel&, SubstituteHost&) {}
