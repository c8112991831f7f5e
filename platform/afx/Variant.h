// Automation values: VARIANT with its type codes, BSTR (a length-prefixed
// UTF-16 string), SAFEARRAY with bounds, and the conversion functions. The
// class wrappers COleVariant and COleSafeArray live in OleVariant.h and
// OleSafeArray.h.
#pragma once

#include <string_view>

#include "platform/afx/OleDateTime.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
typedef LONG SCODE;
typedef char16_t OLECHAR;
typedef OLECHAR* BSTR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

enum VARENUM : VARTYPE
{
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0fff,
};

// Status codes of the automation functions.
#ifndef E_NOTIMPL
#define E_NOTIMPL (static_cast<HRESULT>(0x80004001u))
#endif
#ifndef E_POINTER
#define E_POINTER (static_cast<HRESULT>(0x80004003u))
#endif
#ifndef E_UNEXPECTED
#define E_UNEXPECTED (static_cast<HRESULT>(0x8000FFFFu))
#endif
#ifndef E_OUTOFMEMORY
#define E_OUTOFMEMORY (static_cast<HRESULT>(0x8007000Eu))
#endif
#ifndef E_INVALIDARG
#define E_INVALIDARG (static_cast<HRESULT>(0x80070057u))
#endif
#define DISP_E_BADVARTYPE (static_cast<HRESULT>(0x80020008u))
#define DISP_E_TYPEMISMATCH (static_cast<HRESULT>(0x80020005u))
#define DISP_E_OVERFLOW (static_cast<HRESULT>(0x8002000Au))
#define DISP_E_BADINDEX (static_cast<HRESULT>(0x8002000Bu))
#define DISP_E_ARRAYISLOCKED (static_cast<HRESULT>(0x8002000Du))
#define DISP_E_PARAMNOTFOUND (static_cast<HRESULT>(0x80020004u))

// Flags of VariantChangeType.
#define VARIANT_NOVALUEPROP (static_cast<USHORT>(0x01))
#define VARIANT_ALPHABOOL (static_cast<USHORT>(0x02))
#define VARIANT_NOUSEROVERRIDE (static_cast<USHORT>(0x04))
#define VARIANT_LOCALBOOL (static_cast<USHORT>(0x10))

// Interfaces a variant can hold; only their reference counting is used here.
struct IUnknown
{
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IDispatch : IUnknown
{
protected:
    ~IDispatch() = default;
};

// Currency: a 64-bit integer scaled by 10 000.
union tagCY
{
    struct
    {
        ULONG Lo;
        LONG Hi;
    };
    LONGLONG int64;
};
typedef tagCY CY;

// A 96-bit integer with a power-of-ten scale (0-28) and a sign bit (0x80).
struct tagDEC
{
    USHORT wReserved;
    BYTE scale;
    BYTE sign;
    ULONG Hi32;
    ULONGLONG Lo64;
};
typedef tagDEC DECIMAL;
#define DECIMAL_NEG (static_cast<BYTE>(0x80))

struct tagSAFEARRAYBOUND
{
    ULONG cElements;
    LONG lLbound;
};
typedef tagSAFEARRAYBOUND SAFEARRAYBOUND;
typedef SAFEARRAYBOUND* LPSAFEARRAYBOUND;

// Features of a safe array.
#define FADF_AUTO (static_cast<USHORT>(0x0001))
#define FADF_STATIC (static_cast<USHORT>(0x0002))
#define FADF_EMBEDDED (static_cast<USHORT>(0x0004))
#define FADF_FIXEDSIZE (static_cast<USHORT>(0x0010))
#define FADF_HAVEVARTYPE (static_cast<USHORT>(0x0080))
#define FADF_BSTR (static_cast<USHORT>(0x0100))
#define FADF_UNKNOWN (static_cast<USHORT>(0x0200))
#define FADF_DISPATCH (static_cast<USHORT>(0x0400))
#define FADF_VARIANT (static_cast<USHORT>(0x0800))

// A safe array. rgsabound holds cDims entries, the last dimension first (as
// the automation layout has it); the functions below take and give
// dimensions in their natural order (1 = first). Elements are stored with
// the first index varying fastest. Made only by SafeArrayCreate*.
struct tagSAFEARRAY
{
    USHORT cDims;
    USHORT fFeatures;
    ULONG cbElements;
    ULONG cLocks;
    void* pvData;
    SAFEARRAYBOUND rgsabound[1];
};
typedef tagSAFEARRAY SAFEARRAY;
typedef SAFEARRAY* LPSAFEARRAY;

struct tagVARIANT
{
    union
    {
        struct
        {
            VARTYPE vt;
            WORD wReserved1;
            WORD wReserved2;
            WORD wReserved3;
            union
            {
                LONGLONG llVal;
                LONG lVal;
                BYTE bVal;
                SHORT iVal;
                float fltVal;
                double dblVal;
                VARIANT_BOOL boolVal;
                SCODE scode;
                CY cyVal;
                DATE date;
                BSTR bstrVal;
                IUnknown* punkVal;
                IDispatch* pdispVal;
                SAFEARRAY* parray;
                BYTE* pbVal;
                SHORT* piVal;
                LONG* plVal;
                LONGLONG* pllVal;
                float* pfltVal;
                double* pdblVal;
                VARIANT_BOOL* pboolVal;
                SCODE* pscode;
                CY* pcyVal;
                DATE* pdate;
                BSTR* pbstrVal;
                IUnknown** ppunkVal;
                IDispatch** ppdispVal;
                SAFEARRAY** pparray;
                tagVARIANT* pvarVal;
                void* byref;
                CHAR cVal;
                USHORT uiVal;
                ULONG ulVal;
                ULONGLONG ullVal;
                int intVal;
                UINT uintVal;
                DECIMAL* pdecVal;
                CHAR* pcVal;
                USHORT* puiVal;
                ULONG* pulVal;
                ULONGLONG* pullVal;
                int* pintVal;
                UINT* puintVal;
            };
        };
        DECIMAL decVal;
    };
};
typedef tagVARIANT VARIANT;
typedef tagVARIANT VARIANTARG;
typedef VARIANT* LPVARIANT;
typedef const VARIANT* LPCVARIANT;

#define V_VT(X) ((X)->vt)
#define V_ISBYREF(X) (V_VT(X) & VT_BYREF)
#define V_ISARRAY(X) (V_VT(X) & VT_ARRAY)
#define V_UI1(X) ((X)->bVal)
#define V_I1(X) ((X)->cVal)
#define V_I2(X) ((X)->iVal)
#define V_UI2(X) ((X)->uiVal)
#define V_I4(X) ((X)->lVal)
#define V_UI4(X) ((X)->ulVal)
#define V_I8(X) ((X)->llVal)
#define V_UI8(X) ((X)->ullVal)
#define V_INT(X) ((X)->intVal)
#define V_UINT(X) ((X)->uintVal)
#define V_R4(X) ((X)->fltVal)
#define V_R8(X) ((X)->dblVal)
#define V_CY(X) ((X)->cyVal)
#define V_DATE(X) ((X)->date)
#define V_BSTR(X) ((X)->bstrVal)
#define V_BOOL(X) ((X)->boolVal)
#define V_ERROR(X) ((X)->scode)
#define V_UNKNOWN(X) ((X)->punkVal)
#define V_DISPATCH(X) ((X)->pdispVal)
#define V_ARRAY(X) ((X)->parray)
#define V_BYREF(X) ((X)->byref)
#define V_VARIANTREF(X) ((X)->pvarVal)
#define V_DECIMAL(X) ((X)->decVal)

// ---- BSTR ------------------------------------------------------------------
// A BSTR points at NUL-terminated UTF-16 text preceded by its length in bytes;
// a null BSTR is an empty string. Free every allocated BSTR with SysFreeString.

BSTR SysAllocString(LPCOLESTR psz);
BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch);
// cb bytes copied from psz (or zeroed when psz is null).
BSTR SysAllocStringByteLen(LPCSTR psz, UINT cb);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);
UINT SysStringByteLen(BSTR bstr);
// Replace *pbstr with a copy of psz; FALSE when out of memory.
BOOL SysReAllocString(BSTR* pbstr, LPCOLESTR psz);
BOOL SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT cch);

// Conversions between BSTR and the program's Windows-1252 strings; characters
// without a single byte become '?'.
BSTR SysAllocStringFromCString(const CString& str);
BSTR SysAllocStringFromUtf16(std::u16string_view text);
CString CStringFromBstr(BSTR bstr);
std::u16string_view BstrView(BSTR bstr);

// ---- VARIANT -----------------------------------------------------------------

void VariantInit(VARIANTARG* pvarg);
// Frees what the variant owns and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANTARG* pvarg);
// Deep copy: strings and arrays are duplicated, interfaces AddRef'ed.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
// As VariantCopy, with a by-reference source copied as the value it points at.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
// Converts between the numeric, boolean, currency, decimal, date and text
// types, locale-independently (US-English texts). DISP_E_TYPEMISMATCH when
// the value has no such form, DISP_E_OVERFLOW when it does not fit. The
// destination may be the source.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt);
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt);

// The US-English text of a date ("12/31/1999 11:59:59 PM"; VAR_DATEVALUEONLY,
// VAR_TIMEVALUEONLY) and the reverse.
HRESULT VarBstrFromDate(DATE dateIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
HRESULT VarDateFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DATE* pdateOut);

// ---- SAFEARRAY -----------------------------------------------------------------
// Element types: VT_I1, VT_UI1, VT_I2, VT_UI2, VT_I4, VT_UI4, VT_INT, VT_UINT,
// VT_I8, VT_UI8, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR, VT_BOOL, VT_ERROR,
// VT_VARIANT, VT_DECIMAL, VT_UNKNOWN, VT_DISPATCH. Dimensions are numbered from 1;
// index vectors give the first dimension's index first.

// rgsabound lists the dimensions in order; null on a bad type or size.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound);
SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
// Frees the elements and the array; DISP_E_ARRAYISLOCKED while locked.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
HRESULT SafeArrayDestroyData(SAFEARRAY* psa);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
// Copies an element out: a VARIANT is deep-copied into *pv (which is
// overwritten, not cleared), a BSTR is duplicated, an interface AddRef'ed.
HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv);
// Stores a copy of an element. For VT_BSTR, VT_UNKNOWN and VT_DISPATCH, pv
// is the BSTR or interface pointer itself; for the others it points at the value.
HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, const void* pv);
HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData);
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
HRESULT SafeArrayLock(SAFEARRAY* psa);
HRESULT SafeArrayUnlock(SAFEARRAY* psa);
// Changes the bounds of the last dimension, keeping the elements that remain.
HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* psaboundNew);
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
