/*
 * Supplies the archive primitives that the schedule records are built from. Most functions work in
 * both directions, testing IsStoring and keeping the write and read branches in the same field
 * order. List reading goes through ReadCount, which refuses a count the remaining data cannot hold
 * before any memory is set aside for it. A record starts with SerializeSchema and passes the
 * number it got to CheckSchema, which reports an unknown version and throws. Failures while
 * loading leave by exception, so a target may then be partly filled.
 */
#include "schedule/VRKArchive.h"

#include "appcore/RunLog.h"
#include "platform/afx/Exception.h"
#include "util/MessageBoxes.h"
#include "util/MessagePresenter.h"

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdint>

// Null entries are harmless, as deleting null does nothing. The array is emptied afterwards so
// that no deleted pointer stays in it.
void CVRKObjectArray::DeleteAll()
{
    for (int i = 0; i < GetSize(); ++i)
        delete GetAt(i);
    RemoveAll();
}

namespace vrk
{
// When loading, nCurrent is ignored and the number found in the archive is returned unchecked; the
// caller passes it on to CheckSchema.
int SerializeSchema(CArchive& ar, int nCurrent)
{
    if (ar.IsStoring())
    {
        ar << nCurrent;
        return nCurrent;
    }
    int nSchema = 0;
    ar >> nSchema;
    return nSchema;
}

void ShowMessageOk(const CString& text)
{
    if (AreMessageBoxesEnabled())
    {
        MessageBoxRequest request;
        request.text = text;
        request.style = MB_OK;
        GetMessagePresenter().ShowMessageBox(request);
    }
    else
    {
        // With message boxes turned off the text goes to the run's log as a warning, so an
        // unattended run does not wait for an answer.
        WriteRunMessage(text, RUNMSG_WARNING);
    }
}

void UnknownVersion(CArchive& ar, const char* pszClass)
{
    // The message comes first because ThrowError does not return.
    ShowMessageOk(CString("VRK: Unknown version of ") + pszClass);
    ar.ThrowError(CArchiveException::badSchema);
}

void CheckSchema(CArchive& ar, int nSchema, int nHighest, const char* pszClass)
{
    // With nHighest 0, schema 0 passes while -1 and 1 are refused.
    if (nSchema < 0 || nSchema > nHighest)
        UnknownVersion(ar, pszClass);
}

void SizeUnset(CVRKDoubleArray& a, int n)
{
    // A negative size gives an empty array. Existing elements are overwritten too, not only the
    // added ones.
    a.SetSize(std::max(n, 0));
    for (int i = 0; i < a.GetSize(); ++i)
        a[i] = -9999.0;
}

void SizeUnsetLimits(CVRKDoubleArray& adMin, CVRKDoubleArray& adMax, int nPeriods)
{
    // One element more than there are periods: 4 periods give indexes 0 to 4.
    SizeUnset(adMin, nPeriods + 1);
    SizeUnset(adMax, nPeriods + 1);
}

COleDateTime NullDate()
{
    COleDateTime dt;
    dt.SetStatus(COleDateTime::null);
    return dt;
}

COleVariant ShortVariant(short n)
{
    COleVariant v;
    // The type tag and the matching union member are set together; a reader picks the member by
    // the tag.
    v.vt = VT_I2;
    v.iVal = n;
    return v;
}

COleVariant BoolVariant(bool b)
{
    COleVariant v;
    v.vt = VT_BOOL;
    // VARIANT_TRUE is -1, not 1, so the bool cannot be assigned as it is.
    v.boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
}

int ReadCount(CArchive& ar, ULONGLONG nMinBytes)
{
    int n = 0;
    ar >> n;
    // A count of 1000 with 8 bytes each needs 8000 readable bytes. The negative test comes first,
    // since the cast would turn a negative count into a huge one.
    if (n < 0 || !ar.CanRead(static_cast<ULONGLONG>(n) * nMinBytes))
        ar.ThrowError(CArchiveException::badIndex);
    return n;
}

void Io(CArchive& ar, COleVariant& v)
{
    if (ar.IsStoring())
    {
        // A variant the archive form cannot hold is refused before any byte
        // of it is written.
        const VARTYPE vt = v.vt;
        // Arrays and by-reference values add flag bits to the type, so VT_ARRAY | VT_R8 matches no
        // case and is refused.
        switch (vt)
        {
        case VT_EMPTY:
        case VT_NULL:
        case VT_BOOL:
        case VT_UI1:
        case VT_I1:
        case VT_I2:
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
        case VT_ERROR:
        case VT_I8:
        case VT_UI8:
        case VT_CY:
        case VT_R4:
        case VT_R8:
        case VT_DATE:
        case VT_DECIMAL:
        case VT_BSTR: break;
        default: ar.ThrowError(CArchiveException::badSchema);
        }
        ar << v;
    }
    else
    {
        ar >> v;
    }
}

void IoIntFlag(CArchive& ar, bool& b)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(b ? 1 : 0);
        return;
    }
    int n = 0;
    ar >> n;
    // Any nonzero number reads as true, although only 0 and 1 are written.
    b = n != 0;
}

void IoIgnoredByteFlag(CArchive& ar, bool bWritten)
{
    // Works on a copy: storing writes bWritten, while loading consumes the flag and drops its
    // value, which keeps the following fields in place.
    bool b = bWritten;
    IoByteFlag(ar, b);
}

namespace
{
template <class T, class ARRAY>
void IoArray(CArchive& ar, ARRAY& a, ULONGLONG nMinBytes)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(a.GetSize());
        for (int i = 0; i < a.GetSize(); ++i)
        {
            // Io takes a reference it may write to, so storing passes it a copy of the element.
            T v = a[i];
            Io(ar, v);
        }
        return;
    }
    a.RemoveAll();
    const int n = ReadCount(ar, nMinBytes);
    a.SetSize(n);
    for (int i = 0; i < n; ++i)
        Io(ar, a[i]);
}

// A number list stored as its count and then its elements in one block: the
// archive's numbers are the host's own little-endian 4 and 8 bytes, so the
// array's storage is the record's bytes as they stand. The count is checked
// against the bytes left before anything is allocated, so a short block
// cannot be met after it.
static_assert(std::endian::native == std::endian::little, "the archive's numbers are little-endian");
// Both the number arrays and the short arrays share this layout: three doubles are the count
// followed by 24 bytes.
template <class T, class ARRAY>
void IoNumberBlock(CArchive& ar, ARRAY& a)
{
    if (ar.IsStoring())
    {
        const int n = a.GetSize();
        ar << n;
        if (n > 0)
            ar.Write(a.GetData(), static_cast<UINT>(static_cast<size_t>(n) * sizeof(T)));
        return;
    }
    a.RemoveAll();
    const int n = ReadCount(ar, sizeof(T));
    // An empty list has no block after its count, matching the store branch.
    if (n == 0)
        return;
    a.SetSize(n);
    const UINT bytes = static_cast<UINT>(static_cast<size_t>(n) * sizeof(T));
    if (ar.Read(a.GetData(), bytes) != bytes)
        ar.ThrowError(CArchiveException::endOfFile);
}
} // namespace

void Io(CArchive& ar, CVRKDoubleArray& a)
{
    static_assert(sizeof(double) == kDoubleBytes);
    IoNumberBlock<double>(ar, a);
}

void Io(CArchive& ar, CVRKIntArray& a)
{
    static_assert(sizeof(int) == kIntBytes);
    IoNumberBlock<int>(ar, a);
}

void Io(CArchive& ar, CVRKShortArray<double>& a)
{
    IoNumberBlock<double>(ar, a);
}

void Io(CArchive& ar, CVRKShortArray<int>& a)
{
    IoNumberBlock<int>(ar, a);
}

void Io(CArchive& ar, CStringArray& a)
{
    IoArray<CString>(ar, a, kStringBytes);
}

void Io(CArchive& ar, CStringList& l)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(l.GetCount());
        for (POSITION pos = l.GetHeadPosition(); pos;)
        {
            CString s = l.GetNext(pos);
            Io(ar, s);
        }
        return;
    }
    // The list is emptied before the count is read, so a refused count leaves it empty.
    l.RemoveAll();
    const int n = ReadCount(ar, kStringBytes);
    for (int i = 0; i < n; ++i)
    {
        CString s;
        Io(ar, s);
        l.AddTail(s);
    }
}

void IoByteFlags(CArchive& ar, CVRKFlagArray& a)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(a.GetSize());
        for (int i = 0; i < a.GetSize(); ++i)
            ar << static_cast<BYTE>(a[i] ? 1 : 0);
        return;
    }
    a.RemoveAll();
    const int n = ReadCount(ar, 1);
    a.SetSize(n);
    for (int i = 0; i < n; ++i)
    {
        BYTE by = 0;
        ar >> by;
        a[i] = by != 0;
    }
}

void IoRect(CArchive& ar, int& left, int& top, int& right, int& bottom)
{
    // The loop goes over pointers so that loading reaches the caller's four variables; left, top,
    // right, bottom is the stored order.
    for (int* n : {&left, &top, &right, &bottom})
        Io(ar, *n);
}

// The variants come first, then the objects, each list with its own count. Loading deletes the
// objects held before and makes the array the owner of the new ones.
void SerializeGenericLists(CArchive& ar, CVRKVariantArray& variants, CVRKObjectArray& objects)
{
    if (ar.IsStoring())
    {
        ar << static_cast<int>(variants.GetSize());
        for (int i = 0; i < variants.GetSize(); ++i)
            Io(ar, variants[i]);
        ar << static_cast<int>(objects.GetSize());
        for (int i = 0; i < objects.GetSize(); ++i)
            ar.WriteObject(objects.GetAt(i));
        return;
    }
    variants.RemoveAll();
    int n = ReadCount(ar, kVariantBytes);
    for (int i = 0; i < n; ++i)
    {
        COleVariant v;
        Io(ar, v);
        variants.Add(v);
    }
    objects.DeleteAll();
    n = ReadCount(ar, kObjectTagBytes);
    for (int i = 0; i < n; ++i)
    {
        // The loaded count tells a new object from a back reference: if it has not moved but a
        // pointer came back, the object was read earlier. A null pointer is let through and kept
        // as a null entry.
        const size_t loadedBefore = ar.GetLoadedCount();
        CObject* pObject = ar.ReadObject(nullptr);
        // A back reference names an object that is already owned elsewhere;
        // taking it would make two owners of one object.
        if (pObject != nullptr && ar.GetLoadedCount() == loadedBefore)
            ar.ThrowError(CArchiveException::badIndex);
        objects.Add(pObject);
    }
}

void CopyVariants(CVRKVariantArray& to, const CVRKVariantArray& from)
{
    to.SetSize(from.GetSize());
    for (int i = 0; i < from.GetSize(); ++i)
        to[i] = from[i];
}

// The variants are values and are simply removed, while the objects are owned and must be deleted.
void ClearGenericLists(CVRKVariantArray& variants, CVRKObjectArray& objects)
{
    variants.RemoveAll();
    objects.DeleteAll();
}

CString First(const CString& s, int n)
{
    return s.Left(n);
}

unsigned AddressOf(const void* p)
{
    // Keeps the low 32 bits where pointers are wider, so the result is a number and cannot be
    // turned back into a pointer.
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(p));
}

void CheckIndex(int i, int n)
{
    // Valid indexes run from 0 to n - 1; with n = 0 every index throws.
    if (i < 0 || i >= n)
        AfxThrowInvalidArgException();
}

void Put(FILE* pFile, const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString text;
    text.FormatV(pszFormat, args);
    va_end(args);
    // The text is already formatted, so a percent sign in it is written as it stands. fputs adds
    // no line end; the format must bring its own.
    fputs(text.GetString(), pFile);
}
} // namespace vrk
