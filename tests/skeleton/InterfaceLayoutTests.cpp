// Every host method the tool calls, and every IVisualPlugin method, sits at
// its fixed vtable index.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "HostInterfaces.h"
#include "IVisualPlugin.h"
#include "SubstituteHost.h"

namespace {

// The vtable slot of a virtual member function, read from its pointer-to-
// member representation (the Itanium C++ ABI that GCC uses on Windows too:
// one plus the slot's byte offset).
template <typename PointerToMember>
std::ptrdiff_t SlotOf(PointerToMember method)
{
    // The pointer-to-member is copied into two fields: a pointer word and a this-adjustment. For a
    // virtual function, the pointer word holds one plus the slot's byte offset instead of a code
    // address.
    struct Raw {
        std::uintptr_t pointer;
        std::ptrdiff_t adjustment;
    } raw;
    // The size check makes the memcpy below copy the whole representation and nothing beyond it.
    static_assert(sizeof(method) == sizeof(raw), "unexpected member pointer size");
    std::memcpy(&raw, &method, sizeof(raw));
    // A clear low bit means the pointer word is not a slot offset, so the index computed below
    // would mean nothing.
    EXPECT_EQ(raw.pointer & 1u, 1u) << "not a virtual function";
    // Worked example for 64-bit pointers: slot 57 is stored as 1 + 57 × 8 = 457, and (457 − 1) / 8
    // gives back 57.
    return static_cast<std::ptrdiff_t>((raw.pointer - 1) / sizeof(void*));
}

// Each entry pairs the method's name with its computed and expected index, so a failure message
// says which method moved.
struct Slot {
    const char* method;
    std::ptrdiff_t actual;
    std::ptrdiff_t expected;
};

TEST(InterfaceLayout, HostMethodsSitAtTheHostsIndices)
{
    // The expected indices are the host's own, and the list skips numbers freely. AddRef and
    // Release are checked through two different derived interfaces.
    const Slot slots[] = {
        {"IHostDocument::GetSkeleton", SlotOf(&IHostDocument::GetSkeleton), 6},
        {"IHostDocument::BeginChange", SlotOf(&IHostDocument::BeginChange), 31},
        {"IHostDocument::EndChange", SlotOf(&IHostDocument::EndChange), 32},
        {"IHostDocument::GetFeedbackMesh", SlotOf(&IHostDocument::GetFeedbackMesh), 46},
        {"IHostDocument::GetEditContext", SlotOf(&IHostDocument::GetEditContext), 57},
        {"IHostEditContext::BeginEdit", SlotOf(&IHostEditContext::BeginEdit), 70},
        {"IHostViews::GetSnapEnabled", SlotOf(&IHostViews::GetSnapEnabled), 11},
        {"IHostViews::ScreenToWorld", SlotOf(&IHostViews::ScreenToWorld), 68},
        {"IHostViews::GetViewMatrix", SlotOf(&IHostViews::GetViewMatrix), 79},
        {"IHostViews::SnapPoint", SlotOf(&IHostViews::SnapPoint), 103},
        {"IHostViews::DrawMesh", SlotOf(&IHostViews::DrawMesh), 122},
        {"IHostMesh::Clear", SlotOf(&IHostMesh::Clear), 10},
        {"IHostMesh::AddVertex", SlotOf(&IHostMesh::AddVertex), 23},
        {"IHostMesh::AddFace", SlotOf(&IHostMesh::AddFace), 24},
        {"IHostSkeleton::IsBoneIdUsed", SlotOf(&IHostSkeleton::IsBoneIdUsed), 12},
        {"IHostSkeleton::CreateRootBone", SlotOf(&IHostSkeleton::CreateRootBone), 16},
        {"IHostBone::SetBoneStyle", SlotOf(&IHostBone::SetBoneStyle), 14},
        {"IHostBone::AddChildBone", SlotOf(&IHostBone::AddChildBone), 40},
        {"IUnknown::AddRef", SlotOf(&IHostViews::AddRef), 1},
        {"IUnknown::Release", SlotOf(&IHostBone::Release), 2},
    };
    // EXPECT rather than ASSERT, so every misplaced method is reported in one run, not just the
    // first.
    for (const Slot& slot : slots)
        EXPECT_EQ(slot.actual, slot.expected) << slot.method;
}

TEST(InterfaceLayout, VisualPluginMethodsSitAtTheirIndices)
{
    // The reserved entries are checked too. Dropping or reordering one would shift every later
    // method off its index.
    const Slot slots[] = {
        {"GetName", SlotOf(&IVisualPlugin::GetName), 3},
        {"GetVersion", SlotOf(&IVisualPlugin::GetVersion), 4},
        {"Reserved5", SlotOf(&IVisualPlugin::Reserved5), 5},
        {"Reserved7", SlotOf(&IVisualPlugin::Reserved7), 7},
        {"GetDescription", SlotOf(&IVisualPlugin::GetDescription), 8},
        {"Reserved9", SlotOf(&IVisualPlugin::Reserved9), 9},
        {"Attach", SlotOf(&IVisualPlugin::Attach), 10},
        {"Detach", SlotOf(&IVisualPlugin::Detach), 11},
        {"Reserved12", SlotOf(&IVisualPlugin::Reserved12), 12},
        {"OnButtonDown", SlotOf(&IVisualPlugin::OnButtonDown), 13},
        {"OnDrag", SlotOf(&IVisualPlugin::OnDrag), 14},
        {"OnButtonUp", SlotOf(&IVisualPlugin::OnButtonUp), 15},
        {"Reserved16", SlotOf(&IVisualPlugin::Reserved16), 16},
        {"Reserved17", SlotOf(&IVisualPlugin::Reserved17), 17},
        {"OnPaint", SlotOf(&IVisualPlugin::OnPaint), 18},
        {"GetIcon", SlotOf(&IVisualPlugin::GetIcon), 19},
    };
    for (const Slot& slot : slots)
        EXPECT_EQ(slot.actual, slot.expected) << slot.method;
}

TEST(InterfaceLayout, ACallThroughTheRawSlotReachesTheNamedMethod)
{
    // The substitute host's objects answer at the same slots: a call made
    // through the bare vtable entry 57 of the document is GetEditContext.
    SubstituteHost host;
    IHostDocument* document = &host.document;
    using GetEditContextSlot = HRESULT(STDMETHODCALLTYPE*)(IHostDocument*, IHostEditContext**);
    // The object's first word is its vtable pointer, so indexing it reaches the raw entries
    // without going through the declared interface.
    void** vtable = *reinterpret_cast<void***>(document);
    IHostEditContext* context = nullptr;
    // The entry is called as a free function with the object passed explicitly as its first
    // argument. The calling convention has to match the method's declaration.
    EXPECT_EQ(reinterpret_cast<GetEditContextSlot>(vtable[57])(document, &context), S_OK);
    ASSERT_NE(context, nullptr);
    // The returned context carries a reference, and the journal below expects it to be given back.
    context->Release();
    // The journal must hold exactly these two calls in this order. That shows slot 57 reached
    // GetEditContext and called nothing else on the host.
    EXPECT_EQ(host.journal().Lines(), (std::vector<std::string>{"document.GetEditContext", "context.Release"}));
}

}  // namespace
