/*
 * Implements a host whose objects answer the tool's interface calls with fixed, cheap results and,
 * while recording is on, append each call and its arguments to the host's calls vector. Every
 * bench object points back to one BenchHost, which owns the shared state: the recorded calls, the
 * kept argument records, the bone pool and the bone-id table. Records too large for a RecordedCall
 * (vertices, faces, matrices, points) are copied by Keep into per-kind vectors and referenced by
 * index. StartRecording clears all of these, the tool's calls are then recorded until
 * StopRecording, and Replay issues them again through the interface pointers they came in on.
 */
#include "BenchHost.h"

template <typename Interface>
ULONG BenchObject<Interface>::AddRef()
{
    // The count changes whether or not recording is on, so a replayed AddRef and Release pair
    // moves refs just as the tool's pair did.
    if (host->Recording())
        host->Add(HostCall::AddRef, this);
    return static_cast<ULONG>(++refs);
}

template <typename Interface>
ULONG BenchObject<Interface>::Release()
{
    if (host->Recording())
        host->Add(HostCall::Release, this);
    return static_cast<ULONG>(--refs);
}

BenchHost::BenchHost()
{
    // Every object needs this back pointer before its first call, since each method dereferences
    // host without a check and a BenchObject starts with host null.
    document.host = views.host = mesh.host = skeleton.host = editContext.host = this;
    for (BenchBone& bone : bones)
        bone.host = this;
    // References returned by Add stay valid only until the next push_back onto calls; each method
    // finishes with its reference before any other call is recorded.
    calls.reserve(1024);
    vertices.reserve(512);
    faces.reserve(1024);
    matrices.reserve(64);
    points.reserve(16);
}

void BenchHost::StartRecording()
{
    // Clearing the kept vectors together with calls makes every argument index count from zero for
    // this recording; clear keeps capacity, so a recording no larger than the last allocates
    // nothing.
    calls.clear();
    vertices.clear();
    faces.clear();
    matrices.clear();
    points.clear();
    m_recording = true;
}

RecordedCall& BenchHost::Add(HostCall call, IUnknown* object)
{
    // Fields the caller does not set stay value-initialised: zero numbers and null pointers.
    calls.push_back(RecordedCall{});
    RecordedCall& recorded = calls.back();
    recorded.call = call;
    recorded.object = object;
    return recorded;
}

namespace {
// Writes the out value the tool would get; the replay reads none of them.
template <typename T>
T* Out()
{
    // There is one static per type, shared by every call, so replayed outputs land in the same few
    // addresses and nothing is allocated.
    static T value;
    return &value;
}
}  // namespace

// Every call goes through the interface pointer it was recorded on, as the
// tool's calls do, so that none is resolved at compile time.
void BenchHost::Replay()
{
    for (RecordedCall& c : calls) {
        IUnknown* object = c.object;
        // Each cast is valid only for the interface the object was recorded through, so each
        // result is used only in the cases that interface's methods record.
        auto* views = static_cast<IHostViews*>(object);
        auto* mesh = static_cast<IHostMesh*>(object);
        auto* document = static_cast<IHostDocument*>(object);
        switch (c.call) {
        case HostCall::AddRef: object->AddRef(); break;
        case HostCall::Release: object->Release(); break;
        case HostCall::GetSnapEnabled: views->GetSnapEnabled(Out<std::int16_t>()); break;
        case HostCall::ScreenToWorld: views->ScreenToWorld(c.view, &c.screen, c.number, Out<Vector3>()); break;
        case HostCall::SnapPoint: {
            // SnapPoint rounds its coordinates in place, so the kept point is copied into scratch
            // first; passing the kept point itself would round it and change every later replay.
            Vector3* p = Out<Vector3>();
            *p = points[c.argument];
            views->SnapPoint(c.view, &p->x, &p->y, &p->z);
            break;
        }
        case HostCall::GetViewMatrix: views->GetViewMatrix(c.view, c.viewType, Out<Matrix4>()); break;
        case HostCall::DrawMesh:
            // The matrix comes from the kept copy; c.mesh is the pointer the tool passed, used
            // again as it is.
            views->DrawMesh(c.view, c.mesh, &matrices[c.argument], c.colour, c.drawArguments[0], c.drawArguments[1],
                            c.drawArguments[2]);
            break;
        case HostCall::MeshClear: mesh->Clear(); break;
        case HostCall::AddVertex: mesh->AddVertex(&vertices[c.argument], Out<std::int32_t>()); break;
        case HostCall::AddFace: mesh->AddFace(&faces[c.argument], Out<std::int32_t>()); break;
        case HostCall::GetSkeleton: document->GetSkeleton(Out<IHostSkeleton*>()); break;
        case HostCall::BeginChange: document->BeginChange(c.text); break;
        case HostCall::EndChange: document->EndChange(c.number); break;
        case HostCall::GetEditContext: document->GetEditContext(Out<IHostEditContext*>()); break;
        case HostCall::BeginEdit: static_cast<IHostEditContext*>(object)->BeginEdit(c.number, c.text); break;
        case HostCall::IsBoneIdUsed:
            static_cast<IHostSkeleton*>(object)->IsBoneIdUsed(static_cast<std::uint8_t>(c.number),
                                                              Out<std::int32_t>());
            break;
        case HostCall::CreateRootBone:
            static_cast<IHostSkeleton*>(object)->CreateRootBone(c.text, c.number, &matrices[c.argument], Out<IHostBone*>());
            break;
        case HostCall::AddChildBone:
            static_cast<IHostBone*>(object)->AddChildBone(c.text, c.number, &matrices[c.argument], Out<IHostBone*>());
            break;
        case HostCall::SetBoneStyle: static_cast<IHostBone*>(object)->SetBoneStyle(c.number); break;
        }
    }
}

HRESULT BenchMesh::Clear()
{
    if (host->Recording())
        host->Add(HostCall::MeshClear, this);
    // Resetting both counters makes the indices AddVertex and AddFace hand out count from zero
    // again after each Clear.
    vertices = faces = 0;
    return S_OK;
}

HRESULT BenchMesh::AddVertex(const FeedbackVertex* vertex, std::int32_t* index)
{
    // The vertex is copied into host->vertices and its position is stored; the first vertex kept
    // in a recording gets argument 0.
    if (host->Recording())
        host->Add(HostCall::AddVertex, this).argument = host->Keep(host->vertices, *vertex);
    *index = vertices++;
    return S_OK;
}

HRESULT BenchMesh::AddFace(const FeedbackFace* face, std::int32_t* index)
{
    if (host->Recording())
        host->Add(HostCall::AddFace, this).argument = host->Keep(host->faces, *face);
    *index = faces++;
    return S_OK;
}

HRESULT BenchBone::SetBoneStyle(std::int32_t style)
{
    if (host->Recording())
        host->Add(HostCall::SetBoneStyle, this).number = style;
    return S_OK;
}

HRESULT BenchBone::AddChildBone(const wchar_t* name, std::int32_t id, const Matrix4* matrix, IHostBone** bone)
{
    if (host->Recording()) {
        RecordedCall& c = host->Add(HostCall::AddChildBone, this);
        c.text = name;
        c.number = id;
        c.argument = host->Keep(host->matrices, *matrix);
    }
    // Only the low byte of id is marked, matching IsBoneIdUsed's uint8_t id, so id 257 marks entry
    // 1. Bones come round-robin from a pool of kBones (21), so the 22nd bone handed out is
    // bones[0] again.
    host->boneIdUsed[id & 0xFF] = true;
    *bone = &host->bones[host->nextBone++ % BenchHost::kBones];
    return S_OK;
}

HRESULT BenchSkeleton::IsBoneIdUsed(std::uint8_t id, std::int32_t* used)
{
    if (host->Recording())
        host->Add(HostCall::IsBoneIdUsed, this).number = id;
    *used = host->boneIdUsed[id] ? 1 : 0;
    return S_OK;
}

HRESULT BenchSkeleton::CreateRootBone(const wchar_t* name, std::int32_t id, const Matrix4* matrix, IHostBone** bone)
{
    if (host->Recording()) {
        RecordedCall& c = host->Add(HostCall::CreateRootBone, this);
        c.text = name;
        c.number = id;
        c.argument = host->Keep(host->matrices, *matrix);
    }
    // The id table and the bone pool are used as in AddChildBone.
    host->boneIdUsed[id & 0xFF] = true;
    *bone = &host->bones[host->nextBone++ % BenchHost::kBones];
    return S_OK;
}

// Each skeleton starts in an empty document, so every button-up makes the
// same calls.
HRESULT BenchEditContext::BeginEdit(std::int32_t kind, const wchar_t* label)
{
    if (host->Recording()) {
        RecordedCall& c = host->Add(HostCall::BeginEdit, this);
        c.number = kind;
        c.text = label;
    }
    // Clearing the id table and the pool position means every edit starts with no ids used and
    // hands out bones from bones[0].
    for (bool& used : host->boneIdUsed)
        used = false;
    host->nextBone = 0;
    return S_OK;
}

namespace {
template <typename T, typename I>
HRESULT HandOut(T& object, I** out)
{
    // The reference the caller receives is counted, as a COM getter counts it, but no AddRef is
    // recorded for it.
    object.refs++;
    *out = &object;
    return S_OK;
}
}  // namespace

HRESULT BenchDocument::GetSkeleton(IHostSkeleton** skeleton)
{
    if (host->Recording())
        host->Add(HostCall::GetSkeleton, this);
    return HandOut(host->skeleton, skeleton);
}

HRESULT BenchDocument::BeginChange(const wchar_t* label)
{
    if (host->Recording())
        host->Add(HostCall::BeginChange, this).text = label;
    return S_OK;
}

HRESULT BenchDocument::EndChange(std::int32_t flag)
{
    if (host->Recording())
        host->Add(HostCall::EndChange, this).number = flag;
    return S_OK;
}

HRESULT BenchDocument::GetFeedbackMesh(IHostMesh** mesh)
{
    // This call is never recorded, so Replay never makes it; the calls the tool then makes on the
    // mesh are recorded on the mesh itself.
    return HandOut(host->mesh, mesh);
}

HRESULT BenchDocument::GetEditContext(IHostEditContext** context)
{
    if (host->Recording())
        host->Add(HostCall::GetEditContext, this);
    return HandOut(host->editContext, context);
}

HRESULT BenchViews::GetSnapEnabled(std::int16_t* enabled)
{
    if (host->Recording())
        host->Add(HostCall::GetSnapEnabled, this);
    *enabled = host->snap;
    return S_OK;
}

HRESULT BenchViews::ScreenToWorld(std::int16_t view, const ScreenPoint* points, std::int32_t count, Vector3* world)
{
    if (host->Recording()) {
        RecordedCall& c = host->Add(HostCall::ScreenToWorld, this);
        c.view = view;
        // Only the first screen point is kept, and count is stored as number; the conversion below
        // also reads points[0] alone, so (432, 368) gives (1, 1, 0).
        c.screen = points[0];
        c.number = count;
    }
    // 32 pixels per unit around the middle of an 800-pixel view.
    world->Set(static_cast<float>(points[0].x - 400) / 32.0f, static_cast<float>(400 - points[0].y) / 32.0f, 0.0f);
    return S_OK;
}

HRESULT BenchViews::GetViewMatrix(std::int16_t view, std::int16_t viewType, Matrix4* matrix)
{
    if (host->Recording()) {
        RecordedCall& c = host->Add(HostCall::GetViewMatrix, this);
        c.view = view;
        c.viewType = viewType;
    }
    // Every view and view type gets the identity matrix.
    matrix->SetIdentity();
    return S_OK;
}

HRESULT BenchViews::SnapPoint(std::int16_t view, float* x, float* y, float* z)
{
    if (host->Recording()) {
        RecordedCall& c = host->Add(HostCall::SnapPoint, this);
        c.view = view;
        // The point is kept before rounding, because the lines below overwrite the caller's
        // values. Rounding is half away from zero: 1.6 becomes 2, -1.5 becomes -2 and -1.4 becomes
        // -1.
        c.argument = host->Keep(host->points, Vector3(*x, *y, *z));
    }
    // A grid of 1.
    *x = static_cast<float>(static_cast<int>(*x + (*x < 0 ? -0.5f : 0.5f)));
    *y = static_cast<float>(static_cast<int>(*y + (*y < 0 ? -0.5f : 0.5f)));
    *z = static_cast<float>(static_cast<int>(*z + (*z < 0 ? -0.5f : 0.5f)));
    return S_OK;
}

HRESULT BenchViews::DrawMesh(std::int16_t view, IHostMesh* mesh, const Matrix4* world, std::uint32_t colour,
                             std::int32_t a, std::int32_t b, std::int32_t c)
{
    if (host->Recording()) {
        RecordedCall& call = host->Add(HostCall::DrawMesh, this);
        call.view = view;
        call.mesh = mesh;
        // The world matrix is copied, so the replay does not read the caller's matrix after this
        // call returns.
        call.argument = host->Keep(host->matrices, *world);
        call.colour = colour;
        call.drawArguments[0] = a;
        call.drawArguments[1] = b;
        call.drawArguments[2] = c;
    }
    return S_OK;
}
