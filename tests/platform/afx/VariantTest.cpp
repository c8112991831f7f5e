/*
 * Checks OLE automation values: BSTR text, variant conversion and ownership, dates, and safe
 * arrays with their wrapper. The archive tests write through Store, which yields raw bytes to
 * compare, and feed those bytes, or hand-made ones, to Load. The plain functions return a status
 * code while the wrapper classes throw COleException; OleErrorOf turns the exception back into its
 * code, so both styles are checked against the same constants. Much of the rest is about
 * ownership: who frees a string or array after a copy, a Detach or an Attach.
 */
#include "platform/afx/Variant.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/afx/Archive.h"
#include "platform/afx/MemFile.h"
#include "platform/afx/OleException.h"
#include "platform/afx/OleSafeArray.h"
#include "platform/afx/OleVariant.h"

namespace
{

using Bytes = std::vector<BYTE>;

// Runs the writer against a storing archive over a memory file and returns what reached the file.
Bytes Store(const std::function<void(CArchive&)>& write)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        // The archive buffers its output, so the bytes are complete only after Close; taking them
        // earlier could lose the tail.
        ar.Close();
    }
    return file.GetBytes();
}

// Taken by value because the memory file needs a writable buffer; the parameter also outlives file
// and ar, which refer to it.
void Load(Bytes bytes, const std::function<void(CArchive&)>& read)
{
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    read(ar);
}

// The OLE status code a call raises, S_OK when it raises none.
LONG OleErrorOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (COleException* e)
    {
        // The code is copied out first, since Delete disposes of the exception object.
        const LONG sc = e->m_sc;
        e->Delete();
        return sc;
    }
    return S_OK;
}

// Reads bstrVal without looking at vt, so the caller must pass a VT_BSTR variant. A null string
// gives an empty text.
std::string TextOf(const VARIANT& v)
{
    return CStringFromBstr(v.bstrVal).str();
}

} // namespace

// Eight characters make 16 bytes of UTF-16. Byte 0xE9 keeps its value as U+00E9, but 0x80 becomes
// U+20AC, so a conversion that merely widened bytes would fail here. b[8] lies past the counted
// length and holds the terminator.
TEST(Bstr, RoundTripsWindows1252Text)
{
    const CString text("Caf\xE9 \x80 5"); // e-acute and the euro sign
    BSTR b = SysAllocStringFromCString(text);
    EXPECT_EQ(SysStringLen(b), 8u);
    EXPECT_EQ(SysStringByteLen(b), 16u);
    EXPECT_EQ(b[3], u'\u00E9');
    EXPECT_EQ(b[5], u'\u20AC');
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(CStringFromBstr(b), text);
    SysFreeString(b);
    // A null BSTR counts as an empty string, not as an error.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(CStringFromBstr(nullptr), CString());
    // Embedded NULs are kept by length.
    BSTR z = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(z), 3u);
    SysFreeString(z);
}

// Each row converts src to the type in to and compares the status. A successful result is then
// converted on to text, so that a single string column can check numbers, dates, booleans and
// decimals alike.
TEST(VariantChangeType, ConversionTable)
{
    struct Case
    {
        COleVariant src;
        VARTYPE to;
        HRESULT hr;
        const char* text; // the result converted on to text, when it succeeded
    };
    // The limits behind the overflow rows are 32767 for VT_I2, 255 for VT_UI1 and 2147483647 for
    // VT_I4. A date counts days from 30 December 1899, so 36526.75 is 1 January 2000 plus three
    // quarters of a day, 18:00. Currency keeps four decimals, which turns 12.3456789 into 12.3457,
    // while VT_DECIMAL keeps all seven. -9007199254740993 is beyond what a double holds exactly,
    // so it would come out changed if it passed through one.
    const Case cases[] = {
        {COleVariant("  42 "), VT_I4, S_OK, "42"},
        {COleVariant("-1.5e3"), VT_R8, S_OK, "-1500"},
        {COleVariant("2.5"), VT_I4, S_OK, "2"}, // halves round to even
        {COleVariant("3.5"), VT_I2, S_OK, "4"},
        {COleVariant(-2.5), VT_I4, S_OK, "-2"},
        {COleVariant("1,5"), VT_R8, DISP_E_TYPEMISMATCH, nullptr},
        {COleVariant(""), VT_R8, DISP_E_TYPEMISMATCH, nullptr},
        {COleVariant("abc"), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
        {COleVariant("40000"), VT_I2, DISP_E_OVERFLOW, nullptr},
        {COleVariant(256L), VT_UI1, DISP_E_OVERFLOW, nullptr},
        {COleVariant(-1L), VT_UI4, DISP_E_OVERFLOW, nullptr},
        {COleVariant(1e300), VT_R4, DISP_E_OVERFLOW, nullptr},
        {COleVariant(3e9), VT_I4, DISP_E_OVERFLOW, nullptr},
        {COleVariant(0.1), VT_BSTR, S_OK, "0.1"},
        {COleVariant(1.0 / 3.0), VT_BSTR, S_OK, "0.333333333333333"},
        {COleVariant(1e20), VT_BSTR, S_OK, "1E+20"},
        {COleVariant(1.5e-7), VT_BSTR, S_OK, "1.5E-07"},
        {COleVariant(0.1f), VT_BSTR, S_OK, "0.1"},
        {COleVariant(-0.0), VT_BSTR, S_OK, "0"},
        {COleVariant(static_cast<LONGLONG>(-9007199254740993LL)), VT_BSTR, S_OK, "-9007199254740993"},
        {COleVariant("TRUE"), VT_BOOL, S_OK, "-1"},
        {COleVariant("0"), VT_BOOL, S_OK, "0"},
        {COleVariant(static_cast<short>(1), VT_BOOL), VT_I4, S_OK, "-1"},
        {COleVariant(36526.75, VT_DATE), VT_BSTR, S_OK, "1/1/2000 6:00:00 PM"},
        {COleVariant("12/31/1999 23:59:59"), VT_DATE, S_OK, "12/31/1999 11:59:59 PM"},
        {COleVariant("not a date"), VT_DATE, DISP_E_TYPEMISMATCH, nullptr},
        {COleVariant(1e7), VT_DATE, DISP_E_OVERFLOW, nullptr},
        {COleVariant(36526.5, VT_DATE), VT_R8, S_OK, "36526.5"},
        {COleVariant(), VT_I4, S_OK, "0"},
        {COleVariant(), VT_BSTR, S_OK, ""},
        {COleVariant(12.3456789), VT_CY, S_OK, "12.3457"},
        {COleVariant(12.3456789), VT_DECIMAL, S_OK, "12.3456789"},
        {COleVariant(-0.05), VT_DECIMAL, S_OK, "-0.05"},
        {COleVariant(7L, VT_ERROR), VT_I4, DISP_E_TYPEMISMATCH, nullptr},
    };
    for (const Case& c : cases)
    {
        // Failures of all rows report the same source lines; the trace adds the two types so that
        // the row can be found.
        SCOPED_TRACE(testing::Message() << "from vt " << c.src.vt << " to " << c.to);
        VARIANT out;
        // The conversion replaces what the destination held, so it must start as a valid empty
        // variant and not as stray memory.
        VariantInit(&out);
        EXPECT_EQ(VariantChangeType(&out, &c.src, 0, c.to), c.hr);
        if (c.hr == S_OK)
        {
            EXPECT_EQ(out.vt, c.to);
            VARIANT text;
            VariantInit(&text);
            // Fatal on failure, because TextOf would otherwise read a string pointer that was
            // never set.
            ASSERT_EQ(VariantChangeType(&text, &out, 0, VT_BSTR), S_OK);
            EXPECT_EQ(TextOf(text), c.text);
            VariantClear(&text);
        }
        else
        {
            EXPECT_EQ(out.vt, VT_EMPTY); // the destination is untouched on failure
        }
        // Frees the string when the target was VT_BSTR; after a failed conversion out is empty and
        // there is nothing to free.
        VariantClear(&out);
    }

    // A null converts to nothing but empty or null.
    VARIANT nul, out;
    VariantInit(&nul);
    VariantInit(&out);
    nul.vt = VT_NULL;
    EXPECT_EQ(VariantChangeType(&out, &nul, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&out, &nul, 0, VT_BSTR), DISP_E_TYPEMISMATCH);

    // Booleans as text: -1/0 unless asked for words.
    COleVariant flag(static_cast<short>(1), VT_BOOL);
    ASSERT_EQ(VariantChangeType(&out, &flag, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(TextOf(out), "True");
    VariantClear(&out);
}

TEST(VariantChangeType, InPlaceAndByReference)
{
    COleVariant v("17");
    // Without a source argument the object converts itself, replacing its text by the number.
    v.ChangeType(VT_I4);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, 17);
    // The wrapper throws the same code that VariantChangeType returns for such text in the table
    // above.
    EXPECT_EQ(OleErrorOf(
                  [&]
                  {
                      COleVariant t("x");
                      t.ChangeType(VT_R8);
                  }),
              DISP_E_TYPEMISMATCH);

    double target = 2.75;
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = VT_R8 | VT_BYREF;
    // The variant only points at target and does not own it, so target has to outlive its uses.
    ref.pdblVal = &target;
    COleVariant copy;
    // Follows the reference: copy holds the value 2.75 itself, and its type no longer carries
    // VT_BYREF.
    ASSERT_EQ(VariantCopyInd(&copy, &ref), S_OK);
    EXPECT_EQ(copy.vt, VT_R8);
    EXPECT_EQ(copy.dblVal, 2.75);
    // With a source argument the old content of copy is replaced by the converted source. 2.75 is
    // read through the reference and rounds to 3.
    copy.ChangeType(VT_I4, &ref);
    EXPECT_EQ(copy.lVal, 3);
}

TEST(OleVariant, CopyAssignEqualityAndDates)
{
    COleVariant a("text");
    COleVariant b(a);
    EXPECT_TRUE(a == b);
    // Compares addresses, not texts. Two variants sharing one string would both free it.
    EXPECT_NE(a.bstrVal, b.bstrVal); // deep copy
    b = 5.0;
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(b == COleVariant(5.0));
    // Equality does not convert: a long 5 and a double 5.0 differ although their values match.
    EXPECT_FALSE(COleVariant(5L) == COleVariant(5.0)); // types differ
    a = b;
    EXPECT_EQ(a.vt, VT_R8);

    const COleDateTime dt(2020, 12, 31, 0, 0, 0);
    COleVariant dv(dt);
    EXPECT_EQ(dv.vt, VT_DATE);
    EXPECT_EQ(COleDateTime(dv), dt);
    EXPECT_EQ(COleDateTime(COleVariant("12/31/2020")), dt);
    // Text that is no date shows up as an invalid status on the date object, whereas ChangeType
    // throws.
    EXPECT_EQ(COleDateTime(COleVariant("nonsense")).GetStatus(), COleDateTime::invalid);

    // Detach moves the content to raw and leaves dv empty; Attach then empties raw. One variant
    // owns the content at any moment, so raw needs no VariantClear at the end.
    VARIANT raw = dv.Detach();
    EXPECT_EQ(dv.vt, VT_EMPTY);
    COleVariant back;
    back.Attach(raw);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    EXPECT_EQ(back.date, dt.m_dt);
}

TEST(OleVariant, ArchiveRoundTripAndBytes)
{
    const Bytes bytes = Store(
        [](CArchive& ar)
        {
            ar << COleVariant("ab");
            ar << COleVariant(static_cast<short>(-2));
            ar << COleVariant(1.5);
            ar << COleVariant();
            ar << COleVariant(static_cast<short>(1), VT_BOOL);
        });
    // Each value is a two-byte type, low byte first, followed directly by its data without
    // padding. The string count is in bytes, so "ab" gives 4; -2 is 0xFFFE and is stored as FE FF.
    // An empty variant is its type alone.
    const Bytes expect = {
        8,  0, 4,    0,    0, 0, 'a', 0, 'b',  0,    // VT_BSTR, byte count, UTF-16
        2,  0, 0xFE, 0xFF,                           // VT_I2
        5,  0, 0,    0,    0, 0, 0,   0, 0xF8, 0x3F, // VT_R8 1.5
        0,  0,                                       // VT_EMPTY
        11, 0, 0xFF, 0xFF,                           // VT_BOOL true
    };
    EXPECT_EQ(bytes, expect);
    Load(bytes,
         [](CArchive& ar)
         {
             COleVariant s, i, d, e, f;
             // Values must be read in the order they were written, as nothing in the bytes marks
             // where one begins.
             ar >> s >> i >> d >> e >> f;
             EXPECT_TRUE(s == COleVariant("ab"));
             EXPECT_EQ(i.iVal, -2);
             EXPECT_EQ(d.dblVal, 1.5);
             EXPECT_EQ(e.vt, VT_EMPTY);
             EXPECT_EQ(f.boolVal, VARIANT_TRUE);
         });

    // A string length beyond the end of the archive fails instead of allocating.
    Load({8, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0},
         [](CArchive& ar)
         {
             COleVariant v;
             bool failed = false;
             try
             {
                 // The count bytes read as 0x7FFFFFFF, nearly 2 GB, yet only two bytes follow.
                 ar >> v;
             }
             catch (CArchiveException* e)
             {
                 failed = e->m_cause == CArchiveException::endOfFile;
                 e->Delete();
             }
             EXPECT_TRUE(failed);
             // The failed read leaves no half-built string behind in v.
             EXPECT_EQ(v.vt, VT_EMPTY);
         });
}

TEST(OleDateTime, ArchiveForm)
{
    COleDateTime nul;
    nul.SetStatus(COleDateTime::null);
    const Bytes bytes = Store([&](CArchive& ar) { ar << COleDateTime(1.5) << nul << COleDateTimeSpan(0.25); });
    // Each of the three values takes 12 bytes: a four-byte status, then an eight-byte double.
    ASSERT_EQ(bytes.size(), 36u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 12), (Bytes{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    // Offset 12 is where the second value starts, and 2 is the stored status for null.
    EXPECT_EQ(bytes[12], 2);
    Load(bytes,
         [](CArchive& ar)
         {
             COleDateTime a, b;
             COleDateTimeSpan s;
             ar >> a >> b >> s;
             EXPECT_EQ(a.m_dt, 1.5);
             EXPECT_EQ(b.GetStatus(), COleDateTime::null);
             EXPECT_EQ(s.m_span, 0.25);
         });
}

TEST(SafeArray, BoundsAndErrors)
{
    const SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, 1}}; // 3 rows x 2 columns, from 1
    SAFEARRAY* psa = SafeArrayCreate(VT_R8, 2, bounds);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 2u);
    LONG lo = 0, hi = 0;
    EXPECT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
    EXPECT_EQ(lo, 1);
    // The upper bound is the lower bound plus the count less one: 1 + 3 - 1 = 3.
    EXPECT_EQ(hi, 3);
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &hi), S_OK);
    EXPECT_EQ(hi, 2);
    // Dimensions are numbered from 1, so 0 and 3 both fall outside a two-dimensional array.
    EXPECT_EQ(SafeArrayGetLBound(psa, 0, &lo), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetUBound(psa, 3, &hi), DISP_E_BADINDEX);

    for (LONG r = 1; r <= 3; ++r)
        for (LONG c = 1; c <= 2; ++c)
        {
            const LONG idx[2] = {r, c};
            // The value spells out its own position, for instance 21 for row 2, column 1, which
            // makes the memory order below readable.
            const double value = r * 10 + c;
            ASSERT_EQ(SafeArrayPutElement(psa, idx, &value), S_OK);
        }
    // The first index varies fastest in memory.
    double* data = nullptr;
    // Access locks the array, and data may be used only until the matching SafeArrayUnaccessData.
    ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
    EXPECT_EQ(std::vector<double>(data, data + 6), (std::vector<double>{11, 21, 31, 12, 22, 32}));
    // The refused call leaves the array intact, so the test can go on using it.
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    // The lock count is already zero, and one release too many is reported.
    EXPECT_EQ(SafeArrayUnaccessData(psa), E_UNEXPECTED);

    // Each pair has one index just outside its range: rows run from 1 to 3, columns from 1 to 2.
    const LONG bad[][2] = {{0, 1}, {4, 1}, {1, 0}, {1, 3}};
    for (const auto& idx : bad)
    {
        double v = 0;
        EXPECT_EQ(SafeArrayGetElement(psa, idx, &v), DISP_E_BADINDEX) << idx[0] << "," << idx[1];
        EXPECT_EQ(SafeArrayPutElement(psa, idx, &v), DISP_E_BADINDEX);
    }
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);

    // Creation reports failure by a null pointer, here for zero dimensions and for a type that
    // cannot be an element.
    EXPECT_EQ(SafeArrayCreate(VT_R8, 0, bounds), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_NULL, 1, bounds), nullptr);
}

TEST(SafeArray, StringsAreOwnedAndRedimKeepsElements)
{
    SAFEARRAY* psa = SafeArrayCreateVector(VT_BSTR, 0, 2);
    ASSERT_NE(psa, nullptr);
    BSTR s = SysAllocString(u"x");
    LONG i = 1;
    // A BSTR element is passed as the string pointer itself, while the doubles above went by
    // address. Fetching takes the address of a BSTR variable.
    ASSERT_EQ(SafeArrayPutElement(psa, &i, s), S_OK); // copied; the caller keeps s
    SysFreeString(s);
    const SAFEARRAYBOUND bigger{4, 0};
    ASSERT_EQ(SafeArrayRedim(psa, &bigger), S_OK);
    BSTR got = nullptr;
    ASSERT_EQ(SafeArrayGetElement(psa, &i, &got), S_OK);
    EXPECT_EQ(BstrView(got), u"x");
    // The fetched string is a copy that belongs to the caller.
    SysFreeString(got);
    i = 3;
    ASSERT_EQ(SafeArrayGetElement(psa, &i, &got), S_OK);
    // Elements added by growing from 2 to 4 start as null strings.
    EXPECT_EQ(got, nullptr);
    const SAFEARRAYBOUND smaller{1, 0};
    ASSERT_EQ(SafeArrayRedim(psa, &smaller), S_OK);
    LONG ub = 0;
    SafeArrayGetUBound(psa, 1, &ub);
    // Shrinking to one element from 0 makes the upper bound 0.
    EXPECT_EQ(ub, 0);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(OleSafeArray, WorksheetRangeOfVariants)
{
    COleSafeArray sa;
    SAFEARRAYBOUND bounds[2] = {{2, 1}, {3, 1}}; // 2 rows x 3 columns
    sa.Create(VT_VARIANT, 2, bounds);
    EXPECT_EQ(sa.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_EQ(sa.GetDim(), 2u);
    // Indexes follow the order of the bounds, row before column.
    LONG idx[2] = {2, 3};
    COleVariant cell("last");
    sa.PutElement(idx, &cell);
    idx[0] = 1;
    idx[1] = 1;
    COleVariant first(4.5);
    sa.PutElement(idx, &first);

    // A copy is deep; the cells come back as put.
    COleSafeArray copy(sa);
    EXPECT_TRUE(copy == sa);
    COleVariant out;
    idx[0] = 2;
    idx[1] = 3;
    copy.GetElement(idx, &out);
    EXPECT_TRUE(out == COleVariant("last"));
    out.Clear();
    idx[1] = 2;
    copy.GetElement(idx, &out);
    // Cell {2, 2} was never put, so it still has its initial empty state.
    EXPECT_EQ(out.vt, VT_EMPTY);

    // Column 4 is one past the last; the lambda shares idx by reference.
    idx[1] = 4;
    EXPECT_EQ(OleErrorOf(
                  [&]
                  {
                      COleVariant v;
                      sa.GetElement(idx, &v);
                  }),
              DISP_E_BADINDEX);
    EXPECT_EQ(OleErrorOf(
                  [&]
                  {
                      LONG lb;
                      sa.GetLBound(3, &lb);
                  }),
              DISP_E_BADINDEX);

    // Detach hands the array to a variant; Attach takes it back.
    VARIANT raw = sa.Detach();
    EXPECT_EQ(sa.vt, VT_EMPTY);
    COleVariant holder;
    holder.Attach(raw);
    // Compares by content: holder has the original array and copy its duplicate.
    EXPECT_TRUE(holder == static_cast<const VARIANT&>(copy));
    VARIANT again = holder.Detach();
    COleSafeArray back;
    back.Attach(again);
    // For a two-dimensional array this gives the size of the first dimension, the 2 rows, and not
    // the 6 cells.
    EXPECT_EQ(back.GetOneDimSize(), 2u);
    COleVariant notArray(1.0);
    EXPECT_EQ(OleErrorOf([&] { back.Attach(notArray); }), DISP_E_TYPEMISMATCH);
}

TEST(OleSafeArray, OneDimCreateAndResize)
{
    const double values[3] = {1.0, 2.0, 3.0};
    COleSafeArray sa;
    sa.CreateOneDim(VT_R8, 3, values, 1);
    EXPECT_EQ(sa.GetOneDimSize(), 3u);
    // Resizing keeps the lower bound of 1, so five elements run from 1 to 5. The two new ones read
    // as zero below.
    sa.ResizeOneDim(5);
    LONG lo = 0, hi = 0;
    sa.GetLBound(1, &lo);
    sa.GetUBound(1, &hi);
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 5);
    double* data = nullptr;
    sa.AccessData(reinterpret_cast<void**>(&data));
    EXPECT_EQ(std::vector<double>(data, data + 5), (std::vector<double>{1, 2, 3, 0, 0}));
    // Resizing may move the elements, which would leave data dangling, so it is refused during
    // access.
    EXPECT_EQ(OleErrorOf([&] { sa.ResizeOneDim(1); }), DISP_E_ARRAYISLOCKED);
    sa.UnaccessData();

    const LONG ints[2] = {7, -7};
    COleSafeArray vec;
    // With no lower bound given, indexes start at 0 and index 1 is the second element, -7.
    vec.CreateOneDim(VT_I4, 2, ints);
    LONG idx = 1, got = 0;
    vec.GetElement(&idx, &got);
    EXPECT_EQ(got, -7);
}
