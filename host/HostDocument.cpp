/*
 * Implements the test host's document and edit-context methods: each records a journal entry,
 * looks up its fault by name, does its normal work only when that fault lets it write outputs, and
 * returns the fault's result. BeginChange and EndChange keep a nesting depth so that only the
 * outermost pair opens and closes an undo step. An edit context opens an undo step in BeginEdit,
 * and the document closes it once the context's last foreign reference is released. Interface
 * pointers go out through HandOut.
 */
#include "HostDocument.h"

namespace {
// Writes a counted reference to a host object into an out pointer, honouring
// the method's fault.
template <typename Interface, typename Object>
HRESULT HandOut(const Fault* fault, Object& object, Interface** out)
{
    // A null out pointer is rejected before any fault applies, so even a "null" fault never writes
    // through it.
    if (!out)
        return E_POINTER;
    if (HandsBackNull(fault))
        *out = nullptr;
    else if (WritesOutputs(fault)) {
        // The reference is granted before the pointer escapes, so the caller's eventual Release
        // balances it.
        object.GrantReference();
        *out = &object;
    }
    return ResultOf(fault);
}
}  // namespace

HRESULT HostEditContext::BeginEdit(std::int32_t kind, const wchar_t* label)
{
    Record("BeginEdit", std::to_string(kind) + " " + Quoted(label));
    const Fault* fault = FaultFor("BeginEdit");
    if (WritesOutputs(fault)) {
        edits.push_back(std::to_string(kind) + " " + Narrow(label));
        m_document.undo.Open(Narrow(label));
    }
    return ResultOf(fault);
}

ULONG HostEditContext::Release()
{
    const ULONG count = HostObject::Release();
    // When no reference outside the host remains, the edit ends and its undo step is closed.
    if (ForeignReferences() == 0)
        m_document.EndEdit();
    return count;
}

void HostDocument::EndEdit()
{
    // A change still open here is counted and dropped, so a later BeginChange starts a fresh
    // outermost step.
    if (changeDepth > 0) {
        ++unclosedChanges;
        changeDepth = 0;
    }
    undo.Close();
}

void HostDocument::Clear()
{
    skeleton.DetachBonesFrom(0);
    undo.Clear();
    changeDepth = 0;
    openLabel.clear();
}

HostDocument::HostDocument(HostContext& context)
    : HostObject(context, "document"), skeleton(context, "skeleton"), feedbackMesh(context, "mesh")
{
}

HRESULT HostDocument::GetSkeleton(IHostSkeleton** out)
{
    Record("GetSkeleton");
    return HandOut(FaultFor("GetSkeleton"), skeleton, out);
}

HRESULT HostDocument::BeginChange(const wchar_t* label)
{
    Record("BeginChange", Quoted(label));
    const Fault* fault = FaultFor("BeginChange");
    if (WritesOutputs(fault)) {
        // Only the outermost call opens an undo step: BeginChange("a") then BeginChange("b") gives
        // depth 2 and one step labelled "a".
        if (changeDepth++ == 0) {
            openLabel = Narrow(label);
            undo.Open(openLabel);
        }
    }
    return ResultOf(fault);
}

HRESULT HostDocument::EndChange(std::int32_t flag)
{
    Record("EndChange", std::to_string(flag));
    const Fault* fault = FaultFor("EndChange");
    if (WritesOutputs(fault)) {
        // An unmatched EndChange is counted instead of driving the depth below zero.
        if (changeDepth == 0)
            ++unbalancedEndChanges;
        else if (--changeDepth == 0) {
            changeLabels.push_back(openLabel);
            undo.Close();
        }
    }
    return ResultOf(fault);
}

HRESULT HostDocument::GetFeedbackMesh(IHostMesh** out)
{
    Record("GetFeedbackMesh");
    return HandOut(FaultFor("GetFeedbackMesh"), feedbackMesh, out);
}

HRESULT HostDocument::GetEditContext(IHostEditContext** out)
{
    Record("GetEditContext");
    const Fault* fault = FaultFor("GetEditContext");
    if (!out)
        return E_POINTER;
    if (HandsBackNull(fault))
        *out = nullptr;
    // A faulted call creates no context; otherwise each call makes a new one that the document
    // keeps alive.
    if (HandsBackNull(fault) || !WritesOutputs(fault))
        return ResultOf(fault);
    editContexts.push_back(std::make_unique<HostEditContext>(Context(), "context", *this));
    return HandOut(fault, *editContexts.back(), out);
}
