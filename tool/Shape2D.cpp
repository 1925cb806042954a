// The tool object's lifetime, its interface table and its IVisualPlugin
// methods.

#include "Shape2D.h"

#include <new>

#include "PluginModule.h"

namespace {

constexpr WORD kIconResource = 201;

// A new BSTR for the caller to free; null (and still S_OK) without memory.
HRESULT WriteNewString(const wchar_t* text, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = SysAllocString(text);
    return S_OK;
}

// The interfaces QueryInterface answers besides IUnknown, in lookup order.
struct InterfaceEntry {
    const IID* iid;
    IUnknown* (*pointerOf)(Shape2D* object);
};

const InterfaceEntry kInterfaces[] = {
    {&__uuidof(IShape2D), [](Shape2D* o) -> IUnknown* { return static_cast<IShape2D*>(o); }},
    {&__uuidof(IDispatch), [](Shape2D* o) -> IUnknown* { return static_cast<IShape2D*>(o); }},
    {&IID_IVisualPlugin, [](Shape2D* o) -> IUnknown* { return static_cast<IVisualPlugin*>(o); }},
    {&IID_ICategorizeProperties, [](Shape2D* o) -> IUnknown* { return static_cast<ICategorizeProperties*>(o); }},
    {&__uuidof(IPerPropertyBrowsing), [](Shape2D* o) -> IUnknown* { return static_cast<IPerPropertyBrowsing*>(o); }},
};

}  // namespace

Shape2D* Shape2D::Create()
{
    // Placed on the process heap: the module carries no operator new.
    void* memory = HeapAlloc(GetProcessHeap(), 0, sizeof(Shape2D));
    return memory ? new (memory) Shape2D() : nullptr;
}

Shape2D::Shape2D()
{
    // The icon is the last field set; a failed load leaves it null.
    m_icon = static_cast<HICON>(LoadImageA(g_module.Instance(), MAKEINTRESOURCEA(kIconResource), IMAGE_ICON, 0, 0,
                                           LR_DEFAULTCOLOR));
    g_module.AddLiveObject();
}

Shape2D::~Shape2D()
{
    g_module.RemoveLiveObject();
    if (m_icon)
        DestroyIcon(m_icon);
    // m_tool's members then release the preview mesh, the document and the
    // views, in that order.
}

HRESULT Shape2D::QueryInterface(REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (IsEqualIID(riid, __uuidof(IUnknown))) {
        AddRef();
        *ppv = Identity();
        return S_OK;
    }
    for (const InterfaceEntry& entry : kInterfaces) {
        if (IsEqualIID(riid, *entry.iid)) {
            AddRef();
            *ppv = entry.pointerOf(this);
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

ULONG Shape2D::AddRef()
{
    return static_cast<ULONG>(++m_refCount);
}

ULONG Shape2D::Release()
{
    const LONG count = --m_refCount;
    if (count != 0)
        return static_cast<ULONG>(count);
    // Held at 1 for the teardown, so that a balanced AddRef and Release made
    // by a host object being released cannot destroy the object again.
    m_refCount = 1;
    this->~Shape2D();
    HeapFree(GetProcessHeap(), 0, this);
    return 0;
}

HRESULT Shape2D::GetName(BSTR* name)
{
    return WriteNewString(L"Tarsiven", name);
}

HRESULT Shape2D::GetVersion(BSTR* version)
{
    return WriteNewString(L"1.1", version);
}

HRESULT Shape2D::GetDescription(BSTR* description)
{
    return WriteNewString(L"Click+drag to create a skeleton.", description);
}

HRESULT Shape2D::GetIcon(HICON* icon)
{
    if (!icon)
        return E_POINTER;
    // The object's own handle: valid until the object is destroyed.
    *icon = m_icon;
    return S_OK;
}

// Slots the host defines but this tool does not use.
HRESULT Shape2D::Reserved5(std::int32_t)
{
    return E_NOTIMPL;
}

HRESULT Shape2D::Reserved6(std::int32_t)
{
    return E_NOTIMPL;
}

HRESULT Shape2D::Reserved7(std::int32_t)
{
    return E_NOTIMPL;
}

HRESULT Shape2D::Reserved9(std::int32_t)
{
    return E_NOTIMPL;
}

HRESULT Shape2D::Reserved12(std::int32_t)
{
    return S_OK;
}

HRESULT Shape2D::Reserved16(std::int32_t, std::int32_t, std::int32_t, std::int32_t)
{
    return S_OK;
}

HRESULT Shape2D::Reserved17(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t* result)
{
    if (!result)
        return E_POINTER;
    *result = 0;
    return S_OK;
}

HRESULT Shape2D::Attach(IHostDocument* document, IHostViews* views)
{
    return m_tool.Attach(document, views);
}

HRESULT Shape2D::Detach()
{
    return m_tool.Detach();
}

HRESULT Shape2D::OnButtonDown(std::int32_t unused1, std::int16_t view, std::int32_t unused2, std::int32_t x,
                              std::int32_t y)
{
    return m_tool.OnButtonDown(unused1, view, unused2, x, y);
}

HRESULT Shape2D::OnDrag(std::int32_t unused1, std::int16_t view, std::int32_t unused2, std::int32_t x, std::int32_t y)
{
    return m_tool.OnDrag(unused1, view, unused2, x, y);
}

HRESULT Shape2D::OnButtonUp(std::int32_t unused, std::int16_t view, std::int16_t viewType)
{
    return m_tool.OnButtonUp(unused, view, viewType);
}

HRESULT Shape2D::OnPaint(std::int16_t view, std::int16_t viewType)
{
    return m_tool.OnPaint(view, viewType);
}
