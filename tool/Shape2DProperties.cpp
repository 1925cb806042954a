// IShape2D's own methods: the two properties and GetDataType. The values live
// in the interactive state, which reads them at the next button-down.

#include "Shape2D.h"

HRESULT Shape2D::get_NumSides(LONG* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = m_tool.NumSides();
    return S_OK;
}

// Out-of-range values are limited, not refused.
HRESULT Shape2D::put_NumSides(LONG newVal)
{
    m_tool.SetNumSides(newVal);
    return S_OK;
}

HRESULT Shape2D::get_Corvalish(VARIANT_BOOL* pVal)
{
    if (!pVal)
        return E_POINTER;
    *pVal = m_tool.Corvalish();
    return S_OK;
}

// Stored as passed, without normalising: readers test for non-zero.
HRESULT Shape2D::put_Corvalish(VARIANT_BOOL newVal)
{
    m_tool.SetCorvalish(newVal);
    return S_OK;
}

// Answers nothing; *pbstrType is left as the caller set it.
HRESULT Shape2D::GetDataType(BSTR /*bstrProp*/, BSTR* /*pbstrType*/)
{
    return S_OK;
}
