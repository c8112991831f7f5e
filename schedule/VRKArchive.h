// The archive frame shared by the scheduling objects.
//
// Every scheduling class writes one record: its schema number first, then
// (for the classes that carry them) the generic lists m_arrVariants and
// m_arrObjects, then its own fields. The helpers here read and write both
// directions with one call, so that a class's Serialize lists its fields
// once, in record order, for storing and loading alike.
//
// Reading is strict where a damaged file could do harm: a count is refused
// when the bytes left in the file cannot hold that many elements (before
// anything is allocated), nested objects are made whole before they are
// appended (a failed read discards the object under construction), and an
// unknown schema number shows "VRK: Unknown version of <class>" and then
// fails as a damaged record, since the rest of the record would be misread.
// Every failure is a CArchiveException that names the file and the byte
// offset of the failed read.
#pragma once

#include "platform/afx/Archive.h"
#include "platform/afx/Array.h"
#include "platform/afx/ObArray.h"
#include "platform/afx/OleDateTime.h"
#include "platform/afx/OleVariant.h"
#include "platform/afx/StringArray.h"

#include "platform/afx/StringList.h"
#include "platform/afx/TypedPtrList.h"
#include "schedule/VRKShortArray.h"

#include <cstdio>
#include <map>
#include <memory>

// The generic value list of the scheduling objects.
typedef CArray<COleVariant, const COleVariant&> CVRKVariantArray;
typedef CArray<double, double> CVRKDoubleArray;
typedef CArray<int, int> CVRKIntArray;
typedef CArray<BOOL, BOOL> CVRKFlagArray;

// Text keys in CString::Compare order (case-sensitive bytes).
struct CStringCompareLess
{
    bool operator()(const CString& a, const CString& b) const { return a.Compare(b) < 0; }
};
// The ordered map of the scheduling objects: ascending text keys.
template <class VALUE>
using CRBMap = std::map<CString, VALUE, CStringCompareLess>;

// The ordered map that owns its objects: its destructor and DeleteAll delete
// them, and Put places an object under its key, deleting the one it replaces.
// Elsewhere it is the plain map of pointers it derives from.
template <class T>
class CRBOwningMap : public CRBMap<T*>
{
public:
    CRBOwningMap() = default;
    CRBOwningMap(const CRBOwningMap&) = delete;
    CRBOwningMap& operator=(const CRBOwningMap&) = delete;
    ~CRBOwningMap() { DeleteAll(); }

    void DeleteAll()
    {
        for (auto& entry : *this)
            delete entry.second;
        this->clear();
    }
    void Put(const CString& key, std::unique_ptr<T> object)
    {
        T*& slot = (*this)[key];
        delete slot;
        slot = object.release();
    }
};

// Deletes every element of a plain typed list that holds them for their
// owner (the list itself owns nothing), then empties the list.
template <class TYPE>
void DeleteListElements(CTypedPtrList<CPtrList, TYPE>& list)
{
    for (POSITION pos = list.GetHeadPosition(); pos;)
        delete list.GetNext(pos);
    list.RemoveAll();
}

// The generic object list: owns its elements.
class CVRKObjectArray : public CObArray
{
public:
    CVRKObjectArray() = default;
    ~CVRKObjectArray() override { DeleteAll(); }
    // Deletes every element, then empties the array.
    void DeleteAll();
};

// The ordering of a container element class: one member compared as text
// (CString::Compare) or as a number, ascending, without further ties.
#define VRK_ORDERED_BY_TEXT(CLASS, MEMBER)                                                                             \
    bool operator<(const CLASS& o) const                                                                               \
    {                                                                                                                  \
        return MEMBER.Compare(o.MEMBER) < 0;                                                                           \
    }                                                                                                                  \
    bool operator==(const CLASS& o) const                                                                              \
    {                                                                                                                  \
        return MEMBER.Compare(o.MEMBER) == 0;                                                                          \
    }
#define VRK_ORDERED_BY_VALUE(CLASS, MEMBER)                                                                            \
    bool operator<(const CLASS& o) const                                                                               \
    {                                                                                                                  \
        return MEMBER < o.MEMBER;                                                                                      \
    }                                                                                                                  \
    bool operator==(const CLASS& o) const                                                                              \
    {                                                                                                                  \
        return MEMBER == o.MEMBER;                                                                                     \
    }

namespace vrk
{
// Smallest record sizes, used to refuse counts the file cannot hold.
constexpr ULONGLONG kIntBytes = 4;
constexpr ULONGLONG kDoubleBytes = 8;
constexpr ULONGLONG kStringBytes = 1;  // an empty string is its one length byte
constexpr ULONGLONG kVariantBytes = 2; // VT_EMPTY is its type word
constexpr ULONGLONG kObjectTagBytes = 2;
constexpr ULONGLONG kRecordBytes = 4; // a nested record starts with its schema

// Schema number: stores nCurrent, or reads and returns the stored number.
int SerializeSchema(CArchive& ar, int nCurrent);
// Shows a message box with an OK button; while message boxes are off (an
// unattended run) the text goes to the run log as a warning instead.
void ShowMessageOk(const CString& text);
// Shows "VRK: Unknown version of <class>" (silent and written to the run
// log while message boxes are off), then throws the archive's badSchema
// exception at the current offset.
[[noreturn]] void UnknownVersion(CArchive& ar, const char* pszClass);
// Calls UnknownVersion when nSchema lies outside [0, nHighest].
void CheckSchema(CArchive& ar, int nSchema, int nHighest, const char* pszClass);

// Sizes an array to n entries of -9999.0, the network's unset value.
void SizeUnset(CVRKDoubleArray& a, int n);
// A pair of per-period limits for nPeriods periods: nPeriods + 1 unset entries each.
void SizeUnsetLimits(CVRKDoubleArray& adMin, CVRKDoubleArray& adMax, int nPeriods);
// A COleDateTime with the null status.
COleDateTime NullDate();
// A variant of a type with its value.
COleVariant ShortVariant(short n);
COleVariant BoolVariant(bool b);

// A 32-bit count that must fit the bytes left at nMinBytes per element.
int ReadCount(CArchive& ar, ULONGLONG nMinBytes);

// Fields in both directions. The plain ones are inline: a record is tens of
// them, and a call each cost more than the copy of their bytes.
inline void Io(CArchive& ar, int& n)
{
    if (ar.IsStoring())
        ar << n;
    else
        ar >> n;
}
inline void Io(CArchive& ar, double& d)
{
    if (ar.IsStoring())
        ar << d;
    else
        ar >> d;
}
inline void Io(CArchive& ar, CString& s)
{
    if (ar.IsStoring())
        ar.WriteCString(s);
    else
        ar.ReadCString(s);
}
inline void Io(CArchive& ar, COleDateTime& dt)
{
    if (ar.IsStoring())
        ar << static_cast<int>(dt.GetStatus()) << static_cast<double>(dt.m_dt);
    else
        ar >> dt;
}
void Io(CArchive& ar, COleVariant& v);
// A flag as one byte (any non-zero byte reads as true).
inline void IoByteFlag(CArchive& ar, bool& b)
{
    if (ar.IsStoring())
    {
        ar << static_cast<BYTE>(b ? 1 : 0);
        return;
    }
    BYTE by = 0;
    ar >> by;
    b = by != 0;
}
// A flag as a 32-bit integer 1 or 0 (any non-zero value reads as true).
void IoIntFlag(CArchive& ar, bool& b);
// A flag that is written as the constant given and dropped on reading.
void IoIgnoredByteFlag(CArchive& ar, bool bWritten);
// Number and text lists: a count, then the elements; reading empties first.
void Io(CArchive& ar, CVRKDoubleArray& a);
void Io(CArchive& ar, CVRKIntArray& a);
void Io(CArchive& ar, CVRKShortArray<double>& a);
void Io(CArchive& ar, CVRKShortArray<int>& a);
void Io(CArchive& ar, CStringArray& a);
void Io(CArchive& ar, CStringList& l);
// A flag list: a count, then one byte per flag.
void IoByteFlags(CArchive& ar, CVRKFlagArray& a);
// Four 32-bit integers as one block of 16 bytes.
void IoRect(CArchive& ar, int& left, int& top, int& right, int& bottom);

// The generic lists: the variants, then the objects (class records through
// CArchive::WriteObject / ReadObject). Reading replaces both.
void SerializeGenericLists(CArchive& ar, CVRKVariantArray& variants, CVRKObjectArray& objects);
void CopyVariants(CVRKVariantArray& to, const CVRKVariantArray& from);
// Empties both generic lists (deleting the objects).
void ClearGenericLists(CVRKVariantArray& variants, CVRKObjectArray& objects);

// A class whose records, one after another, are stored through a
// T::CBlockStore (Add each, then Flush) rather than one Serialize each.
template <class T>
concept StoredInBlocks = requires
{
    typename T::CBlockStore;
};

// Stores the records of a run of elements (null ones hold no record).
template <class T, class NEXT>
void StoreRecords(CArchive& ar, NEXT next)
{
    if constexpr (StoredInBlocks<T>)
    {
        typename T::CBlockStore store(ar);
        while (T* p = next())
            store.Add(*p);
        store.Flush();
    }
    else
    {
        while (T* p = next())
            p->Serialize(ar);
    }
}

// An owning array or list of nested records of class T: a count, then each
// element's own record. Reading deletes the previous elements and appends
// each new element once it has been read whole.
template <class T, class ARRAY>
void SerializeOwnedArray(CArchive& ar, ARRAY& arr)
{
    if (ar.IsStoring())
    {
        // Null slots hold no record and are not counted.
        int n = 0;
        for (int i = 0; i < arr.GetSize(); ++i)
            n += arr.GetAt(i) != nullptr;
        ar << n;
        int i = 0;
        StoreRecords<T>(ar,
                        [&]() -> T*
                        {
                            while (i < arr.GetSize())
                            {
                                if (T* p = arr.GetAt(i++))
                                    return p;
                            }
                            return nullptr;
                        });
        return;
    }
    arr.DeleteAll();
    const int n = ReadCount(ar, kRecordBytes);
    for (int i = 0; i < n; ++i)
    {
        auto p = std::make_unique<T>();
        p->Serialize(ar);
        arr.Add(p.release());
    }
}

// The same for a list, whose new elements come from make().
template <class T, class LIST, class MAKE>
void SerializeOwnedListWith(CArchive& ar, LIST& list, MAKE make)
{
    if (ar.IsStoring())
    {
        int n = 0;
        for (POSITION pos = list.GetHeadPosition(); pos;)
            n += list.GetNext(pos) != nullptr;
        ar << n;
        POSITION pos = list.GetHeadPosition();
        StoreRecords<T>(ar,
                        [&]() -> T*
                        {
                            while (pos)
                            {
                                if (T* p = list.GetNext(pos))
                                    return p;
                            }
                            return nullptr;
                        });
        return;
    }
    list.DeleteAll();
    const int n = ReadCount(ar, kRecordBytes);
    for (int i = 0; i < n; ++i)
    {
        std::unique_ptr<T> p = make();
        p->Serialize(ar);
        list.AddTail(p.release());
    }
}

template <class T, class LIST>
void SerializeOwnedList(CArchive& ar, LIST& list)
{
    SerializeOwnedListWith<T>(ar, list, [] { return std::make_unique<T>(); });
}

// A list of records made with one constructor argument.
template <class T, class LIST>
void SerializeListOf(CArchive& ar, LIST& list, int nArgument)
{
    SerializeOwnedListWith<T>(ar, list, [nArgument] { return std::make_unique<T>(nArgument); });
}

// Makes a number or text list equal to another.
template <class ARRAY>
void CopyValues(ARRAY& to, const ARRAY& from)
{
    to.SetSize(from.GetSize());
    for (int i = 0; i < from.GetSize(); ++i)
        to[i] = from[i];
}

// Deep copies of owning containers through T::CopyFrom.
template <class T, class ARRAY>
void CopyOwnedArray(ARRAY& to, const ARRAY& from)
{
    to.DeleteAll();
    for (int i = 0; i < from.GetSize(); ++i)
    {
        auto p = std::make_unique<T>();
        if (const T* src = from.GetAt(i))
            p->CopyFrom(*src);
        to.Add(p.release());
    }
}

template <class T, class LIST>
void CopyOwnedList(LIST& to, const LIST& from)
{
    to.DeleteAll();
    for (POSITION pos = from.GetHeadPosition(); pos;)
    {
        auto p = std::make_unique<T>();
        if (const T* src = from.GetNext(pos))
            p->CopyFrom(*src);
        to.AddTail(p.release());
    }
}

// The first n characters of a text (all of it when shorter).
CString First(const CString& s, int n);
// An object's address as the dumps show it.
unsigned AddressOf(const void* p);
// Throws the framework's invalid-argument exception unless 0 <= i < n.
void CheckIndex(int i, int n);

// Formats with printf's rules into a CString and writes it with fputs.
void Put(FILE* pFile, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
} // namespace vrk
