// COleSafeArray: a VARIANT holding a safe array (VT_ARRAY | element type),
// owning it. Failing members raise COleException with the status code
// (DISP_E_BADINDEX for an index or dimension outside the bounds).
//
// Worksheet ranges travel as two-dimensional VT_VARIANT arrays: dimension 1
// the rows, dimension 2 the columns, both counted from 1; the index vector
// of GetElement/PutElement gives the row first.
#pragma once

#include "platform/afx/Variant.h"

class COleSafeArray : public tagVARIANT
{
public:
    COleSafeArray() noexcept { VariantInit(this); }
    ~COleSafeArray() { VariantClear(this); }

    // Copies of an array of elements of type vtSrc, or of a variant holding an array.
    COleSafeArray(const SAFEARRAY& saSrc, VARTYPE vtSrc);
    COleSafeArray(const SAFEARRAY* pSrc, VARTYPE vtSrc);
    COleSafeArray(const COleSafeArray& saSrc);
    COleSafeArray(COleSafeArray&& saSrc) noexcept;
    COleSafeArray(const VARIANT& varSrc);
    COleSafeArray(LPCVARIANT pSrc);

    COleSafeArray& operator=(const COleSafeArray& saSrc);
    COleSafeArray& operator=(COleSafeArray&& saSrc) noexcept;
    COleSafeArray& operator=(const VARIANT& varSrc);
    COleSafeArray& operator=(LPCVARIANT pSrc);

    bool operator==(const SAFEARRAY& saSrc) const;
    bool operator==(const VARIANT& varSrc) const;
    bool operator==(const COleSafeArray& saSrc) const;

    operator LPVARIANT() noexcept { return this; }
    operator LPCVARIANT() const noexcept { return this; }

    // Takes over the array of a variant (which is left empty); raises
    // COleException (DISP_E_TYPEMISMATCH) when it holds no array.
    void Attach(VARIANT& varSrc);
    // Gives up the array: the variant returned owns it.
    VARIANT Detach();

    void Clear();

    // dwDims dimensions of rgElements elements each, counted from 0.
    void Create(VARTYPE vtSrc, DWORD dwDims, DWORD* rgElements);
    void Create(VARTYPE vtSrc, DWORD dwDims, SAFEARRAYBOUND* rgsabounds);
    // One dimension; the elements are copied from pvSrcData when given.
    void CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData = nullptr, LONG nLBound = 0);
    DWORD GetOneDimSize();
    void ResizeOneDim(DWORD dwElements);
    void Redim(SAFEARRAYBOUND* psaboundNew);

    void AccessData(void** ppvData);
    void UnaccessData();
    void Lock();
    void Unlock();

    DWORD GetDim();
    DWORD GetElemSize();
    void GetLBound(DWORD dwDim, LONG* pLBound);
    void GetUBound(DWORD dwDim, LONG* pUBound);
    // See SafeArrayGetElement / SafeArrayPutElement for what pvData points at.
    void GetElement(LONG* rgIndices, void* pvData);
    void PutElement(LONG* rgIndices, void* pvData);
    void PtrOfIndex(LONG* rgIndices, void** ppvData);
    void Copy(LPSAFEARRAY* ppsa);
    void Destroy();
    void DestroyData();

private:
    SAFEARRAY* Array();
};
