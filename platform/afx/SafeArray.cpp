// The safe-array functions declared in Variant.h.
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/afx/Variant.h"

namespace
{

// The element type is kept in a small header in front of the descriptor.
constexpr size_t kPrefix = 16;

// Valid only for descriptors made by SafeArrayCreate, which reserves the prefix; for any other
// pointer this would reach outside its block.
VARTYPE& StoredVartype(SAFEARRAY* psa)
{
    return *reinterpret_cast<VARTYPE*>(reinterpret_cast<char*>(psa) - kPrefix);
}

// Returns 0 for a type that cannot be an element, which SafeArrayCreate takes as a refusal.
ULONG ElementSize(VARTYPE vt)
{
    switch (vt)
    {
    case VT_I1:
    case VT_UI1: return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE: return 8;
    case VT_BSTR:
    case VT_UNKNOWN:
    case VT_DISPATCH: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    case VT_DECIMAL: return sizeof(DECIMAL);
    default: return 0;
    }
}

// These flags decide how ClearElements and CopyElement treat a slot. A type that owns a resource
// needs its flag here, or its elements would be copied as raw bytes and never released.
USHORT FeaturesOf(VARTYPE vt)
{
    switch (vt)
    {
    case VT_BSTR: return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_UNKNOWN: return FADF_UNKNOWN | FADF_HAVEVARTYPE;
    case VT_DISPATCH: return FADF_DISPATCH | FADF_HAVEVARTYPE;
    case VT_VARIANT: return FADF_VARIANT | FADF_HAVEVARTYPE;
    default: return FADF_HAVEVARTYPE;
    }
}

// The bounds of dimension k (0 = first).
SAFEARRAYBOUND& Bound(SAFEARRAY* psa, UINT k)
{
    // Bounds are stored in reverse: with two dimensions, the first (k = 0) is in rgsabound[1] and
    // the last in rgsabound[0].
    return psa->rgsabound[psa->cDims - 1 - k];
}

// Returns false when the total byte size would exceed half the range of size_t; count is then only
// a partial product.
bool ElementCount(SAFEARRAY* psa, size_t& count)
{
    count = 1;
    for (UINT k = 0; k < psa->cDims; ++k)
    {
        const size_t n = Bound(psa, k).cElements;
        // Dividing the limit avoids the overflow that multiplying first could cause. Zero is
        // tested beforehand because n is a divisor.
        if (n != 0 && count > static_cast<size_t>(-1) / 2 / n / (psa->cbElements ? psa->cbElements : 1))
            return false;
        count *= n;
    }
    return true;
}

// Releases the elements from first up to but not including last. Owning slots are left empty or
// null, so clearing them again does no harm; plain values are not touched.
void ClearElements(SAFEARRAY* psa, size_t first, size_t last)
{
    if (!psa->pvData)
        return;
    char* base = static_cast<char*>(psa->pvData);
    for (size_t n = first; n < last; ++n)
    {
        void* elem = base + n * psa->cbElements;
        if (psa->fFeatures & FADF_VARIANT)
            VariantClear(static_cast<VARIANT*>(elem));
        else if (psa->fFeatures & FADF_BSTR)
        {
            BSTR* p = static_cast<BSTR*>(elem);
            SysFreeString(*p);
            *p = nullptr;
        }
        else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH))
        {
            IUnknown** p = static_cast<IUnknown**>(elem);
            if (*p)
                (*p)->Release();
            *p = nullptr;
        }
    }
}

// Copies one element from src into the (cleared) slot dst.
HRESULT CopyElement(SAFEARRAY* psa, void* dst, const void* src)
{
    // The destination may be raw memory, such as a caller's buffer, so it is initialised first;
    // VariantCopy would otherwise try to free whatever bytes lie there.
    if (psa->fFeatures & FADF_VARIANT)
    {
        VARIANT* d = static_cast<VARIANT*>(dst);
        VariantInit(d);
        return VariantCopy(d, static_cast<const VARIANT*>(src));
    }
    // Copied by byte length, so embedded nulls are kept, and a null string stays null.
    if (psa->fFeatures & FADF_BSTR)
    {
        const BSTR s = *static_cast<const BSTR*>(src);
        BSTR copy = nullptr;
        if (s)
        {
            copy = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s));
            if (!copy)
                return E_OUTOFMEMORY;
        }
        *static_cast<BSTR*>(dst) = copy;
        return S_OK;
    }
    if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH))
    {
        IUnknown* s = *static_cast<IUnknown* const*>(src);
        if (s)
            s->AddRef();
        *static_cast<IUnknown**>(dst) = s;
        return S_OK;
    }
    std::memcpy(dst, src, psa->cbElements);
    return S_OK;
}

} // namespace

// Returns null for every failure, be it a bad type, a bad dimension count or lack of memory. The
// limit of 64 dimensions matches the fixed bounds buffer in SafeArrayCopy. Zeroed data means that
// new elements start as 0, null or VT_EMPTY.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound)
{
    const ULONG size = ElementSize(vt);
    if (size == 0 || cDims == 0 || cDims > 64 || !rgsabound)
        return nullptr;
    const size_t descriptor = offsetof(SAFEARRAY, rgsabound) + cDims * sizeof(SAFEARRAYBOUND);
    char* block = static_cast<char*>(std::calloc(1, kPrefix + descriptor));
    if (!block)
        return nullptr;
    SAFEARRAY* psa = reinterpret_cast<SAFEARRAY*>(block + kPrefix);
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = FeaturesOf(vt);
    psa->cbElements = size;
    StoredVartype(psa) = vt;
    for (UINT k = 0; k < cDims; ++k)
        Bound(psa, k) = rgsabound[k];
    size_t count = 0;
    // An array without elements still gets a block of one, because a null pvData means that the
    // data has been destroyed.
    if (!ElementCount(psa, count) || !(psa->pvData = std::calloc(count ? count : 1, size)))
    {
        std::free(block);
        return nullptr;
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements)
{
    const SAFEARRAYBOUND bound{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &bound);
}

// Frees the elements but keeps the descriptor. Setting pvData to null lets SafeArrayDestroy run
// afterwards without freeing the data twice.
HRESULT SafeArrayDestroyData(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    size_t count = 0;
    ElementCount(psa, count);
    ClearElements(psa, 0, count);
    std::free(psa->pvData);
    psa->pvData = nullptr;
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa)
{
    if (!psa)
        return S_OK;
    const HRESULT hr = SafeArrayDestroyData(psa);
    if (FAILED(hr))
        return hr;
    // The allocation begins at the prefix, so that address must be freed, not psa.
    std::free(reinterpret_cast<char*>(psa) - kPrefix);
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa)
{
    return psa ? psa->cDims : 0;
}

UINT SafeArrayGetElemsize(SAFEARRAY* psa)
{
    return psa ? psa->cbElements : 0;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt)
{
    if (!psa || !pvt)
        return E_INVALIDARG;
    *pvt = StoredVartype(psa);
    return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound)
{
    if (!psa || !plLbound)
        return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    *plLbound = Bound(psa, nDim - 1).lLbound;
    return S_OK;
}

// Dimensions count from 1. Five elements from lower bound 1 give 1 + 5 - 1 = 5, and an empty
// dimension gives one less than its lower bound.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound)
{
    if (!psa || !plUbound)
        return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims)
        return DISP_E_BADINDEX;
    const SAFEARRAYBOUND& b = Bound(psa, nDim - 1);
    *plUbound = static_cast<LONG>(static_cast<LONGLONG>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

// Takes no lock, so the pointer returned holds only until the data is resized or destroyed.
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData)
{
    if (!psa || !rgIndices || !ppvData)
        return E_INVALIDARG;
    if (!psa->pvData)
        return E_UNEXPECTED;
    // The first index varies fastest. In an array of 3 rows and 4 columns counted from 1, the
    // indices 2, 3 give 1 + 2 * 3 = element 7.
    size_t offset = 0, stride = 1;
    for (UINT k = 0; k < psa->cDims; ++k)
    {
        const SAFEARRAYBOUND& b = Bound(psa, k);
        // Computed in 64 bits, since an index minus a negative lower bound can exceed 32.
        const LONGLONG i = static_cast<LONGLONG>(rgIndices[k]) - b.lLbound;
        if (i < 0 || i >= static_cast<LONGLONG>(b.cElements))
            return DISP_E_BADINDEX;
        offset += static_cast<size_t>(i) * stride;
        stride *= b.cElements;
    }
    *ppvData = static_cast<char*>(psa->pvData) + offset * psa->cbElements;
    return S_OK;
}

// The caller receives its own copy or reference and must release it. What pv held before is
// overwritten without being freed.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv)
{
    if (!pv)
        return E_INVALIDARG;
    void* elem = nullptr;
    const HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &elem);
    if (FAILED(hr))
        return hr;
    return CopyElement(psa, pv, elem);
}

// For strings and interfaces pv is the value itself and may be null, which stores null; for
// variants and plain types it points to the value and must not be null.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv)
{
    void* elem = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &elem);
    if (FAILED(hr))
        return hr;
    if (psa->fFeatures & FADF_VARIANT)
        return pv ? VariantCopy(static_cast<VARIANT*>(elem), static_cast<const VARIANT*>(pv)) : E_INVALIDARG;
    if (psa->fFeatures & (FADF_BSTR | FADF_UNKNOWN | FADF_DISPATCH))
    {
        // The value itself (a BSTR or an interface pointer) is passed.
        const void* value = pv;
        char slot[sizeof(void*)];
        // The copy is made before the old element is released, so storing an element's own value
        // works and a failed allocation leaves the old one in place.
        hr = CopyElement(psa, slot, &value);
        if (FAILED(hr))
            return hr;
        // Turns the address back into the element number that ClearElements expects: 56 bytes into
        // 8-byte elements is number 7.
        const size_t n = (static_cast<char*>(elem) - static_cast<char*>(psa->pvData)) / psa->cbElements;
        ClearElements(psa, n, n + 1);
        std::memcpy(elem, slot, sizeof slot);
        return S_OK;
    }
    if (!pv)
        return E_INVALIDARG;
    std::memcpy(elem, pv, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks >= 65535)
        return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa)
{
    if (!psa)
        return E_INVALIDARG;
    if (psa->cLocks == 0)
        return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

// Each successful call needs a matching SafeArrayUnaccessData; until then resizing and destroying
// are refused, which keeps the pointer valid.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData)
{
    if (!psa || !ppvData)
        return E_INVALIDARG;
    const HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr))
        return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa)
{
    return SafeArrayUnlock(psa);
}

// Only the last dimension can change. Its bound is replaced in place so that ElementCount can work
// out the new size, and every failure after that restores it.
HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* psaboundNew)
{
    if (!psa || !psaboundNew)
        return E_INVALIDARG;
    if (psa->cLocks)
        return DISP_E_ARRAYISLOCKED;
    size_t oldCount = 0;
    ElementCount(psa, oldCount);
    SAFEARRAYBOUND& last = Bound(psa, psa->cDims - 1);
    const SAFEARRAYBOUND oldBound = last;
    last = *psaboundNew;
    size_t newCount = 0;
    if (!ElementCount(psa, newCount))
    {
        last = oldBound;
        return E_OUTOFMEMORY;
    }
    // The last dimension varies slowest, so the kept elements stay in place.
    if (newCount < oldCount)
        ClearElements(psa, newCount, oldCount);
    // Elements cut off were released above, as realloc would drop them unseen: going from 3 by 4
    // to 3 by 2 clears numbers 6 to 11. At least one element is requested because realloc to size
    // 0 may return null.
    void* data = std::realloc(psa->pvData, (newCount ? newCount : 1) * psa->cbElements);
    if (!data)
    {
        last = oldBound;
        return E_OUTOFMEMORY;
    }
    psa->pvData = data;
    // realloc leaves the added part undefined; zeros make the new slots valid empty elements.
    if (newCount > oldCount)
        std::memset(static_cast<char*>(data) + oldCount * psa->cbElements, 0, (newCount - oldCount) * psa->cbElements);
    return S_OK;
}

// A null source succeeds and gives a null copy. Locks are not carried over: the new array starts
// unlocked.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut)
{
    if (!ppsaOut)
        return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa)
        return S_OK;
    SAFEARRAYBOUND bounds[64];
    for (UINT k = 0; k < psa->cDims; ++k)
        bounds[k] = Bound(psa, k);
    SAFEARRAY* copy = SafeArrayCreate(StoredVartype(psa), psa->cDims, bounds);
    if (!copy)
        return E_OUTOFMEMORY;
    size_t count = 0;
    ElementCount(psa, count);
    for (size_t n = 0; n < count; ++n)
    {
        const HRESULT hr = CopyElement(copy, static_cast<char*>(copy->pvData) + n * copy->cbElements,
                                       static_cast<const char*>(psa->pvData) + n * psa->cbElements);
        if (FAILED(hr))
        {
            // Safe for a half-filled copy, since the slots not yet reached are still zero from
            // SafeArrayCreate.
            SafeArrayDestroy(copy);
            return hr;
        }
    }
    *ppsaOut = copy;
    return S_OK;
}
