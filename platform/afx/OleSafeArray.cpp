#include "platform/afx/OleSafeArray.h"

#include <cstring>

#include "platform/afx/OleException.h"
#include "platform/afx/OleVariant.h"

namespace
{

// Wraps a copy of an array in a variant of type VT_ARRAY | vt.
void AssignArrayCopy(VARIANT& dest, const SAFEARRAY* pSrc, VARTYPE vtSrc)
{
    SAFEARRAY* copy = nullptr;
    AfxCheckError(SafeArrayCopy(const_cast<SAFEARRAY*>(pSrc), &copy));
    AfxCheckError(VariantClear(&dest));
    dest.vt = static_cast<VARTYPE>(VT_ARRAY | vtSrc);
    dest.parray = copy;
}

} // namespace

COleSafeArray::COleSafeArray(const SAFEARRAY& saSrc, VARTYPE vtSrc)
{
    VariantInit(this);
    AssignArrayCopy(*this, &saSrc, vtSrc);
}

COleSafeArray::COleSafeArray(const SAFEARRAY* pSrc, VARTYPE vtSrc)
{
    VariantInit(this);
    if (pSrc)
        AssignArrayCopy(*this, pSrc, vtSrc);
}

COleSafeArray::COleSafeArray(const COleSafeArray& saSrc) : tagVARIANT()
{
    VariantInit(this);
    *this = static_cast<const VARIANT&>(saSrc);
}

COleSafeArray::COleSafeArray(COleSafeArray&& saSrc) noexcept : tagVARIANT()
{
    static_cast<VARIANT&>(*this) = static_cast<const VARIANT&>(saSrc);
    VariantInit(&saSrc);
}

COleSafeArray::COleSafeArray(const VARIANT& varSrc)
{
    VariantInit(this);
    *this = varSrc;
}

COleSafeArray::COleSafeArray(LPCVARIANT pSrc)
{
    VariantInit(this);
    if (pSrc)
        *this = *pSrc;
}

COleSafeArray& COleSafeArray::operator=(const COleSafeArray& saSrc)
{
    return *this = static_cast<const VARIANT&>(saSrc);
}

COleSafeArray& COleSafeArray::operator=(COleSafeArray&& saSrc) noexcept
{
    if (this != &saSrc)
    {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = static_cast<const VARIANT&>(saSrc);
        VariantInit(&saSrc);
    }
    return *this;
}

COleSafeArray& COleSafeArray::operator=(const VARIANT& varSrc)
{
    if (&varSrc == this)
        return *this;
    if (!(varSrc.vt & VT_ARRAY))
        AfxThrowInvalidArgException();
    VARIANT copy;
    VariantInit(&copy);
    AfxCheckError(VariantCopyInd(&copy, &varSrc));
    AfxCheckError(VariantClear(this));
    static_cast<VARIANT&>(*this) = copy;
    return *this;
}

COleSafeArray& COleSafeArray::operator=(LPCVARIANT pSrc)
{
    if (pSrc)
        return *this = *pSrc;
    Clear();
    return *this;
}

bool COleSafeArray::operator==(const SAFEARRAY& saSrc) const
{
    VARTYPE vtSrc = 0;
    SafeArrayGetVartype(const_cast<SAFEARRAY*>(&saSrc), &vtSrc);
    VARIANT wrap;
    VariantInit(&wrap);
    wrap.vt = static_cast<VARTYPE>(VT_ARRAY | vtSrc);
    wrap.parray = const_cast<SAFEARRAY*>(&saSrc);
    return *this == wrap; // wrap borrows the array; nothing to free
}

bool COleSafeArray::operator==(const VARIANT& varSrc) const
{
    return VariantValuesEqual(*this, varSrc);
}

bool COleSafeArray::operator==(const COleSafeArray& saSrc) const
{
    return *this == static_cast<const VARIANT&>(saSrc);
}

void COleSafeArray::Attach(VARIANT& varSrc)
{
    if (!(varSrc.vt & VT_ARRAY) || (varSrc.vt & VT_BYREF))
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    Clear();
    static_cast<VARIANT&>(*this) = varSrc;
    VariantInit(&varSrc);
}

VARIANT COleSafeArray::Detach()
{
    VARIANT out = *this;
    VariantInit(this);
    return out;
}

void COleSafeArray::Clear()
{
    AfxCheckError(VariantClear(this));
}

SAFEARRAY* COleSafeArray::Array()
{
    if (!(vt & VT_ARRAY) || !parray)
        AfxThrowOleException(E_UNEXPECTED);
    return parray;
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, DWORD* rgElements)
{
    if (!rgElements || dwDims == 0 || dwDims > 64)
        AfxThrowInvalidArgException();
    SAFEARRAYBOUND bounds[64];
    for (DWORD k = 0; k < dwDims; ++k)
        bounds[k] = SAFEARRAYBOUND{rgElements[k], 0};
    Create(vtSrc, dwDims, bounds);
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, SAFEARRAYBOUND* rgsabounds)
{
    if (!rgsabounds || dwDims == 0)
        AfxThrowInvalidArgException();
    SAFEARRAY* psa = SafeArrayCreate(vtSrc, dwDims, rgsabounds);
    if (!psa)
        AfxThrowOleException(E_INVALIDARG);
    const HRESULT hr = VariantClear(this);
    if (FAILED(hr))
    {
        SafeArrayDestroy(psa);
        AfxThrowOleException(hr);
    }
    vt = static_cast<VARTYPE>(VT_ARRAY | vtSrc);
    parray = psa;
}

void COleSafeArray::CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData, LONG nLBound)
{
    SAFEARRAYBOUND bound{dwElements, nLBound};
    Create(vtSrc, 1, &bound);
    if (!pvSrcData || dwElements == 0)
        return;
    // Elements are copied with their owning semantics (strings duplicated).
    const size_t size = parray->cbElements;
    for (DWORD n = 0; n < dwElements; ++n)
    {
        LONG index = static_cast<LONG>(nLBound + static_cast<LONG>(n));
        const void* src = static_cast<const char*>(pvSrcData) + n * size;
        if (vtSrc == VT_BSTR || vtSrc == VT_UNKNOWN || vtSrc == VT_DISPATCH)
            src = *static_cast<void* const*>(src);
        AfxCheckError(SafeArrayPutElement(parray, &index, src));
    }
}

DWORD COleSafeArray::GetOneDimSize()
{
    LONG lo = 0, hi = 0;
    GetLBound(1, &lo);
    GetUBound(1, &hi);
    return static_cast<DWORD>(hi - lo + 1);
}

void COleSafeArray::ResizeOneDim(DWORD dwElements)
{
    SAFEARRAY* psa = Array();
    if (psa->cDims != 1)
        AfxThrowOleException(E_INVALIDARG);
    SAFEARRAYBOUND bound{dwElements, psa->rgsabound[0].lLbound};
    AfxCheckError(SafeArrayRedim(psa, &bound));
}

void COleSafeArray::Redim(SAFEARRAYBOUND* psaboundNew)
{
    AfxCheckError(SafeArrayRedim(Array(), psaboundNew));
}

void COleSafeArray::AccessData(void** ppvData)
{
    AfxCheckError(SafeArrayAccessData(Array(), ppvData));
}

void COleSafeArray::UnaccessData()
{
    AfxCheckError(SafeArrayUnaccessData(Array()));
}

void COleSafeArray::Lock()
{
    AfxCheckError(SafeArrayLock(Array()));
}

void COleSafeArray::Unlock()
{
    AfxCheckError(SafeArrayUnlock(Array()));
}

DWORD COleSafeArray::GetDim()
{
    return SafeArrayGetDim(Array());
}

DWORD COleSafeArray::GetElemSize()
{
    return SafeArrayGetElemsize(Array());
}

void COleSafeArray::GetLBound(DWORD dwDim, LONG* pLBound)
{
    AfxCheckError(SafeArrayGetLBound(Array(), dwDim, pLBound));
}

void COleSafeArray::GetUBound(DWORD dwDim, LONG* pUBound)
{
    AfxCheckError(SafeArrayGetUBound(Array(), dwDim, pUBound));
}

void COleSafeArray::GetElement(LONG* rgIndices, void* pvData)
{
    AfxCheckError(SafeArrayGetElement(Array(), rgIndices, pvData));
}

void COleSafeArray::PutElement(LONG* rgIndices, void* pvData)
{
    AfxCheckError(SafeArrayPutElement(Array(), rgIndices, pvData));
}

void COleSafeArray::PtrOfIndex(LONG* rgIndices, void** ppvData)
{
    AfxCheckError(SafeArrayPtrOfIndex(Array(), rgIndices, ppvData));
}

void COleSafeArray::Copy(LPSAFEARRAY* ppsa)
{
    AfxCheckError(SafeArrayCopy(Array(), ppsa));
}

void COleSafeArray::Destroy()
{
    Clear();
}

void COleSafeArray::DestroyData()
{
    AfxCheckError(SafeArrayDestroyData(Array()));
}
