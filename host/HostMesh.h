#pragma once

#include <vector>

#include "HostInterfaces.h"
#include "HostObject.h"

// A scratch mesh: the vertex and face records exactly as received, numbered
// 0, 1, 2, ... in the order they were added since the last Clear.
class HostMesh : public HostObject<IHostMesh> {
public:
    HostMesh(HostContext& context, std::string name) : HostObject(context, std::move(name)) {}

    HRESULT STDMETHODCALLTYPE Clear() override;
    HRESULT STDMETHODCALLTYPE AddVertex(const FeedbackVertex* vertex, std::int32_t* index) override;
    HRESULT STDMETHODCALLTYPE AddFace(const FeedbackFace* face, std::int32_t* index) override;

    std::vector<FeedbackVertex> vertices;
    std::vector<FeedbackFace> faces;
};
