/*
 * Records each call of the preview mesh in the shared journal, then applies any planned fault
 * before touching the stored vertex and face lists. A fault that writes nothing leaves the lists
 * and the caller's index unchanged but still returns its own result. The indices handed back are
 * positions in those lists, so they only hold until the next Clear.
 */
#include "HostMesh.h"

#include <cstdio>

namespace {
std::string Corners(const FeedbackFace& face)
{
    char text[64];
    std::snprintf(text, sizeof(text), "(%u,%u,%u)", face.corners[0], face.corners[1], face.corners[2]);
    return text;
}
}  // namespace

HRESULT HostMesh::Clear()
{
    Record("Clear");
    const Fault* fault = FaultFor("Clear");
    if (WritesOutputs(fault)) {
        vertices.clear();
        faces.clear();
    }
    return ResultOf(fault);
}

HRESULT HostMesh::AddVertex(const FeedbackVertex* vertex, std::int32_t* index)
{
    JournalCall call = Call("AddVertex").Text(" ");
    Record(vertex ? call.Vector(vertex->position) : call.Text("(null)"));
    const Fault* fault = FaultFor("AddVertex");
    // A null record is refused with E_POINTER whatever the fault plan says, though a planned fault
    // is still noted in the journal.
    if (!vertex || !WritesOutputs(fault))
        return vertex ? ResultOf(fault) : E_POINTER;
    vertices.push_back(*vertex);
    // The index is optional: with vertices 0 to 2 stored, the new one makes the size 4 and gets
    // index 3.
    if (index)
        *index = static_cast<std::int32_t>(vertices.size() - 1);
    return ResultOf(fault);
}

HRESULT HostMesh::AddFace(const FeedbackFace* face, std::int32_t* index)
{
    Record("AddFace", face ? Corners(*face) : "(null)");
    const Fault* fault = FaultFor("AddFace");
    if (!face || !WritesOutputs(fault))
        return face ? ResultOf(fault) : E_POINTER;
    faces.push_back(*face);
    if (index)
        *index = static_cast<std::int32_t>(faces.size() - 1);
    return ResultOf(fault);
}
