// The tool object as the host sees it: identity, reference counting, the
// IVisualPlugin table by vtable index, attaching and teardown.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Guids.h"
#include "LoadedModule.h"
#include "SlotCall.h"
#include "SubstituteHost.h"

namespace {

using Lines = std::vector<std::string>;

// CreateTool hands out the tool with a single reference, which the fixture owns.
class ToolObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        tool = module.CreateTool();
        ASSERT_NE(tool, nullptr);
    }
    void TearDown() override
    {
        // A test that drops the last reference itself sets tool to null, so it is not released
        // twice.
        if (tool) {
            EXPECT_EQ(tool->Release(), 0u);
        }
        // Reaching zero and then S_OK shows that the tool's destruction left the module with no
        // live objects.
        EXPECT_EQ(module.canUnloadNow(), S_OK);
    }

    // On success the returned pointer carries a new reference, which the caller must Release.
    IUnknown* Query(IUnknown* through, const IID& iid)
    {
        void* p = kUntouched;
        EXPECT_EQ(through->QueryInterface(iid, &p), S_OK);
        return static_cast<IUnknown*>(p);
    }

    LoadedModule module;
    IVisualPlugin* tool = nullptr;
};

TEST_F(ToolObject, EveryInterfaceSharesTheIShape2DIdentity)
{
    IUnknown* shape = Query(tool, guids::kIShape2D);
    IUnknown* categories = Query(tool, guids::kICategorizeProperties);
    IUnknown* browsing = Query(tool, guids::kIPerPropertyBrowsing);
    IUnknown* interfaces[] = {shape, categories, browsing, tool};
    // Four distinct interface pointers.
    EXPECT_NE(shape, categories);
    EXPECT_NE(shape, browsing);
    EXPECT_NE(shape, tool);
    EXPECT_NE(categories, browsing);

    // Whichever interface the query goes through, IUnknown, IDispatch and IShape2D all resolve to
    // the one IShape2D pointer. The other three interfaces each resolve to their own pointer.
    for (IUnknown* through : interfaces) {
        for (const IID* iid : {&guids::kIUnknown, &guids::kIDispatch, &guids::kIShape2D}) {
            IUnknown* answer = Query(through, *iid);
            EXPECT_EQ(answer, shape);
            answer->Release();
        }
        IUnknown* plugin = Query(through, guids::kIVisualPlugin);
        EXPECT_EQ(plugin, tool);
        plugin->Release();
        IUnknown* again = Query(through, guids::kICategorizeProperties);
        EXPECT_EQ(again, categories);
        again->Release();
        again = Query(through, guids::kIPerPropertyBrowsing);
        EXPECT_EQ(again, browsing);
        again->Release();
    }
    shape->Release();
    categories->Release();
    browsing->Release();
    // Every QueryInterface above was balanced: the host's reference is the only one.
    EXPECT_EQ(tool->AddRef(), 2u);
    EXPECT_EQ(tool->Release(), 1u);
}

TEST_F(ToolObject, OtherInterfacesAreRefusedWithANullOut)
{
    // An IID the tool is not expected to serve.
    const IID other = {0x12345678, 0x9ABC, 0xDEF0, {1, 2, 3, 4, 5, 6, 7, 8}};
    for (const IID* iid : {&IID_NULL, &IID_IClassFactory, &IID_ITypeInfo, &IID_IPersist, &IID_IMarshal,
                           &other}) {
        void* p = kUntouched;
        EXPECT_EQ(tool->QueryInterface(*iid, &p), E_NOINTERFACE);
        EXPECT_EQ(p, nullptr);
    }
    EXPECT_EQ(tool->QueryInterface(guids::kIUnknown, nullptr), E_POINTER);
    // Nothing was added along the way.
    EXPECT_EQ(tool->AddRef(), 2u);
    EXPECT_EQ(tool->Release(), 1u);
}

// All interfaces share one count. The returned values climb and fall together whichever pointer is
// used.
TEST_F(ToolObject, OneReferenceCountForAllInterfaces)
{
    IUnknown* browsing = Query(tool, guids::kIPerPropertyBrowsing);  // 2
    EXPECT_EQ(tool->AddRef(), 3u);
    EXPECT_EQ(browsing->AddRef(), 4u);
    EXPECT_EQ(tool->Release(), 3u);
    EXPECT_EQ(browsing->Release(), 2u);
    EXPECT_EQ(browsing->Release(), 1u);
    // One reference is still held by the fixture, so the module must refuse to unload until
    // TearDown releases it.
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);
}

TEST_F(ToolObject, AddRefTwiceReleaseTwice)
{
    EXPECT_EQ(tool->AddRef(), 2u);
    EXPECT_EQ(tool->AddRef(), 3u);
    EXPECT_EQ(tool->Release(), 2u);
    EXPECT_EQ(tool->Release(), 1u);
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);
}

TEST_F(ToolObject, TextMethodsHandOutNewStrings)
{
    // Slots 3, 4 and 8 each write a string through their single out argument.
    struct Case {
        int slot;
        const wchar_t* text;
    };
    const Case cases[] = {{3, L"Tarsiven"}, {4, L"1.1"}, {8, L"Click+drag to create a skeleton."}};
    for (const Case& c : cases) {
        OwnedBstr first;
        OwnedBstr second;
        EXPECT_EQ(CallSlot(tool, c.slot, {reinterpret_cast<std::uintptr_t>(first.Put())}).result, S_OK);
        EXPECT_EQ(CallSlot(tool, c.slot, {reinterpret_cast<std::uintptr_t>(second.Put())}).result, S_OK);
        EXPECT_EQ(TextOf(first), c.text) << "slot " << c.slot;
        EXPECT_EQ(TextOf(second), c.text) << "slot " << c.slot;
        // Different pointers show that each call allocates a fresh string instead of handing out a
        // shared one.
        EXPECT_NE(first.Get(), second.Get()) << "slot " << c.slot;
        // A null out pointer is refused.
        EXPECT_EQ(CallSlot(tool, c.slot, {0}).result, E_POINTER) << "slot " << c.slot;
    }
}

// Every IVisualPlugin method by its index, on a tool that was never attached;
// on i686 the bytes each removes from the stack show its argument count.
TEST_F(ToolObject, MethodTableByIndex)
{
    struct Case {
        int slot;
        std::vector<std::uintptr_t> arguments;
        HRESULT result;
    };
    OwnedBstr text;
    HICON icon = nullptr;
    // The out pointer is taken before the table is built. The last case, slot 3, writes through
    // it, and the text is checked after the loop.
    const std::uintptr_t textOut = reinterpret_cast<std::uintptr_t>(text.Put());
    const Case cases[] = {
        {5, {11}, E_NOTIMPL},
        {6, {0}, E_NOTIMPL},
        {7, {0xFFFFFFFF}, E_NOTIMPL},
        {9, {3}, E_NOTIMPL},
        {11, {}, S_OK},
        {12, {12}, S_OK},
        {13, {0, 0, 0, 400, 300}, S_OK},
        {14, {0, 0, 0, 420, 280}, S_OK},
        {15, {0, 0, 0}, S_OK},
        {16, {1, 2, 3, 4}, S_OK},
        {18, {0, 6}, S_OK},
        {19, {reinterpret_cast<std::uintptr_t>(&icon)}, S_OK},
        {3, {textOut}, S_OK},
    };
    for (const Case& c : cases) {
        const SlotCall call = CallSlot(tool, c.slot, c.arguments);
        EXPECT_EQ(call.result, c.result) << "slot " << c.slot;
        if (kMeasuresStack) {
            // Each call removes 4 bytes for the interface pointer plus 4 per argument. For
            // example, slot 11 with no arguments removes 4, and slot 13 with five removes 24.
            EXPECT_EQ(call.bytesRemoved, static_cast<int>(4 * (1 + c.arguments.size()))) << "slot " << c.slot;
        }
    }
    // Slot 19 wrote a handle through the icon pointer.
    EXPECT_NE(icon, nullptr);
    EXPECT_EQ(TextOf(text), L"Tarsiven");
}

TEST_F(ToolObject, Reserved17WritesExactly32BitsOfZero)
{
    // Arbitrary values for the four leading arguments, including all-ones and sign-bit patterns;
    // they must not affect what is written.
    const std::uintptr_t leading[][4] = {{0, 0, 0, 0}, {1, 2, 3, 4}, {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 17}};
    for (const auto& values : leading) {
        // Guard words on both sides of the target show that the write covers exactly memory[1] and
        // no neighbouring bytes.
        std::uint32_t memory[3] = {0xA5A5A5A5, 0xA5A5A5A5, 0xA5A5A5A5};
        const SlotCall call = CallSlot(tool, 17, {values[0], values[1], values[2], values[3],
                                                  reinterpret_cast<std::uintptr_t>(&memory[1])});
        EXPECT_EQ(call.result, S_OK);
        if (kMeasuresStack) {
            // 24 = 4 x (1 + 5): the interface pointer, the four words and the out pointer.
            EXPECT_EQ(call.bytesRemoved, 24);
        }
        EXPECT_EQ(memory[0], 0xA5A5A5A5u);
        EXPECT_EQ(memory[1], 0u);
        EXPECT_EQ(memory[2], 0xA5A5A5A5u);
    }
    // Through the C++ declaration, a null out pointer is refused.
    EXPECT_EQ(tool->Reserved17(0, 0, 0, 0, nullptr), E_POINTER);
}

TEST_F(ToolObject, IconIsTheToolsOwn16By16Handle)
{
    HICON first = nullptr;
    HICON second = nullptr;
    ASSERT_EQ(tool->GetIcon(&first), S_OK);
    ASSERT_EQ(tool->GetIcon(&second), S_OK);
    ASSERT_NE(first, nullptr);
    // The same handle both times: the tool keeps its icon and does not create one per call.
    EXPECT_EQ(first, second);
    ICONINFO info = {};
    ASSERT_TRUE(GetIconInfo(first, &info));
    BITMAP bitmap = {};
    ASSERT_NE(info.hbmColor, nullptr);
    ASSERT_NE(GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap), 0);
    EXPECT_EQ(bitmap.bmWidth, 16);
    EXPECT_EQ(bitmap.bmHeight, 16);
    // GetIconInfo creates copies of the bitmaps, which the caller must delete.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    EXPECT_EQ(tool->GetIcon(nullptr), E_POINTER);
}

// The tool's views of a drag, from a host with the default camera: origin at
// pixel (400, 300), 20 pixels per unit, screen y downwards.
constexpr std::int32_t kAnchorX = 440, kAnchorY = 280;  // world (2, 1, 0)
constexpr std::int32_t kDragX = 520, kDragY = 200;      // world (6, 5, 0)

// The host is a member of the derived fixture. TearDown runs before any member is destroyed, so
// the tool is released while the host still exists.
class AttachedToolObject : public ToolObject {
protected:
    SubstituteHost host;
};

TEST_F(AttachedToolObject, DetachReleasesWhatAttachTook)
{
    // Never attached: Detach releases nothing, twice.
    EXPECT_EQ(tool->Detach(), S_OK);
    EXPECT_EQ(tool->Detach(), S_OK);
    EXPECT_EQ(host.journal().Lines(), Lines{});

    ASSERT_EQ(tool->Attach(&host.document, &host.views), S_OK);
    // Attach takes one reference on each argument and then fetches the feedback mesh, which
    // arrives with its own reference.
    EXPECT_EQ(host.journal().Lines(), (Lines{"document.AddRef", "views.AddRef", "document.GetFeedbackMesh"}));
    EXPECT_EQ(host.document.ForeignReferences(), 1);
    EXPECT_EQ(host.views.ForeignReferences(), 1);
    EXPECT_EQ(host.document.feedbackMesh.ForeignReferences(), 1);

    host.journal().Clear();
    EXPECT_EQ(tool->Detach(), S_OK);
    // Detach gives references back as document, views, mesh. A last Release, shown further down,
    // uses a different order.
    EXPECT_EQ(host.journal().Lines(), (Lines{"document.Release", "views.Release", "mesh.Release"}));
    EXPECT_EQ(host.UnbalancedReferences(), Lines{});
}

TEST_F(AttachedToolObject, SecondAttachFetchesTheMeshAnewAndKeepsThePoints)
{
    ASSERT_EQ(tool->Attach(&host.document, &host.views), S_OK);
    ASSERT_EQ(tool->OnButtonDown(0, 0, 0, kAnchorX, kAnchorY), S_OK);
    ASSERT_EQ(tool->OnDrag(0, 0, 0, kDragX, kDragY), S_OK);
    ASSERT_EQ(tool->Detach(), S_OK);

    host.journal().Clear();
    ASSERT_EQ(tool->Attach(&host.document, &host.views), S_OK);
    // The mesh is fetched exactly once per Attach, even though the tool was attached before.
    EXPECT_EQ(host.journal().Matching("document.GetFeedbackMesh"), Lines{"document.GetFeedbackMesh"});

    // The box still spans the points from before Detach: its centre is (4, 3, 0).
    ASSERT_EQ(tool->OnPaint(0, 0), S_OK);
    ASSERT_EQ(host.views.draws.size(), 1u);
    const Matrix4& world = host.views.draws[0].world;
    // Entries 12 to 14 hold the translation. (4, 3, 0) is the midpoint of the anchor (2, 1, 0) and
    // the drag point (6, 5, 0).
    EXPECT_EQ(world.m[12], 4.0f);
    EXPECT_EQ(world.m[13], 3.0f);
    EXPECT_EQ(world.m[14], 0.0f);
    EXPECT_EQ(host.views.draws[0].mesh, static_cast<IHostMesh*>(&host.document.feedbackMesh));
    ASSERT_EQ(tool->Detach(), S_OK);
    EXPECT_EQ(host.UnbalancedReferences(), Lines{});
}

TEST_F(AttachedToolObject, AttachingAgainReplacesEveryReference)
{
    ASSERT_EQ(tool->Attach(&host.document, &host.views), S_OK);
    host.journal().Clear();
    ASSERT_EQ(tool->Attach(&host.document, &host.views), S_OK);
    // The new reference is added before the old one goes; the old mesh
    // reference is given back before the mesh is fetched again.
    EXPECT_EQ(host.journal().Lines(), (Lines{"document.AddRef", "document.Release", "views.AddRef", "views.Release",
                                             "mesh.Release", "document.GetFeedbackMesh"}));
    // Each count is still 1, so every reference from the first Attach was given back.
    EXPECT_EQ(host.document.ForeignReferences(), 1);
    EXPECT_EQ(host.views.ForeignReferences(), 1);
    EXPECT_EQ(host.document.feedbackMesh.ForeignReferences(), 1);
    ASSERT_EQ(tool->Detach(), S_OK);
    EXPECT_EQ(host.UnbalancedReferences(), Lines{});
}

TEST_F(AttachedToolObject, AttachWithANullArgumentChangesNothing)
{
    ASSERT_EQ(tool->Attach(&host.document, &host.views), S_OK);
    host.journal().Clear();
    EXPECT_EQ(tool->Attach(nullptr, &host.views), E_POINTER);
    EXPECT_EQ(tool->Attach(&host.document, nullptr), E_POINTER);
    // A null argument is refused before any host call, and the earlier attachment stays in force.
    EXPECT_EQ(host.journal().Lines(), Lines{});
    EXPECT_EQ(host.document.ForeignReferences(), 1);
    EXPECT_EQ(host.views.ForeignReferences(), 1);
    EXPECT_EQ(host.document.feedbackMesh.ForeignReferences(), 1);
    ASSERT_EQ(tool->Detach(), S_OK);
}

TEST_F(AttachedToolObject, LastReleaseGivesBackMeshThenDocumentThenViews)
{
    ASSERT_EQ(tool->Attach(&host.document, &host.views), S_OK);
    host.journal().Clear();
    EXPECT_EQ(module.canUnloadNow(), S_FALSE);
    EXPECT_EQ(tool->Release(), 0u);
    // The last reference is gone, so TearDown must not release it again.
    tool = nullptr;
    EXPECT_EQ(host.journal().Lines(), (Lines{"mesh.Release", "document.Release", "views.Release"}));
    EXPECT_EQ(host.UnbalancedReferences(), Lines{});
}

// Views whose last release by the tool calls back into it, as a host object
// being released may.
class ReenteringViews : public HostViews {
public:
    explicit ReenteringViews(HostContext& context) : HostViews(context) {}
    // Forwards the release first; if a tool is set, it then calls back into that tool once and
    // records the counts that AddRef and Release return.
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG count = HostViews::Release();
        if (reenter) {
            IUnknown* tool = reenter;
            // Cleared before the call-back, so a nested Release of these views cannot re-enter a
            // second time.
            reenter = nullptr;
            countsSeen.push_back(tool->AddRef());
            countsSeen.push_back(tool->Release());
        }
        return count;
    }
    IUnknown* reenter = nullptr;
    std::vector<ULONG> countsSeen;
};

TEST_F(AttachedToolObject, BalancedCallsDuringTeardownDoNotDestroyAgain)
{
    // A local object, destroyed at the end of the test body; the tool is released before then.
    ReenteringViews views(host.context);
    ASSERT_EQ(tool->Attach(&host.document, &views), S_OK);
    views.reenter = tool;
    EXPECT_EQ(tool->Release(), 0u);
    tool = nullptr;
    // The count is held at 1 during teardown.
    EXPECT_EQ(views.countsSeen, (std::vector<ULONG>{2, 1}));
    // The tool gave back its reference to these views during teardown.
    EXPECT_EQ(views.ForeignReferences(), 0);
}

}  // namespace
