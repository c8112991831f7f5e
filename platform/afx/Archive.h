// CArchive: the framework's binary archive over a CFile, byte-compatible with
// files the framework writes: little-endian primitives, length-prefixed
// strings, counts, and objects with class records, class tags and back
// references.
//
// Reading past the end throws CArchiveException(endOfFile); a damaged class
// or object tag throws badClass/badIndex; a class whose stored schema differs
// from the program's throws badSchema unless the class is VERSIONABLE_SCHEMA.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/afx/Object.h"
#include "platform/afx/String.h"

class CFile;

class CArchive
{
public:
    enum Mode
    {
        store = 0,
        load = 1,
        bNoFlushOnDelete = 2,
        bNoByteSwap = 4
    };

    CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
    // Closes (flushing a storing archive) unless bNoFlushOnDelete was given;
    // errors at that point are swallowed: call Close() to see them.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    BOOL IsByteSwapping() const { return FALSE; }
    BOOL IsBufferEmpty() const { return m_nBufCur == m_nBufMax; }
    CFile* GetFile() const { return m_pFile; }

    // Storing: writes the buffer to the file. Loading: gives the unread part
    // of the buffer back to the file (seeks back).
    void Flush();
    void Close();
    // Detaches from the file without flushing.
    void Abort();

    // The byte offset in the file of the next byte to read or write.
    ULONGLONG GetPosition() const;
    // Loading: the bytes between the current position and the end of the
    // file, so that a reader can refuse a count its bytes cannot hold
    // before it allocates anything.
    ULONGLONG GetBytesLeft() const;
    // Loading: whether nBytes more can be read; asks the file only when the
    // buffer holds fewer.
    bool CanRead(ULONGLONG nBytes) const { return nBytes <= m_nBufMax - m_nBufCur || nBytes <= GetBytesLeft(); }
    // Throws a CArchiveException of the cause naming the archive's file and
    // the current byte offset.
    [[noreturn]] void ThrowError(int cause) const { Throw(cause); }

    // Raw bytes. Read gives the number of bytes read (less at the end).
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    // Ensures nCount bytes can be read; throws endOfFile otherwise.
    void EnsureRead(UINT nCount);

    // Text lines: ReadString stops at "\n", "\r\n" or "\r" (not stored);
    // FALSE / null at the end of the archive. WriteString writes the bytes only.
    BOOL ReadString(CString& rString);
    LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
    void WriteString(LPCTSTR lpsz);

    // Element counts: WORD below 0xFFFF, else 0xFFFF and a DWORD (and beyond
    // that 0xFFFFFFFF and a QWORD).
    void WriteCount(DWORD_PTR dwCount);
    DWORD_PTR ReadCount();

    // Objects with class records and back references.
    void WriteObject(const CObject* pOb);
    CObject* ReadObject(const CRuntimeClass* pClass);
    void WriteClass(const CRuntimeClass* pClassRef);
    CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                             DWORD* pObTag = nullptr);
    void SerializeClass(const CRuntimeClass* pClassRef);

    // The schema of the object being loaded (versionable classes); reading
    // it resets it to (UINT)-1.
    UINT GetObjectSchema();
    void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

    // Registers an object written or read outside WriteObject/ReadObject so
    // later references to it become back references.
    void MapObject(const CObject* pOb);
    // Loading: the number of classes and objects read so far (with the null
    // object). A ReadObject that returns a back reference leaves it unchanged.
    size_t GetLoadedCount() const { return m_loadArray.size(); }
    void SetStoreParams(UINT nHashSize = 2053, UINT nBlockSize = 128) {}
    void SetLoadParams(UINT nGrowBy = 1024) {}

    // Primitives, little-endian.
    CArchive& operator<<(bool b) { return *this << static_cast<BYTE>(b ? 1 : 0); }
    CArchive& operator<<(char ch) { return WriteRaw(&ch, 1); }
    CArchive& operator<<(signed char ch) { return WriteRaw(&ch, 1); }
    CArchive& operator<<(BYTE by) { return WriteRaw(&by, 1); }
    CArchive& operator<<(short w) { return WriteRaw(&w, 2); }
    CArchive& operator<<(WORD w) { return WriteRaw(&w, 2); }
    CArchive& operator<<(wchar_t ch)
    {
        WORD w = static_cast<WORD>(ch);
        return WriteRaw(&w, 2);
    }
    CArchive& operator<<(int i) { return WriteRaw(&i, 4); }
    CArchive& operator<<(unsigned int u) { return WriteRaw(&u, 4); }
    // `long` is 32 bits in the archive format; a value that does not fit is refused, not cut.
    CArchive& operator<<(long l);
    CArchive& operator<<(unsigned long l);
    CArchive& operator<<(long long l) { return WriteQ(static_cast<std::uint64_t>(l)); }
    CArchive& operator<<(unsigned long long l) { return WriteQ(static_cast<std::uint64_t>(l)); }
    CArchive& operator<<(float f) { return WriteRaw(&f, 4); }
    CArchive& operator<<(double d) { return WriteRaw(&d, 8); }
    // A C string is written in the CString form (not as a pointer or bool).
    CArchive& operator<<(const char* psz);

    CArchive& operator>>(bool& b)
    {
        BYTE by;
        *this >> by;
        b = by != 0;
        return *this;
    }
    CArchive& operator>>(char& ch) { return ReadRaw(&ch, 1); }
    CArchive& operator>>(signed char& ch) { return ReadRaw(&ch, 1); }
    CArchive& operator>>(BYTE& by) { return ReadRaw(&by, 1); }
    CArchive& operator>>(short& w) { return ReadRaw(&w, 2); }
    CArchive& operator>>(WORD& w) { return ReadRaw(&w, 2); }
    CArchive& operator>>(wchar_t& ch)
    {
        WORD w;
        ReadRaw(&w, 2);
        ch = static_cast<wchar_t>(w);
        return *this;
    }
    CArchive& operator>>(int& i) { return ReadRaw(&i, 4); }
    CArchive& operator>>(unsigned int& u) { return ReadRaw(&u, 4); }
    CArchive& operator>>(long& l)
    {
        std::int32_t v;
        ReadRaw(&v, 4);
        l = v;
        return *this;
    }
    CArchive& operator>>(unsigned long& l)
    {
        std::uint32_t v;
        ReadRaw(&v, 4);
        l = v;
        return *this;
    }
    CArchive& operator>>(long long& l)
    {
        l = static_cast<long long>(ReadQ());
        return *this;
    }
    CArchive& operator>>(unsigned long long& l)
    {
        l = static_cast<unsigned long long>(ReadQ());
        return *this;
    }
    CArchive& operator>>(float& f) { return ReadRaw(&f, 4); }
    CArchive& operator>>(double& d) { return ReadRaw(&d, 8); }

    // The CString form: length prefix (see AfxWriteStringLength) and bytes;
    // on reading, the UTF-16 form is converted to Windows-1252.
    void WriteCString(const CString& s);
    void ReadCString(CString& s);

    // The file name for exception messages.
    const CString& GetArchiveName() const { return m_strFileName; }

    void* m_pDocument = nullptr;
    CString m_strFileName;

    // Tags of the object stream.
    static constexpr WORD wNullTag = 0;
    static constexpr WORD wNewClassTag = 0xFFFF;
    static constexpr WORD wClassTag = 0x8000;
    static constexpr DWORD dwBigClassTag = 0x80000000u;
    static constexpr WORD wBigObjectTag = 0x7FFF;
    static constexpr DWORD nMaxMapCount = 0x3FFFFFFE;
    // Objects nested deeper than this inside one another are refused as a
    // damaged archive (badIndex) rather than exhausting the stack.
    static constexpr int nMaxObjectDepth = 4096;

private:
    CArchive& WriteRaw(const void* p, UINT n);
    CArchive& ReadRaw(void* p, UINT n);
    CArchive& WriteQ(std::uint64_t v) { return WriteRaw(&v, 8); }
    std::uint64_t ReadQ()
    {
        std::uint64_t v;
        ReadRaw(&v, 8);
        return v;
    }
    void FillBuffer(UINT nNeeded);
    [[noreturn]] void Throw(int cause) const;
    void CheckMapCount() const;

    struct LoadEntry
    {
        bool isClass;
        void* p;
    };

    CFile* m_pFile;
    UINT m_nMode;
    bool m_bClosed = false;
    std::vector<BYTE> m_buf;
    size_t m_nBufCur = 0; // next byte to read or write
    size_t m_nBufMax = 0; // loading: end of valid data; storing: capacity
    UINT m_nObjectSchema = static_cast<UINT>(-1);
    int m_nObjectDepth = 0; // objects being loaded inside one another
    DWORD m_nMapCount = 1;  // index 0 is the null object
    std::unordered_map<const void*, DWORD> m_storeMap;
    std::vector<LoadEntry> m_loadArray;
    std::unordered_map<const CRuntimeClass*, UINT> m_schemaMap;
};

CArchive& operator<<(CArchive& ar, const CString& s);
CArchive& operator>>(CArchive& ar, CString& s);
CArchive& operator<<(CArchive& ar, const CObject* pOb);
CArchive& operator>>(CArchive& ar, CObject*& pOb);
CArchive& operator>>(CArchive& ar, const CObject*& pOb);

// The length prefix of the CString form.
void AfxWriteStringLength(CArchive& ar, ULONGLONG nLength, BOOL bUnicode);
// Reads a length prefix; nCharSize becomes 1 or 2 (UTF-16 form).
ULONGLONG AfxReadStringLength(CArchive& ar, int& nCharSize);
