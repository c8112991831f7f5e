/*
 * Implements length-prefixed strings, the ownership rules of VARIANT values and the conversions
 * between variant types. A conversion runs in stages: VariantChangeType takes a dereferenced
 * private copy, ReadScalar reduces it to a Scalar, and Convert builds the new value from that. The
 * destination is cleared and overwritten after the result is complete, so a failed conversion
 * leaves it as it was. A variant owns its string, array or interface reference unless VT_BYREF is
 * set; copying therefore duplicates and clearing releases. COleDateTime's assignment from a
 * variant goes through the same route.
 */
#include "platform/afx/Variant.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "platform/afx/Codepage.h"

// ---- BSTR ------------------------------------------------------------------

namespace
{

// The byte count sits in these four bytes, directly before the address that callers hold as the
// BSTR.
constexpr size_t kBstrHeader = sizeof(std::uint32_t);

// Allocates header, text and terminator in one block and returns a pointer past the header. Null
// data gives zeroed text of the requested size. The result must be released with SysFreeString, as
// it is not the address that malloc returned.
BSTR AllocBstrBytes(const void* data, size_t bytes)
{
    // Keeps the count within the 32-bit header and the size sum below from overflowing.
    if (bytes > 0x7FFFFFF0u)
        return nullptr;
    // Three extra bytes guarantee a whole zero 16-bit unit at an even offset: for 5 bytes of data,
    // offsets 5 to 7 are zeroed, so the unit at 6 is zero.
    auto* block = static_cast<char*>(std::malloc(kBstrHeader + bytes + sizeof(OLECHAR) + 1));
    if (!block)
        return nullptr;
    const std::uint32_t len = static_cast<std::uint32_t>(bytes);
    std::memcpy(block, &len, sizeof len);
    char* text = block + kBstrHeader;
    if (data)
        std::memcpy(text, data, bytes);
    else
        std::memset(text, 0, bytes);
    // Two zero bytes after the text (three when the byte count is odd).
    std::memset(text + bytes, 0, sizeof(OLECHAR) + 1);
    return reinterpret_cast<BSTR>(text);
}

} // namespace

BSTR SysAllocString(LPCOLESTR psz)
{
    if (!psz)
        return nullptr;
    return SysAllocStringLen(psz, static_cast<UINT>(std::char_traits<char16_t>::length(psz)));
}

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch)
{
    // The count is widened before it is doubled, so a large cch reaches the size check instead of
    // wrapping in 32 bits.
    return AllocBstrBytes(pch, static_cast<size_t>(cch) * sizeof(OLECHAR));
}

// Takes raw bytes without converting them. VariantCopy relies on this to duplicate a BSTR with an
// odd byte count or embedded zeros.
BSTR SysAllocStringByteLen(LPCSTR psz, UINT cb)
{
    return AllocBstrBytes(psz, cb);
}

void SysFreeString(BSTR bstr)
{
    // Steps back over the header to the address that malloc returned.
    if (bstr)
        std::free(reinterpret_cast<char*>(bstr) - kBstrHeader);
}

UINT SysStringByteLen(BSTR bstr)
{
    if (!bstr)
        return 0;
    std::uint32_t len = 0;
    // Reads the stored count instead of scanning, so embedded zeros are part of the length.
    std::memcpy(&len, reinterpret_cast<const char*>(bstr) - kBstrHeader, sizeof len);
    return len;
}

UINT SysStringLen(BSTR bstr)
{
    // Counts whole 16-bit units: 5 bytes give 2, and the odd byte is left out.
    return SysStringByteLen(bstr) / sizeof(OLECHAR);
}

BOOL SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT cch)
{
    if (!pbstr)
        return FALSE;
    // The new string is made before the old one is freed, so psz may point into the old string,
    // and a failed allocation leaves *pbstr intact.
    BSTR fresh = SysAllocStringLen(psz, cch);
    if (!fresh)
        return FALSE;
    SysFreeString(*pbstr);
    *pbstr = fresh;
    return TRUE;
}

BOOL SysReAllocString(BSTR* pbstr, LPCOLESTR psz)
{
    // A null psz counts as length 0 and produces an empty string, not a null BSTR.
    const UINT len = psz ? static_cast<UINT>(std::char_traits<char16_t>::length(psz)) : 0;
    return SysReAllocStringLen(pbstr, psz, len);
}

std::u16string_view BstrView(BSTR bstr)
{
    // Borrows the characters, so the view is valid only until the BSTR is freed. A null BSTR and
    // an empty one look alike to the reader.
    return bstr ? std::u16string_view(bstr, SysStringLen(bstr)) : std::u16string_view();
}

BSTR SysAllocStringFromUtf16(std::u16string_view text)
{
    // An empty view still allocates, so a null result means failure and not empty text.
    return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

BSTR SysAllocStringFromCString(const CString& str)
{
    return SysAllocStringFromUtf16(Cp1252ToUtf16(str.str()));
}

CString CStringFromBstr(BSTR bstr)
{
    const std::string bytes = Utf16ToCp1252(BstrView(bstr));
    // Passing the length keeps embedded zeros in the string.
    return CString(bytes.data(), static_cast<int>(bytes.size()));
}

// ---- VARIANT -----------------------------------------------------------------

void VariantInit(VARIANTARG* pvarg)
{
    if (!pvarg)
        return;
    // Overwrites without releasing, so it suits new storage or a variant whose contents have been
    // handed over; a live value needs VariantClear.
    std::memset(pvarg, 0, sizeof *pvarg);
    pvarg->vt = VT_EMPTY;
}

// Releases what the variant owns and leaves it VT_EMPTY, which makes a second call harmless. A
// failure to destroy an array returns early, with the variant still holding that array.
HRESULT VariantClear(VARIANTARG* pvarg)
{
    if (!pvarg)
        return E_INVALIDARG;
    const VARTYPE vt = pvarg->vt;
    // A by-reference variant points at storage that belongs to someone else, so just the pointer
    // is dropped.
    if (!(vt & VT_BYREF))
    {
        // VT_ARRAY is a flag combined with an element type, so it is tested before the plain
        // types; an array of strings must not be freed as a string.
        if (vt & VT_ARRAY)
        {
            if (pvarg->parray)
            {
                const HRESULT hr = SafeArrayDestroy(pvarg->parray);
                if (FAILED(hr))
                    return hr;
            }
        }
        else if (vt == VT_BSTR)
        {
            SysFreeString(pvarg->bstrVal);
        }
        else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && pvarg->punkVal)
        {
            pvarg->punkVal->Release();
        }
    }
    VariantInit(pvarg);
    return S_OK;
}

HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc)
{
    if (!pvargDest || !pvargSrc)
        return E_INVALIDARG;
    // Without this exit, the clear below would release the value that the new copy came from.
    if (pvargDest == pvargSrc)
        return S_OK;
    // The bitwise copy suffices for plain values and references; owned contents are replaced in
    // the branches below.
    VARIANT copy = *pvargSrc;
    const VARTYPE vt = pvargSrc->vt;
    if (!(vt & VT_BYREF))
    {
        if (vt & VT_ARRAY)
        {
            // The pointer copied from the source is dropped first, so that copy does not refer to
            // an array it does not own.
            copy.parray = nullptr;
            if (pvargSrc->parray)
            {
                const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
                if (FAILED(hr))
                    return hr;
            }
        }
        else if (vt == VT_BSTR)
        {
            copy.bstrVal = nullptr;
            if (pvargSrc->bstrVal)
            {
                // Copies by byte count, which keeps an odd last byte that a count in characters
                // would lose.
                copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal),
                                                     SysStringByteLen(pvargSrc->bstrVal));
                if (!copy.bstrVal)
                    return E_OUTOFMEMORY;
            }
        }
        else if ((vt == VT_UNKNOWN || vt == VT_DISPATCH) && copy.punkVal)
        {
            copy.punkVal->AddRef();
        }
    }
    // The destination is cleared only after the duplicate exists, so a failed duplication leaves
    // it unchanged. If this clear fails, the duplicate is released instead.
    const HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr))
    {
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

// Copies a value and follows VT_BYREF, so the result owns its contents. A source that is not a
// reference is an ordinary VariantCopy.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc)
{
    if (!pvarDest || !pvargSrc)
        return E_INVALIDARG;
    if (!(pvargSrc->vt & VT_BYREF))
        return VariantCopy(pvarDest, pvargSrc);
    if (!pvargSrc->byref)
        return E_INVALIDARG;
    const VARTYPE base = pvargSrc->vt & ~VT_BYREF;
    if (base == VT_VARIANT)
    {
        VARIANT tmp;
        VariantInit(&tmp);
        // The referenced variant may itself be a reference, so the call recurses. The result is
        // built in tmp, which keeps the destination usable as part of the source until the copy is
        // done.
        const HRESULT hr = VariantCopyInd(&tmp, pvargSrc->pvarVal);
        if (FAILED(hr))
            return hr;
        VariantClear(pvarDest);
        *pvarDest = tmp;
        return S_OK;
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = base;
    if (base & VT_ARRAY)
        value.parray = *pvargSrc->pparray;
    else
    {
        // Types of equal width share one load because just the bits are moved; vt still says how
        // to read them. A VT_R8, for example, travels through the 64-bit integer member.
        switch (base)
        {
        case VT_I1:
        case VT_UI1: value.bVal = *pvargSrc->pbVal; break;
        case VT_I2:
        case VT_UI2:
        case VT_BOOL: value.iVal = *pvargSrc->piVal; break;
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR: value.lVal = *pvargSrc->plVal; break;
        case VT_R4: value.fltVal = *pvargSrc->pfltVal; break;
        case VT_I8:
        case VT_UI8:
        case VT_R8:
        case VT_CY:
        case VT_DATE: value.llVal = *pvargSrc->pllVal; break;
        case VT_BSTR: value.bstrVal = *pvargSrc->pbstrVal; break;
        case VT_UNKNOWN:
        case VT_DISPATCH: value.punkVal = *pvargSrc->ppunkVal; break;
        case VT_DECIMAL:
            value.decVal = *pvargSrc->pdecVal;
            // In the standard VARIANT layout a DECIMAL overlays the type tag, so the tag is set
            // again after the assignment.
            value.vt = VT_DECIMAL;
            break;
        default: return DISP_E_BADVARTYPE;
        }
    }
    // `value` borrows what the reference points at; VariantCopy duplicates it.
    return VariantCopy(pvarDest, &value);
}

// ---- conversions ---------------------------------------------------------------

namespace
{

// A source value in a neutral form.
struct Scalar
{
    enum Kind
    {
        Empty,
        Null,
        Int,
        UInt,
        Real,
        Bool,
        Date,
        Text,
        Currency,
        Decimal,
        Error,
        Other
    } kind = Other;
    // Which member holds the value depends on kind: i serves Int, Bool, Error and Currency, the
    // last scaled by 10000; u serves UInt; d serves Real and Date.
    LONGLONG i = 0;
    ULONGLONG u = 0;
    double d = 0.0;
    // Refers to the source's BSTR without copying it, so the source variant must outlive the
    // Scalar.
    std::u16string_view text;
    DECIMAL dec{};
};

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

// Strips blanks at both ends and narrows the rest to bytes. A character above 0x7F loses its high
// bits in this step, and ascii is set to false to report it.
std::string TrimAscii(std::u16string_view text, bool& ascii)
{
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b]))
        ++b;
    while (e > b && IsSpace(text[e - 1]))
        --e;
    std::string out;
    ascii = true;
    for (size_t i = b; i < e; ++i)
    {
        if (text[i] > 0x7F)
            ascii = false;
        out += static_cast<char>(text[i]);
    }
    return out;
}

unsigned __int128 DecimalMagnitude(const DECIMAL& dec)
{
    // Joins the upper 32 and lower 64 bits into the 96-bit magnitude; the sign and scale are kept
    // apart.
    return (static_cast<unsigned __int128>(dec.Hi32) << 64) | dec.Lo64;
}

double DecimalToDouble(const DECIMAL& dec)
{
    double v = static_cast<double>(DecimalMagnitude(dec));
    v /= std::pow(10.0, dec.scale);
    return (dec.sign & DECIMAL_NEG) ? -v : v;
}

// Digits of an unsigned value with `scale` of them after the point, trailing
// fractional zeros removed.
std::string ScaledText(unsigned __int128 magnitude, int scale, bool negative)
{
    std::string digits;
    // The do loop runs at least once, so zero gives "0" and not empty text.
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude);
    if (scale > 0)
    {
        // Pads until a digit is left before the point: magnitude 5 with scale 4 becomes "00005",
        // then "0.0005".
        while (static_cast<int>(digits.size()) <= scale)
            digits.insert(digits.begin(), '0');
        digits.insert(digits.end() - scale, '.');
        // Trailing zeros go first and then a bare point: 12300 with scale 4 is "1.2300" and ends
        // as "1.23", while 20000 ends as "2".
        while (digits.back() == '0')
            digits.pop_back();
        if (digits.back() == '.')
            digits.pop_back();
    }
    // A zero magnitude gets no minus sign even if the sign flag is set.
    if (negative && digits != "0")
        digits.insert(digits.begin(), '-');
    return digits;
}

std::string RealText(double v, int precision)
{
    // Catches negative zero as well, which to_chars would write as "-0".
    if (v == 0.0)
        return "0";
    char buf[64];
    // precision counts significant digits, and the general form switches to an exponent for very
    // large or small values. The output does not depend on the C locale.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, precision);
    std::string s(buf, res.ptr);
    for (char& c : s)
        if (c == 'e')
            c = 'E';
    return s;
}

// Parses a number text: optional sign, digits, optional fraction and exponent.
bool ParseNumber(const std::string& s, Scalar& out)
{
    if (s.empty())
        return false;
    // from_chars does not accept a leading plus sign, so it is removed here.
    std::string t = s;
    if (t[0] == '+')
        t.erase(0, 1);
    if (t.empty() || t[0] == '+')
        return false;
    LONGLONG i = 0;
    auto ri = std::from_chars(t.data(), t.data() + t.size(), i);
    // The whole text must be consumed, so "12abc" is no integer. Integers are tried first because
    // they stay exact; 9223372036854775808 does not fit a LONGLONG and is read as a double.
    if (ri.ec == std::errc() && ri.ptr == t.data() + t.size())
    {
        out.kind = Scalar::Int;
        out.i = i;
        return true;
    }
    double d = 0.0;
    auto rd = std::from_chars(t.data(), t.data() + t.size(), d, std::chars_format::general);
    // The finite test is needed because from_chars accepts "inf" and "nan".
    if (rd.ec != std::errc() || rd.ptr != t.data() + t.size() || !std::isfinite(d))
        return false;
    out.kind = Scalar::Real;
    out.d = d;
    return true;
}

// Folds a but not b, so b must be given in lower case.
bool EqualsNoCase(const std::string& a, const char* b)
{
    if (a.size() != std::strlen(b))
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i])
            return false;
    return true;
}

// Sorts the variant types into the few kinds that the converters handle. An unknown type becomes
// Other, which Convert rejects, so the return value carries no information.
HRESULT ReadScalar(const VARIANT& v, Scalar& s)
{
    switch (v.vt)
    {
    case VT_EMPTY: s.kind = Scalar::Empty; break;
    case VT_NULL: s.kind = Scalar::Null; break;
    case VT_I1:
        s.kind = Scalar::Int;
        s.i = v.cVal;
        break;
    case VT_UI1:
        s.kind = Scalar::Int;
        s.i = v.bVal;
        break;
    case VT_I2:
        s.kind = Scalar::Int;
        s.i = v.iVal;
        break;
    case VT_UI2:
        s.kind = Scalar::Int;
        s.i = v.uiVal;
        break;
    case VT_I4:
        s.kind = Scalar::Int;
        s.i = v.lVal;
        break;
    case VT_INT:
        s.kind = Scalar::Int;
        s.i = v.intVal;
        break;
    case VT_UI4:
        s.kind = Scalar::Int;
        // An unsigned 32-bit value fits a LONGLONG, so UInt is needed for VT_UI8 alone.
        s.i = v.ulVal;
        break;
    case VT_UINT:
        s.kind = Scalar::Int;
        s.i = v.uintVal;
        break;
    case VT_I8:
        s.kind = Scalar::Int;
        s.i = v.llVal;
        break;
    case VT_UI8:
        s.kind = Scalar::UInt;
        s.u = v.ullVal;
        break;
    case VT_R4:
        s.kind = Scalar::Real;
        s.d = v.fltVal;
        break;
    case VT_R8:
        s.kind = Scalar::Real;
        s.d = v.dblVal;
        break;
    case VT_DATE:
        s.kind = Scalar::Date;
        s.d = v.date;
        break;
    case VT_BOOL:
        s.kind = Scalar::Bool;
        // Normalizes any nonzero value to -1, the number that VARIANT_TRUE stands for.
        s.i = v.boolVal ? -1 : 0;
        break;
    case VT_CY:
        s.kind = Scalar::Currency;
        s.i = v.cyVal.int64;
        break;
    case VT_DECIMAL:
        s.kind = Scalar::Decimal;
        s.dec = v.decVal;
        break;
    case VT_ERROR:
        s.kind = Scalar::Error;
        s.i = v.scode;
        break;
    case VT_BSTR:
        s.kind = Scalar::Text;
        // A null BSTR becomes empty text, which is not a number and so fails numeric conversions.
        s.text = BstrView(v.bstrVal);
        break;
    default: s.kind = Scalar::Other; break;
    }
    return S_OK;
}

// The numeric value of a scalar as a double (and, when exact, as an integer).
HRESULT NumericValue(const Scalar& s, double& d, bool& isInt, LONGLONG& i, bool& isUInt, ULONGLONG& u)
{
    // At most one flag is set on return, and i or u has meaning only with its flag. With neither
    // set, d is the value to use.
    isInt = isUInt = false;
    switch (s.kind)
    {
    case Scalar::Empty:
        // An empty variant counts as the exact integer 0.
        d = 0.0;
        isInt = true;
        i = 0;
        return S_OK;
    case Scalar::Int:
    case Scalar::Bool:
        d = static_cast<double>(s.i);
        isInt = true;
        i = s.i;
        return S_OK;
    case Scalar::UInt:
        d = static_cast<double>(s.u);
        isUInt = true;
        u = s.u;
        return S_OK;
    case Scalar::Real:
    case Scalar::Date: d = s.d; return S_OK;
    // Neither flag is set for a currency, as it may have a fraction; callers that need exact
    // digits read s.i themselves.
    case Scalar::Currency: d = static_cast<double>(s.i) / 10000.0; return S_OK;
    case Scalar::Decimal: d = DecimalToDouble(s.dec); return S_OK;
    case Scalar::Text:
    {
        bool ascii = true;
        const std::string t = TrimAscii(s.text, ascii);
        Scalar parsed;
        if (!ascii || !ParseNumber(t, parsed))
            return DISP_E_TYPEMISMATCH;
        // Recurses once at most, because ParseNumber produces only Int or Real.
        return NumericValue(parsed, d, isInt, i, isUInt, u);
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Converts to a signed integer within [lo, hi], rounding halves to even.
HRESULT ToInteger(const Scalar& s, LONGLONG lo, LONGLONG hi, LONGLONG& out)
{
    double d = 0.0;
    bool isInt = false, isUInt = false;
    LONGLONG i = 0;
    ULONGLONG u = 0;
    const HRESULT hr = NumericValue(s, d, isInt, i, isUInt, u);
    if (FAILED(hr))
        return hr;
    if (isUInt)
    {
        // The comparison is unsigned, so hi must not be negative; the ranges passed by Convert
        // meet this.
        if (u > static_cast<ULONGLONG>(hi))
            return DISP_E_OVERFLOW;
        out = static_cast<LONGLONG>(u);
        return S_OK;
    }
    if (!isInt)
    {
        if (s.kind == Scalar::Currency)
        {
            // Currency rounds from its exact scaled value.
            const LONGLONG whole = s.i / 10000, rest = s.i % 10000;
            // Works on the quotient and remainder, so no double is involved. 2.5 is stored as
            // 25000: whole is 2, rest is 5000, and even 2 stays. 3.5 has odd whole 3 and goes to
            // 4; -3.5 goes to -4 in the same way.
            i = whole;
            if (rest > 5000 || (rest == 5000 && (whole & 1)))
                ++i;
            else if (rest < -5000 || (rest == -5000 && (whole & 1)))
                --i;
        }
        else
        {
            // nearbyint follows the current rounding mode, which by default sends halves to the
            // even neighbour.
            const double r = std::nearbyint(d);
            // The upper bound is exclusive because 2^63 is the first double past the range; the
            // largest LONGLONG has no exact double. A cast outside these bounds would be
            // undefined.
            if (!std::isfinite(r) || r < -9223372036854775808.0 || r >= 9223372036854775808.0)
                return DISP_E_OVERFLOW;
            i = static_cast<LONGLONG>(r);
        }
    }
    if (i < lo || i > hi)
        return DISP_E_OVERFLOW;
    out = i;
    return S_OK;
}

HRESULT ToUnsigned64(const Scalar& s, ULONGLONG& out)
{
    double d = 0.0;
    bool isInt = false, isUInt = false;
    LONGLONG i = 0;
    ULONGLONG u = 0;
    const HRESULT hr = NumericValue(s, d, isInt, i, isUInt, u);
    if (FAILED(hr))
        return hr;
    if (isUInt)
    {
        // Large VT_UI8 values pass through exactly here; d could not hold them all to the last
        // digit.
        out = u;
        return S_OK;
    }
    if (isInt)
    {
        if (i < 0)
            return DISP_E_OVERFLOW;
        out = static_cast<ULONGLONG>(i);
        return S_OK;
    }
    const double r = std::nearbyint(d);
    // Rounding precedes the sign test, so -0.4 becomes negative zero and is accepted as 0, while
    // -0.6 becomes -1 and overflows.
    if (!std::isfinite(r) || r < 0.0 || r >= 18446744073709551616.0)
        return DISP_E_OVERFLOW;
    out = static_cast<ULONGLONG>(r);
    return S_OK;
}

HRESULT ToReal(const Scalar& s, double& out)
{
    bool isInt = false, isUInt = false;
    LONGLONG i = 0;
    ULONGLONG u = 0;
    return NumericValue(s, out, isInt, i, isUInt, u);
}

// Handles the kinds with one fixed text form. Real and Text do not arrive here, since Convert
// deals with them before the call.
HRESULT ToText(const Scalar& s, USHORT wFlags, std::string& out)
{
    switch (s.kind)
    {
    case Scalar::Empty: out.clear(); return S_OK;
    case Scalar::Int: out = std::to_string(s.i); return S_OK;
    case Scalar::UInt: out = std::to_string(s.u); return S_OK;
    case Scalar::Bool:
        if (wFlags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            out = s.i ? "True" : "False";
        else
            out = s.i ? "-1" : "0";
        return S_OK;
    case Scalar::Currency:
    {
        const bool neg = s.i < 0;
        // Adding 1 before the negation avoids overflow for the smallest LONGLONG: -5 gives -(-4) +
        // 1 = 5.
        const unsigned __int128 mag =
            neg ? static_cast<unsigned __int128>(-(s.i + 1)) + 1 : static_cast<unsigned __int128>(s.i);
        out = ScaledText(mag, 4, neg);
        return S_OK;
    }
    case Scalar::Decimal:
        out = ScaledText(DecimalMagnitude(s.dec), s.dec.scale, (s.dec.sign & DECIMAL_NEG) != 0);
        return S_OK;
    case Scalar::Date:
    {
        COleDateTime dt(s.d);
        if (!dt.IsValidDate())
            return DISP_E_OVERFLOW;
        out = dt.Format().str();
        return S_OK;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
}

// Exact sources keep their digits: a decimal is copied, integers go into the magnitude and a
// currency keeps its scaled value. Other numbers pass through decimal text.
HRESULT ToDecimal(const Scalar& s, DECIMAL& out)
{
    out = DECIMAL{};
    if (s.kind == Scalar::Decimal)
    {
        out = s.dec;
        return S_OK;
    }
    double d = 0.0;
    bool isInt = false, isUInt = false;
    LONGLONG i = 0;
    ULONGLONG u = 0;
    const HRESULT hr = NumericValue(s, d, isInt, i, isUInt, u);
    if (FAILED(hr))
        return hr;
    if (isUInt || isInt)
    {
        if (isInt && i < 0)
        {
            out.sign = DECIMAL_NEG;
            out.Lo64 = static_cast<ULONGLONG>(-(i + 1)) + 1;
        }
        else
            out.Lo64 = isUInt ? u : static_cast<ULONGLONG>(i);
        return S_OK;
    }
    // Uses s.i instead of the double in d, so 1.5 is stored exactly as 15000 with scale 4.
    if (s.kind == Scalar::Currency)
    {
        out.scale = 4;
        if (s.i < 0)
        {
            out.sign = DECIMAL_NEG;
            out.Lo64 = static_cast<ULONGLONG>(-(s.i + 1)) + 1;
        }
        else
            out.Lo64 = static_cast<ULONGLONG>(s.i);
        return S_OK;
    }
    // A double goes through its 15-digit text, as shown to users.
    if (!std::isfinite(d) || std::fabs(d) >= 7.9228162514264337593543950335e28)
        return DISP_E_OVERFLOW;
    char buf[64];
    // Fourteen digits after the point plus the one before it make 15 significant digits, which
    // hides binary noise: 0.1 becomes exactly 1 with scale 1.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 14);
    const std::string text(buf, res.ptr); // d.ddddddddddddddE[+-]xx
    const size_t epos = text.find('e');
    int exp10 = std::atoi(text.c_str() + epos + 1);
    std::string digits;
    bool negative = false;
    for (size_t k = 0; k < epos; ++k)
    {
        if (text[k] == '-')
            negative = true;
        else if (text[k] >= '0' && text[k] <= '9')
            digits += text[k];
    }
    // value = 0.digits... * 10^(exp10 + 1); scale = digits after the point.
    int scale = static_cast<int>(digits.size()) - 1 - exp10;
    // Drops zeros that only lengthen the fraction. 1.5 arrives as 150000000000000 with scale 14
    // and leaves as 15 with scale 1. Stopping at scale 0 protects zeros that belong to the whole
    // part.
    while (scale > 0 && !digits.empty() && digits.back() == '0')
    {
        digits.pop_back();
        --scale;
    }
    while (scale > 28 && !digits.empty())
    {
        digits.pop_back();
        --scale;
    }
    unsigned __int128 mag = 0;
    for (char c : digits)
        mag = mag * 10 + static_cast<unsigned>(c - '0');
    // A negative scale means the number has more whole digits than the text supplied: 1.5e20 has
    // scale -6, so the 15 digits are multiplied by 10 six times and the scale ends at 0.
    for (; scale < 0; ++scale)
        mag *= 10;
    out.scale = static_cast<BYTE>(scale);
    out.sign = negative && mag ? DECIMAL_NEG : 0;
    out.Lo64 = static_cast<ULONGLONG>(mag);
    out.Hi32 = static_cast<ULONG>(mag >> 64);
    return S_OK;
}

// Expects dest freshly initialized and src free of references and arrays, as VariantChangeType
// arranges. Any string placed in dest is newly allocated and belongs to it.
HRESULT Convert(VARIANT& dest, const VARIANT& src, USHORT wFlags, VARTYPE vt)
{
    Scalar s;
    ReadScalar(src, s);
    if (s.kind == Scalar::Other)
        return DISP_E_TYPEMISMATCH;
    // Null is not treated as zero or empty text; converting it to a number, a date or a string is
    // a type mismatch.
    if (s.kind == Scalar::Null)
    {
        if (vt == VT_NULL || vt == VT_EMPTY)
        {
            dest.vt = vt;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
    // An error code is stored as an integer but must not pass for a number.
    if (s.kind == Scalar::Error && vt != VT_ERROR)
        return DISP_E_TYPEMISMATCH;

    LONGLONG i = 0;
    HRESULT hr = S_OK;
    switch (vt)
    {
    case VT_EMPTY: break;
    case VT_NULL: return DISP_E_TYPEMISMATCH;
    case VT_ERROR:
        if (s.kind != Scalar::Error)
            return DISP_E_TYPEMISMATCH;
        dest.scode = static_cast<SCODE>(s.i);
        break;
    case VT_I1:
        // When the value is out of range, i keeps its 0 and hr carries the failure; the check
        // after the switch then prevents dest from being tagged.
        hr = ToInteger(s, -128, 127, i);
        dest.cVal = static_cast<CHAR>(i);
        break;
    case VT_UI1:
        hr = ToInteger(s, 0, 255, i);
        dest.bVal = static_cast<BYTE>(i);
        break;
    case VT_I2:
        hr = ToInteger(s, -32768, 32767, i);
        dest.iVal = static_cast<SHORT>(i);
        break;
    case VT_UI2:
        hr = ToInteger(s, 0, 65535, i);
        dest.uiVal = static_cast<USHORT>(i);
        break;
    case VT_I4:
    case VT_INT:
        hr = ToInteger(s, INT32_MIN, INT32_MAX, i);
        dest.lVal = static_cast<LONG>(i);
        break;
    case VT_UI4:
    case VT_UINT:
        hr = ToInteger(s, 0, UINT32_MAX, i);
        dest.ulVal = static_cast<ULONG>(i);
        break;
    case VT_I8:
        hr = ToInteger(s, INT64_MIN, INT64_MAX, i);
        dest.llVal = i;
        break;
    case VT_UI8: hr = ToUnsigned64(s, dest.ullVal); break;
    case VT_R8: hr = ToReal(s, dest.dblVal); break;
    case VT_R4:
    {
        double d = 0.0;
        hr = ToReal(s, d);
        if (SUCCEEDED(hr) && std::fabs(d) > std::numeric_limits<float>::max())
            hr = DISP_E_OVERFLOW;
        dest.fltVal = static_cast<float>(d);
        break;
    }
    case VT_CY:
    {
        double d = 0.0;
        if (s.kind == Scalar::Currency)
        {
            dest.cyVal.int64 = s.i;
            break;
        }
        hr = ToReal(s, d);
        // A currency holds ten-thousandths, so 1.5 becomes 15000.
        const double scaled = std::nearbyint(d * 10000.0);
        // Written as a negated range test so that NaN, which fails both comparisons, also counts
        // as overflow.
        if (SUCCEEDED(hr) && !(scaled >= -9223372036854775808.0 && scaled < 9223372036854775808.0))
            hr = DISP_E_OVERFLOW;
        if (SUCCEEDED(hr))
            dest.cyVal.int64 = static_cast<LONGLONG>(scaled);
        break;
    }
    case VT_BOOL:
    {
        // The words are tried first, in any letter case and with surrounding blanks ignored; other
        // text must be a number, so "2" is true and "yes" is a type mismatch.
        if (s.kind == Scalar::Text)
        {
            bool ascii = true;
            const std::string t = TrimAscii(s.text, ascii);
            if (EqualsNoCase(t, "true"))
            {
                dest.boolVal = VARIANT_TRUE;
                break;
            }
            if (EqualsNoCase(t, "false"))
            {
                dest.boolVal = VARIANT_FALSE;
                break;
            }
        }
        double d = 0.0;
        hr = ToReal(s, d);
        dest.boolVal = d != 0.0 ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    case VT_DATE:
    {
        if (s.kind == Scalar::Text)
        {
            const std::string t = Utf16ToCp1252(s.text);
            COleDateTime dt;
            if (!dt.ParseDateTime(t.c_str()))
                return DISP_E_TYPEMISMATCH;
            dest.date = dt.m_dt;
            break;
        }
        double d = 0.0;
        hr = ToReal(s, d);
        // The end is exclusive at one day past MAX_DATE, which admits times of day on the last
        // date. The negated form rejects NaN too.
        if (SUCCEEDED(hr) && !(d >= MIN_DATE && d < MAX_DATE + 1.0))
            hr = DISP_E_OVERFLOW;
        dest.date = d;
        break;
    }
    case VT_DECIMAL:
    {
        DECIMAL dec{};
        hr = ToDecimal(s, dec);
        if (SUCCEEDED(hr))
            dest.decVal = dec;
        break;
    }
    case VT_BSTR:
    {
        if (s.kind == Scalar::Text)
        {
            dest.bstrVal = SysAllocStringFromUtf16(s.text);
            if (!dest.bstrVal && !s.text.empty())
                return E_OUTOFMEMORY;
            break;
        }
        std::string text;
        // The digit count follows the source type: a VT_R4 holding 0.1 prints as "0.1" with 7
        // digits, whereas 15 would show the error of the float.
        if (s.kind == Scalar::Real)
            text = RealText(s.d, src.vt == VT_R4 ? 7 : 15);
        else
            hr = ToText(s, wFlags, text);
        if (SUCCEEDED(hr))
        {
            dest.bstrVal = SysAllocStringFromUtf16(Cp1252ToUtf16(text));
            if (!dest.bstrVal)
                return E_OUTOFMEMORY;
        }
        break;
    }
    default: return DISP_E_TYPEMISMATCH;
    }
    if (FAILED(hr))
        return hr;
    // The tag is set last. Until then dest has not taken the target type, so a failed conversion
    // leaves no string for the caller to release, and storing a DECIMAL cannot leave a wrong tag
    // behind.
    dest.vt = vt;
    return S_OK;
}

} // namespace

// Converts pvarSrc to vt and stores the result in pvargDest, which must hold an initialized
// variant because its old value is released. On failure the temporaries are cleaned up and the
// destination keeps what it had.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt)
{
    if (!pvargDest || !pvarSrc)
        return E_INVALIDARG;
    // Work on a by-value copy so that the destination may be the source.
    VARIANT src;
    VariantInit(&src);
    HRESULT hr = VariantCopyInd(&src, pvarSrc);
    if (FAILED(hr))
        return hr;
    VARIANT result;
    VariantInit(&result);
    if (src.vt == vt)
    {
        result = src; // takes over what src owns
        // Resetting src without releasing it leaves one owner, so the clear below does not free
        // what result now holds.
        VariantInit(&src);
    }
    else if ((vt & (VT_ARRAY | VT_BYREF)) || (src.vt & VT_ARRAY))
        hr = DISP_E_TYPEMISMATCH;
    else
        hr = Convert(result, src, wFlags, vt);
    // Must follow Convert, whose Scalar may still point into the string held by src.
    VariantClear(&src);
    if (FAILED(hr))
    {
        VariantClear(&result);
        return hr;
    }
    hr = VariantClear(pvargDest);
    if (FAILED(hr))
    {
        VariantClear(&result);
        return hr;
    }
    *pvargDest = result;
    return S_OK;
}

// The locale argument is ignored; the outcome is that of VariantChangeType.
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags, VARTYPE vt)
{
    return VariantChangeType(pvargDest, pvarSrc, wFlags, vt);
}

HRESULT VarBstrFromDate(DATE dateIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut)
{
    if (!pbstrOut)
        return E_INVALIDARG;
    *pbstrOut = nullptr;
    // The output was set to null above, so a caller sees no stale pointer when the date is
    // invalid.
    const COleDateTime dt(dateIn);
    if (!dt.IsValidDate())
        return DISP_E_OVERFLOW;
    *pbstrOut = SysAllocStringFromCString(dt.Format(dwFlags & (VAR_DATEVALUEONLY | VAR_TIMEVALUEONLY), lcid));
    return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT VarDateFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DATE* pdateOut)
{
    if (!strIn || !pdateOut)
        return E_INVALIDARG;
    // The view is built from a bare pointer, so the text ends at its first zero, unlike a BSTR
    // read through BstrView.
    const std::string text = Utf16ToCp1252(std::u16string_view(strIn));
    COleDateTime dt;
    // *pdateOut is written only after a successful parse.
    if (!dt.ParseDateTime(text.c_str(), dwFlags, lcid))
        return DISP_E_TYPEMISMATCH;
    *pdateOut = dt.m_dt;
    return S_OK;
}

// COleDateTime's conversion from a variant lives here with the conversions.
COleDateTime::COleDateTime(const tagVARIANT& varSrc) noexcept
{
    *this = varSrc;
}

// Accepts whatever VariantChangeType can turn into a date, text and numbers included. A failure is
// not returned but recorded in m_status, with m_dt set to 0.
COleDateTime& COleDateTime::operator=(const tagVARIANT& varSrc) noexcept
{
    VARIANT tmp;
    VariantInit(&tmp);
    if (SUCCEEDED(VariantChangeType(&tmp, &varSrc, 0, VT_DATE)))
    {
        m_dt = tmp.date;
        m_status = valid;
    }
    else
    {
        m_dt = 0.0;
        m_status = invalid;
    }
    VariantClear(&tmp);
    return *this;
}
