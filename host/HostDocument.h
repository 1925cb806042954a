#pragma once

#include <memory>
#include <vector>

#include "HostInterfaces.h"
#include "HostMesh.h"
#include "HostObject.h"
#include "HostSkeleton.h"
#include "UndoStack.h"

class HostDocument;

// An edit opened on the document: the host's undo unit for a tool's work. An
// edit opens a step of the document's undo history (joined by the change
// bracket the tool opens inside it), and releasing the context ends the
// edit: the step closes then, whatever the tool's calls returned.
class HostEditContext : public HostObject<IHostEditContext> {
public:
    HostEditContext(HostContext& context, std::string name, HostDocument& document)
        : HostObject(context, std::move(name)), m_document(document)
    {
    }

    HRESULT STDMETHODCALLTYPE BeginEdit(std::int32_t kind, const wchar_t* label) override;
    ULONG STDMETHODCALLTYPE Release() override;

    std::vector<std::string> edits;  // "<kind> <label>" per BeginEdit

private:
    HostDocument& m_document;
};

// A document: one skeleton, the preview mesh it lends to tools, the edit
// contexts it has handed out, its change brackets (which must nest) and its
// undo history, one step per edit and outermost change bracket.
class HostDocument : public HostObject<IHostDocument> {
public:
    explicit HostDocument(HostContext& context);

    HRESULT STDMETHODCALLTYPE GetSkeleton(IHostSkeleton** skeleton) override;
    HRESULT STDMETHODCALLTYPE BeginChange(const wchar_t* label) override;
    HRESULT STDMETHODCALLTYPE EndChange(std::int32_t flag) override;
    HRESULT STDMETHODCALLTYPE GetFeedbackMesh(IHostMesh** mesh) override;
    HRESULT STDMETHODCALLTYPE GetEditContext(IHostEditContext** context) override;

    // The tool released its edit context: a change bracket it left open is
    // closed for it (and counted), and the undo step closes.
    void EndEdit();

    // Starts the document anew: no bones, no undo history and no open change
    // (for a new or opened document). Ids marked taken without a bone stay
    // taken.
    void Clear();

    HostSkeleton skeleton;
    UndoStack undo{skeleton};
    HostMesh feedbackMesh;
    std::vector<std::unique_ptr<HostEditContext>> editContexts;

    int changeDepth = 0;                  // open change brackets
    int unbalancedEndChanges = 0;         // EndChange with no change open
    int unclosedChanges = 0;              // change brackets still open when their edit ended
    std::vector<std::string> changeLabels;  // one per completed outermost change
    std::string openLabel;
};
