#pragma once

#include <cstdint>
#include <vector>

#include "HostInterfaces.h"

// A host that does as little as a host can (it writes the outputs the tool
// reads and nothing else) and can record the calls a tool event makes, with
// their arguments, so that the same calls can be made again directly: the
// yardstick of what an event must cost.

enum class HostCall : std::uint8_t {
    AddRef, Release,
    GetSnapEnabled, ScreenToWorld, SnapPoint, GetViewMatrix, DrawMesh,
    MeshClear, AddVertex, AddFace,
    GetSkeleton, BeginChange, EndChange, GetEditContext, BeginEdit,
    IsBoneIdUsed, CreateRootBone, AddChildBone, SetBoneStyle,
};

// One recorded call. The records and matrices it passed are kept aside, one
// after the other, so that a replay reads no more memory than the arguments.
struct RecordedCall {
    HostCall call;
    IUnknown* object;  // the host object called
    std::int16_t view;
    std::int16_t viewType;
    std::int32_t number;  // id, style, kind, flag or count
    const wchar_t* text;  // label or bone name (constant text of the tool)
    ScreenPoint screen;
    std::uint32_t argument;  // index into the kept vertices, faces, matrices or points
    IHostMesh* mesh;         // the mesh drawn
    std::uint32_t colour;
    std::int32_t drawArguments[3];
};

class BenchHost;

template <typename Interface>
struct BenchObject : Interface {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    BenchHost* host = nullptr;
    long refs = 1;
};

struct BenchMesh : BenchObject<IHostMesh> {
    HRESULT STDMETHODCALLTYPE Clear() override;
    HRESULT STDMETHODCALLTYPE AddVertex(const FeedbackVertex* vertex, std::int32_t* index) override;
    HRESULT STDMETHODCALLTYPE AddFace(const FeedbackFace* face, std::int32_t* index) override;
    std::int32_t vertices = 0;
    std::int32_t faces = 0;
};

struct BenchBone : BenchObject<IHostBone> {
    HRESULT STDMETHODCALLTYPE SetBoneStyle(std::int32_t style) override;
    HRESULT STDMETHODCALLTYPE AddChildBone(const wchar_t* name, std::int32_t id, const Matrix4* matrix,
                                           IHostBone** bone) override;
};

struct BenchSkeleton : BenchObject<IHostSkeleton> {
    HRESULT STDMETHODCALLTYPE IsBoneIdUsed(std::uint8_t id, std::int32_t* used) override;
    HRESULT STDMETHODCALLTYPE CreateRootBone(const wchar_t* name, std::int32_t id, const Matrix4* matrix,
                                             IHostBone** bone) override;
};

struct BenchEditContext : BenchObject<IHostEditContext> {
    HRESULT STDMETHODCALLTYPE BeginEdit(std::int32_t kind, const wchar_t* label) override;
};

struct BenchDocument : BenchObject<IHostDocument> {
    HRESULT STDMETHODCALLTYPE GetSkeleton(IHostSkeleton** skeleton) override;
    HRESULT STDMETHODCALLTYPE BeginChange(const wchar_t* label) override;
    HRESULT STDMETHODCALLTYPE EndChange(std::int32_t flag) override;
    HRESULT STDMETHODCALLTYPE GetFeedbackMesh(IHostMesh** mesh) override;
    HRESULT STDMETHODCALLTYPE GetEditContext(IHostEditContext** context) override;
};

struct BenchViews : BenchObject<IHostViews> {
    HRESULT STDMETHODCALLTYPE GetSnapEnabled(std::int16_t* enabled) override;
    HRESULT STDMETHODCALLTYPE ScreenToWorld(std::int16_t view, const ScreenPoint* points, std::int32_t count,
                                            Vector3* world) override;
    HRESULT STDMETHODCALLTYPE GetViewMatrix(std::int16_t view, std::int16_t viewType, Matrix4* matrix) override;
    HRESULT STDMETHODCALLTYPE SnapPoint(std::int16_t view, float* x, float* y, float* z) override;
    HRESULT STDMETHODCALLTYPE DrawMesh(std::int16_t view, IHostMesh* mesh, const Matrix4* world, std::uint32_t colour,
                                       std::int32_t a, std::int32_t b, std::int32_t c) override;
};

class BenchHost {
public:
    static constexpr int kBones = 21;

    BenchHost();

    // The snap setting handed to the tool at button-down.
    void SetSnap(bool on) { snap = on ? 1 : 0; }

    // Records every call from now on into calls (cleared first).
    void StartRecording();
    // Stops recording; the calls stay in calls.
    void StopRecording() { m_recording = false; }
    bool Recording() const { return m_recording; }
    RecordedCall& Add(HostCall call, IUnknown* object);
    // Keeps an argument record aside; its index.
    template <typename T>
    std::uint32_t Keep(std::vector<T>& kept, const T& record)
    {
        kept.push_back(record);
        return static_cast<std::uint32_t>(kept.size() - 1);
    }

    // Makes the recorded calls again, directly, with the same arguments.
    void Replay();

    std::vector<RecordedCall> calls;
    std::vector<FeedbackVertex> vertices;
    std::vector<FeedbackFace> faces;
    std::vector<Matrix4> matrices;
    std::vector<Vector3> points;
    BenchDocument document;
    BenchViews views;
    BenchMesh mesh;
    BenchSkeleton skeleton;
    BenchEditContext editContext;
    BenchBone bones[kBones];
    int nextBone = 0;
    std::int16_t snap = 1;
    bool boneIdUsed[256] = {};

private:
    bool m_recording = false;
};
