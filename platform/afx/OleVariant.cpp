/*
 * Implements an owning VARIANT: it copies, moves, compares, converts and archives the value held
 * in the VARIANT base. Constructors that go on to copy or assign first set the object to VT_EMPTY,
 * because those steps release whatever the object seems to hold. Failures of VariantCopy and
 * VariantChangeType become exceptions through AfxCheckError. Moves, Attach and Detach carry the
 * raw bits across and reinitialise the source, so that one holder is left to free the value.
 * Comparison runs through ValuesEqual and ArraysEqual, which call each other for nested arrays,
 * and archive reading fills a plain VARIANT that is attached at the end.
 */
#include "platform/afx/OleVariant.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/afx/Archive.h"
#include "platform/afx/OleException.h"

namespace
{

// Declared ahead because the two comparisons are mutually recursive: an array of variants may hold
// variants that hold arrays.
bool ArraysEqual(SAFEARRAY* a, SAFEARRAY* b);

// No conversion takes place: a VT_I4 of 5 and a VT_I8 of 5 are unequal. Once the types agree, one
// union member can serve several of them, since signed and unsigned values of the same width are
// equal exactly when their bits are.
bool ValuesEqual(const VARIANT& a, const VARIANT& b)
{
    if (a.vt != b.vt)
        return false;
    // References are equal when they point to the same place; the values pointed at are not read.
    // This test comes before VT_ARRAY so that a reference to an array is not taken for the array
    // itself.
    if (a.vt & VT_BYREF)
        return a.byref == b.byref;
    if (a.vt & VT_ARRAY)
        return ArraysEqual(a.parray, b.parray);
    switch (a.vt)
    {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I1:
    case VT_UI1: return a.bVal == b.bVal;
    case VT_I2:
    case VT_UI2: return a.iVal == b.iVal;
    // Any nonzero value counts as true, so a stored 1 equals VARIANT_TRUE, which is -1.
    case VT_BOOL: return (a.boolVal != 0) == (b.boolVal != 0);
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: return a.lVal == b.lVal;
    case VT_R4: return a.fltVal == b.fltVal;
    case VT_R8: return a.dblVal == b.dblVal;
    case VT_DATE: return a.date == b.date;
    case VT_I8:
    case VT_UI8:
    case VT_CY: return a.llVal == b.llVal;
    case VT_BSTR: return BstrView(a.bstrVal) == BstrView(b.bstrVal);
    case VT_UNKNOWN:
    case VT_DISPATCH: return a.punkVal == b.punkVal;
    // The stored form is compared, not the number: 1.0 kept as 10 with scale 1 differs from 1 kept
    // with scale 0.
    case VT_DECIMAL:
        return a.decVal.scale == b.decVal.scale && a.decVal.sign == b.decVal.sign && a.decVal.Hi32 == b.decVal.Hi32 &&
               a.decVal.Lo64 == b.decVal.Lo64;
    default: return std::memcmp(&a, &b, sizeof a) == 0;
    }
}

// Compares shape first and elements afterwards, so the element loop can walk both data blocks with
// one count. Two null arrays are equal through the pointer test; a single null one is not.
bool ArraysEqual(SAFEARRAY* a, SAFEARRAY* b)
{
    if (a == b)
        return true;
    if (!a || !b || a->cDims != b->cDims || a->cbElements != b->cbElements || a->fFeatures != b->fFeatures)
        return false;
    VARTYPE va = 0, vb = 0;
    SafeArrayGetVartype(a, &va);
    SafeArrayGetVartype(b, &vb);
    if (va != vb)
        return false;
    // The count is the product of the dimensions, 3 by 4 giving 12. A dimension of zero elements
    // makes it 0, and arrays of the same shape are then equal without any element being read.
    size_t count = 1;
    for (UINT k = 0; k < a->cDims; ++k)
    {
        if (a->rgsabound[k].cElements != b->rgsabound[k].cElements ||
            a->rgsabound[k].lLbound != b->rgsabound[k].lLbound)
            return false;
        count *= a->rgsabound[k].cElements;
    }
    const char* pa = static_cast<const char*>(a->pvData);
    const char* pb = static_cast<const char*>(b->pvData);
    for (size_t n = 0; n < count; ++n, pa += a->cbElements, pb += b->cbElements)
    {
        // Variants and strings need their own comparison because their slots hold pointers, which
        // differ between equal copies. Other element types are compared byte by byte, which for
        // interface pointers means identity.
        if (va == VT_VARIANT)
        {
            if (!ValuesEqual(*reinterpret_cast<const VARIANT*>(pa), *reinterpret_cast<const VARIANT*>(pb)))
                return false;
        }
        else if (va == VT_BSTR)
        {
            if (BstrView(*reinterpret_cast<const BSTR*>(pa)) != BstrView(*reinterpret_cast<const BSTR*>(pb)))
                return false;
        }
        else if (std::memcmp(pa, pb, a->cbElements) != 0)
            return false;
    }
    return true;
}

// Returns null only for null text; a failed allocation raises the memory exception, so callers
// need not test the result.
BSTR MakeBstr(LPCTSTR text)
{
    if (!text)
        return nullptr;
    BSTR b = SysAllocStringFromCString(CString(text));
    if (!b)
        AfxThrowMemoryException();
    return b;
}

} // namespace

COleVariant::COleVariant(const VARIANT& varSrc)
{
    VariantInit(this);
    AfxCheckError(VariantCopy(this, &varSrc));
}

// A null pointer is accepted and leaves the variant VT_EMPTY.
COleVariant::COleVariant(LPCVARIANT pSrc)
{
    VariantInit(this);
    if (pSrc)
        AfxCheckError(VariantCopy(this, pSrc));
}

COleVariant::COleVariant(const COleVariant& varSrc) : tagVARIANT()
{
    VariantInit(this);
    AfxCheckError(VariantCopy(this, &varSrc));
}

// Takes the value without copying it. Resetting the source is essential: both destructors would
// otherwise clear the same string, array or interface.
COleVariant::COleVariant(COleVariant&& varSrc) noexcept : tagVARIANT()
{
    static_cast<VARIANT&>(*this) = static_cast<const VARIANT&>(varSrc);
    VariantInit(&varSrc);
}

COleVariant::COleVariant(LPCTSTR lpszSrc)
{
    VariantInit(this);
    *this = lpszSrc;
}

COleVariant::COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc)
{
    VariantInit(this);
    SetString(lpszSrc, vtSrc);
}

COleVariant::COleVariant(const CString& strSrc)
{
    VariantInit(this);
    *this = strSrc;
}

COleVariant::COleVariant(BYTE nSrc) noexcept
{
    VariantInit(this);
    vt = VT_UI1;
    bVal = nSrc;
}

// A boolean is normalised, so that 5 with VT_BOOL is stored as VARIANT_TRUE and not as 5. Types
// other than VT_BOOL and VT_I2 raise the invalid argument exception.
COleVariant::COleVariant(short nSrc, VARTYPE vtSrc)
{
    VariantInit(this);
    if (vtSrc == VT_BOOL)
    {
        vt = VT_BOOL;
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    }
    else if (vtSrc == VT_I2)
    {
        vt = VT_I2;
        iVal = nSrc;
    }
    else
        AfxThrowInvalidArgException();
}

COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc)
{
    VariantInit(this);
    switch (vtSrc)
    {
    case VT_BOOL:
        vt = VT_BOOL;
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        vt = vtSrc;
        lVal = lSrc;
        break;
    default: AfxThrowInvalidArgException();
    }
}

COleVariant::COleVariant(UINT nSrc) noexcept
{
    VariantInit(this);
    vt = VT_UI4;
    ulVal = nSrc;
}

COleVariant::COleVariant(LONGLONG nSrc) noexcept
{
    VariantInit(this);
    vt = VT_I8;
    llVal = nSrc;
}

// VT_I8 is stored directly; the other types are left to the LONG constructor, which also rejects
// the ones it does not know.
COleVariant::COleVariant(LONGLONG nSrc, VARTYPE vtSrc)
{
    VariantInit(this);
    if (vtSrc == VT_I8)
    {
        vt = VT_I8;
        llVal = nSrc;
        return;
    }
    // The range test spares VT_BOOL, where only zero or nonzero matters. Such a value is reduced
    // to 1 before the cast, because 4294967296 cut to 32 bits would be 0 and turn true into false.
    if (vtSrc != VT_BOOL && (nSrc < INT32_MIN || nSrc > INT32_MAX))
        AfxThrowInvalidArgException();
    *this = COleVariant(static_cast<LONG>(nSrc != 0 && vtSrc == VT_BOOL ? 1 : nSrc), vtSrc);
}

COleVariant::COleVariant(ULONGLONG nSrc) noexcept
{
    VariantInit(this);
    vt = VT_UI8;
    ullVal = nSrc;
}

COleVariant::COleVariant(float fltSrc) noexcept
{
    VariantInit(this);
    vt = VT_R4;
    fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc) noexcept
{
    VariantInit(this);
    vt = VT_R8;
    dblVal = dblSrc;
}

// One member serves both types, since a VT_DATE is a double in the same place of the union.
COleVariant::COleVariant(double dblSrc, VARTYPE vtSrc)
{
    VariantInit(this);
    if (vtSrc != VT_R8 && vtSrc != VT_DATE)
        AfxThrowInvalidArgException();
    vt = vtSrc;
    dblVal = dblSrc;
}

COleVariant::COleVariant(const COleDateTime& dateSrc) noexcept
{
    VariantInit(this);
    vt = VT_DATE;
    date = dateSrc.m_dt;
}

COleVariant& COleVariant::operator=(const VARIANT& varSrc)
{
    AfxCheckError(VariantCopy(this, &varSrc));
    return *this;
}

// Assigning a null pointer empties the variant instead of failing.
COleVariant& COleVariant::operator=(LPCVARIANT pSrc)
{
    if (pSrc)
        AfxCheckError(VariantCopy(this, pSrc));
    else
        Clear();
    return *this;
}

COleVariant& COleVariant::operator=(const COleVariant& varSrc)
{
    AfxCheckError(VariantCopy(this, &varSrc));
    return *this;
}

COleVariant& COleVariant::operator=(COleVariant&& varSrc) noexcept
{
    // Without this test a self-move would free the value and then keep the dangling bits.
    if (this != &varSrc)
    {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = static_cast<const VARIANT&>(varSrc);
        VariantInit(&varSrc);
    }
    return *this;
}

COleVariant& COleVariant::operator=(LPCTSTR lpszSrc)
{
    // The new string is made before the old value is cleared: lpszSrc may point into the string
    // held here, and a failed allocation then leaves the old value intact. Null text ends as
    // VT_EMPTY, not as a VT_BSTR with a null pointer.
    BSTR b = MakeBstr(lpszSrc);
    Clear();
    if (lpszSrc)
    {
        vt = VT_BSTR;
        bstrVal = b;
    }
    return *this;
}

COleVariant& COleVariant::operator=(const CString& strSrc)
{
    return *this = static_cast<LPCTSTR>(strSrc);
}

// Stamps out the assignments for plain numeric types. The value arrives by copy, so clearing first
// cannot disturb it, and the tag must name the type that belongs to the union member written.
#define COLEVARIANT_ASSIGN(type, tag, member)                                                                          \
    COleVariant& COleVariant::operator=(type value)                                                                    \
    {                                                                                                                  \
        Clear();                                                                                                       \
        vt = tag;                                                                                                      \
        member = value;                                                                                                \
        return *this;                                                                                                  \
    }

COLEVARIANT_ASSIGN(BYTE, VT_UI1, bVal)
COLEVARIANT_ASSIGN(short, VT_I2, iVal)
COLEVARIANT_ASSIGN(LONG, VT_I4, lVal)
COLEVARIANT_ASSIGN(UINT, VT_UI4, ulVal)
COLEVARIANT_ASSIGN(LONGLONG, VT_I8, llVal)
COLEVARIANT_ASSIGN(ULONGLONG, VT_UI8, ullVal)
COLEVARIANT_ASSIGN(float, VT_R4, fltVal)
COLEVARIANT_ASSIGN(double, VT_R8, dblVal)

#undef COLEVARIANT_ASSIGN

COleVariant& COleVariant::operator=(const COleDateTime& dateSrc)
{
    Clear();
    vt = VT_DATE;
    date = dateSrc.m_dt;
    return *this;
}

bool COleVariant::operator==(const VARIANT& varSrc) const
{
    return ValuesEqual(*this, varSrc);
}

bool VariantValuesEqual(const VARIANT& a, const VARIANT& b)
{
    return ValuesEqual(a, b);
}

void COleVariant::Clear()
{
    AfxCheckError(VariantClear(this));
}

// Without pSrc the conversion is in place. Asking for the type already held does nothing, while a
// separate source always goes through VariantChangeType, even when the types agree.
void COleVariant::ChangeType(VARTYPE vartype, LPVARIANT pSrc)
{
    if (!pSrc)
        pSrc = this;
    if (pSrc != this || vartype != vt)
        AfxCheckError(VariantChangeType(this, pSrc, 0, vartype));
}

// Ownership moves here: the old value is freed, the bits are taken over and the source becomes
// VT_EMPTY, so its holder may still clear it.
void COleVariant::Attach(VARIANT& varSrc)
{
    Clear();
    static_cast<VARIANT&>(*this) = varSrc;
    VariantInit(&varSrc);
}

// The caller must clear the returned VARIANT, which has no destructor of its own here; this object
// is VT_EMPTY afterwards and can be reused.
VARIANT COleVariant::Detach()
{
    VARIANT out = *this;
    VariantInit(this);
    return out;
}

void COleVariant::SetString(LPCTSTR lpszSrc, VARTYPE vtSrc)
{
    if (vtSrc != VT_BSTR)
        AfxThrowInvalidArgException();
    *this = lpszSrc;
}

// ---- archive form ------------------------------------------------------------

CArchive& operator<<(CArchive& ar, const COleVariant& varSrc)
{
    // The type word goes first because the reader chooses its branch by it. Widths and order in
    // each case below must match those of the extraction operator.
    const VARTYPE vt = varSrc.vt;
    ar << static_cast<WORD>(vt);
    if (vt & (VT_ARRAY | VT_BYREF))
        AfxThrowNotSupportedException();
    switch (vt)
    {
    case VT_EMPTY:
    case VT_NULL: break;
    case VT_BOOL: ar << static_cast<WORD>(varSrc.boolVal); break;
    case VT_UI1:
    case VT_I1: ar << varSrc.bVal; break;
    case VT_I2:
    case VT_UI2: ar << static_cast<WORD>(varSrc.iVal); break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR: ar << static_cast<int>(varSrc.lVal); break;
    case VT_I8:
    case VT_UI8: ar << static_cast<long long>(varSrc.llVal); break;
    case VT_CY:
        ar << static_cast<unsigned int>(varSrc.cyVal.Lo);
        ar << static_cast<int>(varSrc.cyVal.Hi);
        break;
    case VT_R4: ar << varSrc.fltVal; break;
    case VT_R8: ar << varSrc.dblVal; break;
    case VT_DATE: ar << varSrc.date; break;
    case VT_DECIMAL: ar.Write(&varSrc.decVal, sizeof(DECIMAL)); break;
    case VT_BSTR:
    {
        // The length is in bytes, not characters, so embedded nulls survive. A null string is
        // written as length 0 and is read back as an allocated string of no characters.
        const UINT bytes = SysStringByteLen(varSrc.bstrVal);
        ar << static_cast<unsigned int>(bytes);
        if (bytes)
            ar.Write(varSrc.bstrVal, bytes);
        break;
    }
    default: AfxThrowNotSupportedException();
    }
    return ar;
}

// The target is emptied at once and receives the new value only after the whole of it has been
// read, so an exception on the way leaves it VT_EMPTY. Types with array or reference flags match
// no case and end as badSchema.
CArchive& operator>>(CArchive& ar, COleVariant& varSrc)
{
    varSrc.Clear();
    WORD type = 0;
    ar >> type;
    VARIANT v;
    VariantInit(&v);
    switch (type)
    {
    case VT_EMPTY:
    case VT_NULL: break;
    case VT_BOOL:
    {
        WORD w = 0;
        ar >> w;
        v.boolVal = static_cast<VARIANT_BOOL>(w);
        break;
    }
    case VT_UI1:
    case VT_I1: ar >> v.bVal; break;
    case VT_I2:
    case VT_UI2:
    {
        WORD w = 0;
        ar >> w;
        v.uiVal = w;
        break;
    }
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_ERROR:
    {
        int i = 0;
        ar >> i;
        v.lVal = i;
        break;
    }
    case VT_I8:
    case VT_UI8:
    {
        long long q = 0;
        ar >> q;
        v.llVal = q;
        break;
    }
    case VT_CY:
    {
        unsigned int lo = 0;
        int hi = 0;
        ar >> lo >> hi;
        v.cyVal.Lo = lo;
        v.cyVal.Hi = hi;
        break;
    }
    case VT_R4: ar >> v.fltVal; break;
    case VT_R8: ar >> v.dblVal; break;
    case VT_DATE: ar >> v.date; break;
    case VT_DECIMAL:
    {
        DECIMAL dec{};
        ar.EnsureRead(sizeof dec);
        ar.Read(&dec, sizeof dec);
        v.decVal = dec;
        break;
    }
    case VT_BSTR:
    {
        unsigned int bytes = 0;
        ar >> bytes;
        // Read in pieces so that a damaged length fails at the end of the
        // archive instead of allocating the whole length up front.
        std::string data;
        char chunk[4096];
        while (data.size() < bytes)
        {
            // A length of 10000 is read as 4096, 4096 and 1808 bytes; the first short read ends
            // the loop with endOfFile.
            const UINT want = static_cast<UINT>(std::min<size_t>(sizeof chunk, bytes - data.size()));
            const UINT got = ar.Read(chunk, want);
            data.append(chunk, got);
            if (got < want)
                ar.ThrowError(CArchiveException::endOfFile);
        }
        // Allocated only now that all the bytes have arrived, so a failed read has no string to
        // free.
        BSTR b = SysAllocStringByteLen(data.data(), bytes);
        if (!b)
            AfxThrowMemoryException();
        v.bstrVal = b;
        break;
    }
    default: ar.ThrowError(CArchiveException::badSchema);
    }
    // The type is set last: in the standard VARIANT layout a DECIMAL overlaps vt, and assigning
    // one would overwrite a type set earlier. Attach then hands any string over without a copy.
    v.vt = type;
    varSrc.Attach(v);
    return ar;
}
