// ICategorizeProperties: the property panel files NumSides under "Skeleton
// Construction" and Corvalish under "Skeleteon Naming" (the panel shows the
// name as spelled here).

#include "Shape2D.h"

namespace {

struct Category {
    DISPID dispid;
    PROPCAT category;
    const wchar_t* name;
};

const Category kCategories[] = {
    {1, 100, L"Skeleton Construction"},
    {2, 200, L"Skeleteon Naming"},
};

}  // namespace

// Another DISPID has no category: the out value is left as it was.
HRESULT Shape2D::MapPropertyToCategory(DISPID dispid, PROPCAT* ppropcat)
{
    if (!ppropcat)
        return E_POINTER;
    for (const Category& entry : kCategories) {
        if (entry.dispid == dispid) {
            *ppropcat = entry.category;
            break;
        }
    }
    return S_OK;
}

// The names are the same in every locale; an unknown number leaves the out
// value as it was.
HRESULT Shape2D::GetCategoryName(PROPCAT propcat, LCID /*lcid*/, BSTR* pbstrName)
{
    if (!pbstrName)
        return E_POINTER;
    for (const Category& entry : kCategories) {
        if (entry.category == propcat) {
            *pbstrName = SysAllocString(entry.name);
            break;
        }
    }
    return S_OK;
}
