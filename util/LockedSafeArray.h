// Holders of a one-dimensional SAFEARRAY that own it and keep it locked for
// their whole life, so that the element data can be reached directly. Used
// as in and out parameters of the matrix generator component.
#pragma once

#include "platform/afx/Variant.h"

template <VARTYPE VT>
struct LockedSafeArrayElement;
template <>
struct LockedSafeArrayElement<VT_I4>
{
    typedef LONG type;
};
template <>
struct LockedSafeArrayElement<VT_R8>
{
    typedef double type;
};
template <>
struct LockedSafeArrayElement<VT_BSTR>
{
    typedef BSTR type;
};

template <VARTYPE VT>
class CLockedSafeArray
{
public:
    typedef typename LockedSafeArrayElement<VT>::type ELEMENT;

    // Creates the array with the given bounds and locks it; m_psa stays null
    // when the creation failed.
    explicit CLockedSafeArray(LONG lLbound = 0, ULONG cElements = 0)
    {
        SAFEARRAYBOUND bound;
        bound.cElements = cElements;
        bound.lLbound = lLbound;
        m_psa = SafeArrayCreate(VT, 1, &bound);
        if (m_psa)
            SafeArrayLock(m_psa);
    }
    // Unlocks and destroys the array (which frees BSTR elements).
    ~CLockedSafeArray() { Release(); }
    CLockedSafeArray(const CLockedSafeArray&) = delete;
    CLockedSafeArray& operator=(const CLockedSafeArray&) = delete;

    SAFEARRAY* GetSafeArray() const { return m_psa; }

    // Takes over an array returned by a call (it must be one-dimensional of
    // this element type, else it is destroyed and FALSE returned): the array
    // held before is released and the new one locked.
    BOOL Attach(SAFEARRAY* psa)
    {
        Release();
        if (!psa)
            return TRUE;
        VARTYPE vt = 0;
        if (SafeArrayGetDim(psa) != 1 || FAILED(SafeArrayGetVartype(psa, &vt)) || vt != VT)
        {
            SafeArrayDestroy(psa);
            return FALSE;
        }
        m_psa = psa;
        SafeArrayLock(m_psa);
        return TRUE;
    }

    // Number of elements (0 without an array).
    ULONG GetCount() const { return m_psa ? m_psa->rgsabound[0].cElements : 0; }
    LONG GetLowerBound() const { return m_psa ? m_psa->rgsabound[0].lLbound : 0; }

    // The element data (index 0 is the lower bound); null without an array.
    ELEMENT* GetData() const { return m_psa ? static_cast<ELEMENT*>(m_psa->pvData) : nullptr; }

    SAFEARRAY* m_psa = nullptr;

private:
    void Release()
    {
        if (m_psa)
        {
            SafeArrayUnlock(m_psa);
            SafeArrayDestroy(m_psa);
            m_psa = nullptr;
        }
    }
};

typedef CLockedSafeArray<VT_I4> CLockedLongSafeArray;
typedef CLockedSafeArray<VT_R8> CLockedDoubleSafeArray;
typedef CLockedSafeArray<VT_BSTR> CLockedBstrSafeArray;

// The seventeen holders that receive the arrays of the matrix generator's
// case list, all created empty: five of texts, eleven of integers, one of
// doubles. Members are destroyed in the reverse order.
struct CMatrixGeneratorListArrays
{
    CLockedBstrSafeArray m_texts[5];
    CLockedLongSafeArray m_integers[11];
    CLockedDoubleSafeArray m_doubles;
};
