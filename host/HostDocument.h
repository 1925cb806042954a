#pragma once

#include <memory>
#include <vector>

#include "HostInterfaces.h"
#include "HostMesh.h"
#include "HostObject.h"
#include "HostSkeleton.h"

// An edit opened on the document: the host's undo unit for a tool's work.
class HostEditContext : public HostObject<IHostEditContext> {
public:
    HostEditContext(HostContext& context, std::string name) : HostObject(context, std::move(name)) {}

    HRESULT STDMETHODCALLTYPE BeginEdit(std::int32_t kind, const wchar_t* label) override;

    std::vector<std::string> edits;  // "<kind> <label>" per BeginEdit
};

// A document: one skeleton, the preview mesh it lends to tools, the edit
// contexts it has handed out, and its change brackets (which must nest).
class HostDocument : public HostObject<IHostDocument> {
public:
    explicit HostDocument(HostContext& context);

    HRESULT STDMETHODCALLTYPE GetSkeleton(IHostSkeleton** skeleton) override;
    HRESULT STDMETHODCALLTYPE BeginChange(const wchar_t* label) override;
    HRESULT STDMETHODCALLTYPE EndChange(std::int32_t flag) override;
    HRESULT STDMETHODCALLTYPE GetFeedbackMesh(IHostMesh** mesh) override;
    HRESULT STDMETHODCALLTYPE GetEditContext(IHostEditContext** context) override;

    HostSkeleton skeleton;
    HostMesh feedbackMesh;
    std::vector<std::unique_ptr<HostEditContext>> editContexts;

    int changeDepth = 0;                  // open change brackets
    int unbalancedEndChanges = 0;         // EndChange with no change open
    std::vector<std::string> changeLabels;  // one per completed outermost change
    std::string openLabel;
};
