// COleVariant: a VARIANT that owns its value (strings, arrays and interface
// references are copied, freed and released with the object).
#pragma once

#include "platform/afx/Variant.h"

class CArchive;

class COleVariant : public tagVARIANT
{
public:
    COleVariant() noexcept { VariantInit(this); }
    ~COleVariant() { VariantClear(this); }

    COleVariant(const VARIANT& varSrc);
    COleVariant(LPCVARIANT pSrc);
    COleVariant(const COleVariant& varSrc);
    COleVariant(COleVariant&& varSrc) noexcept;

    // Text as VT_BSTR.
    COleVariant(LPCTSTR lpszSrc);
    COleVariant(LPCTSTR lpszSrc, VARTYPE vtSrc); // vtSrc must be VT_BSTR
    COleVariant(const CString& strSrc);

    COleVariant(BYTE nSrc) noexcept;
    // VT_I2 or VT_BOOL.
    COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);
    // VT_I4, VT_INT, VT_ERROR or VT_BOOL.
    COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);
    COleVariant(UINT nSrc) noexcept; // VT_UI4
    // A 64-bit value alone is VT_I8. With a type (VT_I4, VT_INT, VT_ERROR,
    // VT_BOOL, VT_I8) it is stored as that type; a value that does not fit
    // 32 bits raises CInvalidArgException.
    // A `long` is the 32-bit LONG of the code's origin: it must fit the given type.
    COleVariant(long lSrc, VARTYPE vtSrc = VT_I4) : COleVariant(static_cast<LONGLONG>(lSrc), vtSrc) {}
    COleVariant(LONGLONG nSrc) noexcept;
    COleVariant(LONGLONG nSrc, VARTYPE vtSrc);
    COleVariant(ULONGLONG nSrc) noexcept;
    COleVariant(float fltSrc) noexcept;
    COleVariant(double dblSrc) noexcept;
    // VT_R8 by default, or VT_DATE.
    COleVariant(double dblSrc, VARTYPE vtSrc);
    COleVariant(const COleDateTime& dateSrc) noexcept;

    COleVariant& operator=(const VARIANT& varSrc);
    COleVariant& operator=(LPCVARIANT pSrc);
    COleVariant& operator=(const COleVariant& varSrc);
    COleVariant& operator=(COleVariant&& varSrc) noexcept;
    COleVariant& operator=(LPCTSTR lpszSrc);
    COleVariant& operator=(const CString& strSrc);
    COleVariant& operator=(BYTE nSrc);
    COleVariant& operator=(short nSrc);
    COleVariant& operator=(LONG lSrc);
    COleVariant& operator=(UINT nSrc);
    COleVariant& operator=(LONGLONG nSrc);
    COleVariant& operator=(ULONGLONG nSrc);
    COleVariant& operator=(float fltSrc);
    COleVariant& operator=(double dblSrc);
    COleVariant& operator=(const COleDateTime& dateSrc);

    // Same type and same value: texts compared exactly, arrays by type,
    // bounds and elements, interfaces by identity.
    bool operator==(const VARIANT& varSrc) const;
    bool operator==(const COleVariant& varSrc) const { return *this == static_cast<const VARIANT&>(varSrc); }
    bool operator==(LPCVARIANT pSrc) const { return pSrc && *this == *pSrc; }
    bool operator!=(const VARIANT& varSrc) const { return !(*this == varSrc); }

    void Clear();
    // Converts in place (or from pSrc into this); raises COleException
    // (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW) when the value cannot be converted.
    void ChangeType(VARTYPE vartype, LPVARIANT pSrc = nullptr);
    void Attach(VARIANT& varSrc);
    VARIANT Detach();
    void SetString(LPCTSTR lpszSrc, VARTYPE vtSrc);

    operator LPVARIANT() noexcept { return this; }
    operator LPCVARIANT() const noexcept { return this; }
};

// Same comparison as COleVariant::operator==, for plain variants.
bool VariantValuesEqual(const VARIANT& a, const VARIANT& b);

// The archive form: the WORD type, then the value by type (VT_BSTR as a DWORD
// byte count and the UTF-16 bytes). Arrays, references and interfaces cannot
// be archived (CArchiveException / CNotSupportedException).
CArchive& operator<<(CArchive& ar, const COleVariant& varSrc);
CArchive& operator>>(CArchive& ar, COleVariant& varSrc);
