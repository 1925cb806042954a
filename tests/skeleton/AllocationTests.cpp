// The event handlers allocate nothing: this program replaces the global
// allocation functions and counts every allocation made while a handler runs.
// The host here is a minimal one that allocates nothing itself.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "SkeletonTool.h"

namespace {
// Only allocations made while this flag is set are counted, so the test framework's own
// allocations outside the handlers are ignored.
bool g_counting = false;
int g_allocations = 0;
}  // namespace

// Replaces the global scalar new. A zero size is raised to 1, because malloc(0) may return null,
// and null would be taken as failure.
void* operator new(std::size_t size)
{
    if (g_counting)
        ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// Array new goes through scalar new, so each array allocation is counted exactly once.
void* operator new[](std::size_t size) { return operator new(size); }
// Every delete form frees with free, matching the malloc in operator new.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Minimal host object base: it refuses every interface and keeps a plain count that starts at 1
// for the test's own ownership.
template <typename Interface>
struct Quiet : Interface {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--refs); }
    long refs = 1;
};

struct QuietMesh : Quiet<IHostMesh> {
    HRESULT STDMETHODCALLTYPE Clear() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddVertex(const FeedbackVertex*, std::int32_t*) override { ++vertices; return S_OK; }
    HRESULT STDMETHODCALLTYPE AddFace(const FeedbackFace*, std::int32_t*) override { ++faces; return S_OK; }
    int vertices = 0;
    int faces = 0;
};

struct QuietBone : Quiet<IHostBone> {
    HRESULT STDMETHODCALLTYPE SetBoneStyle(std::int32_t) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE AddChildBone(const wchar_t*, std::int32_t, const Matrix4*, IHostBone** bone) override;
};

// A fixed pool of 21 bones. The modulo keeps the index in range past 21 calls, so bone creation
// needs no allocation.
QuietBone g_bones[21];
int g_boneCount = 0;

HRESULT QuietBone::AddChildBone(const wchar_t*, std::int32_t, const Matrix4*, IHostBone** bone)
{
    *bone = &g_bones[g_boneCount++ % 21];
    return S_OK;
}

struct QuietSkeleton : Quiet<IHostSkeleton> {
    HRESULT STDMETHODCALLTYPE IsBoneIdUsed(std::uint8_t id, std::int32_t* used) override
    {
        *used = id <= g_boneCount ? 1 : 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE CreateRootBone(const wchar_t*, std::int32_t, const Matrix4*, IHostBone** bone) override
    {
        *bone = &g_bones[g_boneCount++ % 21];
        return S_OK;
    }
};

struct QuietEditContext : Quiet<IHostEditContext> {
    HRESULT STDMETHODCALLTYPE BeginEdit(std::int32_t, const wchar_t*) override { return S_OK; }
};

struct QuietDocument : Quiet<IHostDocument> {
    HRESULT STDMETHODCALLTYPE GetSkeleton(IHostSkeleton** out) override { return HandOut(skeleton, out); }
    HRESULT STDMETHODCALLTYPE BeginChange(const wchar_t*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EndChange(std::int32_t) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetFeedbackMesh(IHostMesh** out) override { return HandOut(mesh, out); }
    HRESULT STDMETHODCALLTYPE GetEditContext(IHostEditContext** out) override { return HandOut(context, out); }

    // Adds a reference before handing the object out, as an out parameter of this kind requires.
    // The tool's releases at Detach return each count to 1.
    template <typename T, typename I>
    static HRESULT HandOut(T& object, I** out)
    {
        object.AddRef();
        *out = &object;
        return S_OK;
    }

    QuietSkeleton skeleton;
    QuietMesh mesh;
    QuietEditContext context;
};

struct QuietViews : Quiet<IHostViews> {
    HRESULT STDMETHODCALLTYPE GetSnapEnabled(std::int16_t* enabled) override
    {
        *enabled = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ScreenToWorld(std::int16_t, const ScreenPoint* points, std::int32_t,
                                            Vector3* world) override
    {
        // Uses only the first point and maps its pixel coordinates straight to world x and y.
        world->Set(static_cast<float>(points[0].x), static_cast<float>(points[0].y), 0.0f);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetViewMatrix(std::int16_t, std::int16_t, Matrix4*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SnapPoint(std::int16_t, float*, float*, float*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DrawMesh(std::int16_t, IHostMesh*, const Matrix4*, std::uint32_t, std::int32_t,
                                       std::int32_t, std::int32_t) override
    {
        ++draws;
        return S_OK;
    }
    int draws = 0;
};

TEST(Allocation, AWholeGestureAllocatesNothing)
{
    QuietDocument document;
    QuietViews views;
    SkeletonTool tool;
    // With 256 sides, the disc has 257 vertices (centre plus 256 rim points) and 512 faces (256
    // per side, two-sided).
    tool.SetNumSides(256);
    tool.Attach(&document, &views);

    // Counting starts only after SetNumSides and Attach, so only the handlers' allocations are
    // measured.
    g_allocations = 0;
    g_counting = true;
    tool.OnButtonDown(0, 0, 0, 10, 20);
    tool.OnPaint(0, 0);
    tool.OnDrag(0, 0, 0, 40, 90);
    tool.OnPaint(0, 6);
    tool.OnButtonUp(0, 0, 0);
    g_counting = false;

    EXPECT_EQ(g_allocations, 0);
    // The gesture did its work: the disc, two draws and 21 bones.
    EXPECT_EQ(document.mesh.vertices, 257);
    EXPECT_EQ(document.mesh.faces, 512);
    EXPECT_EQ(views.draws, 2);
    EXPECT_EQ(g_boneCount, 21);
    tool.Detach();
    // Each of the five objects is back at its starting count of 1 after Detach.
    EXPECT_EQ(document.refs + views.refs + document.mesh.refs + document.skeleton.refs + document.context.refs, 5);
}

TEST(Allocation, TheCounterSeesAnAllocation)
{
    // Measured relative to the current value, because the counter is global and shared with other
    // tests.
    const int before = g_allocations;
    g_counting = true;
    void* p = ::operator new(sizeof(int));  // a direct call cannot be elided
    g_counting = false;
    ::operator delete(p);
    EXPECT_EQ(g_allocations, before + 1);
}

}  // namespace
