/*
 * Moves typed data between memory and a CFile through one buffer, which collects bytes when
 * storing and holds read-ahead when loading. Primitives pass through WriteRaw and ReadRaw, which
 * transfer the whole value or throw, while Read may return fewer bytes. Classes and objects share
 * one run of indices, with null at 0. The storing map and the loading array must hand these out in
 * the same order, or back references point to the wrong entry.
 */
#include "platform/afx/Archive.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <string>

#include "platform/afx/Codepage.h"
#include "platform/afx/Exception.h"
#include "platform/afx/File.h"

// The primitive operators copy a variable's memory as it stands, so a big-endian host would write
// different files; the build stops there instead.
static_assert(std::endian::native == std::endian::little, "archive primitives are stored in host byte order");

namespace
{
// Strings are read in pieces of this size, so that a damaged length prefix
// fails at the end of the file instead of allocating the claimed size first.
constexpr size_t kStringChunk = 1u << 20;
// Applies when the requested size is small, zero or negative, so a primitive of 8 bytes fits in
// the buffer.
constexpr size_t kMinBuffer = 64;
} // namespace

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*) : m_pFile(pFile), m_nMode(nMode)
{
    ASSERT(pFile != nullptr);
    m_buf.resize(std::max<size_t>(nBufSize > 0 ? static_cast<size_t>(nBufSize) : 0, kMinBuffer));
    // A loading archive starts with no valid data, so its first read goes to the file.
    m_nBufMax = IsStoring() ? m_buf.size() : 0;
    if (pFile)
        m_strFileName = pFile->GetFilePath();
    m_loadArray.push_back({false, nullptr}); // index 0: the null object
}

CArchive::~CArchive()
{
    if (m_pFile != nullptr && (m_nMode & bNoFlushOnDelete) == 0)
    {
        // An exception leaving a destructor would end the program. A CException is thrown as a
        // pointer and has to be released with Delete.
        try
        {
            Close();
        }
        catch (CException* e)
        {
            e->Delete();
        }
        catch (...)
        {
        }
    }
    // When Close throws in Flush, m_pFile is still set; this detaches it.
    Abort();
}

// Asking the file for its position can fail as well. That second error is dropped so that the
// caller still gets the original cause, only without a computed offset.
void CArchive::Throw(int cause) const
{
    auto* e = new CArchiveException(cause, m_strFileName);
    try
    {
        e->m_lOffset = static_cast<LONGLONG>(GetPosition());
    }
    catch (CException* inner)
    {
        inner->Delete();
    }
    throw e;
}

// The file's own position is ahead of the reader and behind the writer. Loading with the file at
// 4096, 4096 bytes buffered and 10 consumed gives 4096 - 4086 = 10; storing with the file at 4096
// and 20 bytes pending gives 4116.
ULONGLONG CArchive::GetPosition() const
{
    if (m_pFile == nullptr)
        return 0;
    const ULONGLONG filePos = m_pFile->GetPosition();
    if (IsStoring())
        return filePos + m_nBufCur;
    return filePos - (m_nBufMax - m_nBufCur);
}

ULONGLONG CArchive::GetBytesLeft() const
{
    if (m_pFile == nullptr || IsStoring())
        return 0;
    const ULONGLONG filePos = m_pFile->GetPosition();
    const ULONGLONG length = m_pFile->GetLength();
    // The comparison keeps the unsigned subtraction from wrapping when the position is past the
    // end.
    const ULONGLONG inFile = length > filePos ? length - filePos : 0;
    return inFile + (m_nBufMax - m_nBufCur);
}

// Called before an index is handed out. The limit keeps indices clear of the dwBigClassTag bit,
// which marks a class in the 32-bit tag.
void CArchive::CheckMapCount() const
{
    if (m_nMapCount >= nMaxMapCount)
        Throw(CArchiveException::badIndex);
}

void CArchive::Flush()
{
    if (m_pFile == nullptr)
        return;
    if (IsLoading())
    {
        // Give read-ahead back to the file so its position follows the archive.
        if (m_nBufMax != m_nBufCur)
            m_pFile->Seek(-static_cast<LONGLONG>(m_nBufMax - m_nBufCur), 1 /* CFile::current */);
        // With the buffer empty, the next read starts from the position just restored.
        m_nBufCur = m_nBufMax = 0;
    }
    else
    {
        if (m_nBufCur != 0)
        {
            const size_t n = m_nBufCur;
            // Reset before the write, so that if Write throws, a later Flush from Close or the
            // destructor does not send the same bytes again.
            m_nBufCur = 0;
            m_pFile->Write(m_buf.data(), static_cast<UINT>(n));
        }
    }
}

void CArchive::Close()
{
    if (m_pFile == nullptr)
        return;
    // Must come before the pointer is cleared, because Flush does nothing without a file. If it
    // throws, the archive stays attached.
    Flush();
    m_pFile = nullptr;
}

void CArchive::Abort()
{
    m_pFile = nullptr;
}

CArchive& CArchive::WriteRaw(const void* p, UINT n)
{
    if (IsLoading())
        Throw(CArchiveException::readOnly);
    if (m_pFile == nullptr)
        Throw(CArchiveException::genericException);
    // With a 4096-byte buffer holding 4090 bytes, an 8-byte double does not fit: the 4090 bytes
    // are flushed and the double starts the buffer anew.
    if (m_buf.size() - m_nBufCur < n)
    {
        Flush();
        // The pending bytes have just been written, so a block at least as large as the buffer can
        // go straight to the file without breaking the order.
        if (n >= m_buf.size())
        {
            m_pFile->Write(p, n);
            return *this;
        }
    }
    std::memcpy(m_buf.data() + m_nBufCur, p, n);
    m_nBufCur += n;
    return *this;
}

void CArchive::Write(const void* lpBuf, UINT nMax)
{
    // Returns ahead of the checks in WriteRaw, so an empty write does not throw even on a loading
    // or closed archive.
    if (nMax == 0)
        return;
    WriteRaw(lpBuf, nMax);
}

void CArchive::FillBuffer(UINT nNeeded)
{
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
    if (m_pFile == nullptr)
        Throw(CArchiveException::genericException);
    // Move the unread rest to the front, then top up from the file.
    const size_t have = m_nBufMax - m_nBufCur;
    if (m_nBufCur != 0 && have != 0)
        std::memmove(m_buf.data(), m_buf.data() + m_nBufCur, have);
    m_nBufCur = 0;
    m_nBufMax = have;
    // A request larger than the buffer enlarges it for the rest of the archive's life; resize
    // keeps the unread bytes moved to the front.
    if (m_buf.size() < nNeeded)
        m_buf.resize(nNeeded);
    // Reads ahead to fill the whole buffer, not just nNeeded. The file may deliver less than
    // asked, so only a read of 0 bytes counts as the end.
    while (m_nBufMax < m_buf.size())
    {
        const UINT got = m_pFile->Read(m_buf.data() + m_nBufMax, static_cast<UINT>(m_buf.size() - m_nBufMax));
        if (got == 0)
            break;
        m_nBufMax += got;
    }
    // The bytes that did arrive stay in the buffer when this throws; Read depends on that to
    // return a short tail.
    if (m_nBufMax < nNeeded)
        Throw(CArchiveException::endOfFile);
}

void CArchive::EnsureRead(UINT nCount)
{
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
    if (m_nBufMax - m_nBufCur < nCount)
        FillBuffer(nCount);
}

CArchive& CArchive::ReadRaw(void* p, UINT n)
{
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
    // When too few bytes are left, FillBuffer throws before p is written, so the caller's variable
    // is not partly filled.
    if (m_nBufMax - m_nBufCur < n)
        FillBuffer(n);
    std::memcpy(p, m_buf.data() + m_nBufCur, n);
    m_nBufCur += n;
    return *this;
}

UINT CArchive::Read(void* lpBuf, UINT nMax)
{
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
    // A closed archive reads as if at its end here, whereas ReadRaw throws for it.
    if (nMax == 0 || m_pFile == nullptr)
        return 0;
    auto* out = static_cast<BYTE*>(lpBuf);
    UINT done = 0;
    // First what is buffered.
    size_t take = std::min<size_t>(m_nBufMax - m_nBufCur, nMax);
    std::memcpy(out, m_buf.data() + m_nBufCur, take);
    m_nBufCur += take;
    done += static_cast<UINT>(take);
    if (done == nMax)
        return done;
    // Large rests go straight from the file; small ones through the buffer.
    if (nMax - done >= m_buf.size())
    {
        // The buffer is drained by now, so the file position is exactly where the caller's data
        // continues. With a 4096-byte buffer and 100 bytes buffered, a request for 10000 takes
        // 9900 directly, while one for 300 gets its other 200 through FillBuffer.
        while (done < nMax)
        {
            const UINT got = m_pFile->Read(out + done, nMax - done);
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }
    // FillBuffer reports a shortfall as endOfFile, which for Read only means a smaller result;
    // other causes are passed on.
    try
    {
        FillBuffer(nMax - done);
    }
    catch (CArchiveException* e)
    {
        if (e->m_cause != CArchiveException::endOfFile)
            throw;
        e->Delete();
    }
    take = std::min<size_t>(m_nBufMax - m_nBufCur, nMax - done);
    std::memcpy(out + done, m_buf.data() + m_nBufCur, take);
    m_nBufCur += take;
    done += static_cast<UINT>(take);
    return done;
}

BOOL CArchive::ReadString(CString& rString)
{
    rString.Empty();
    std::string& s = rString.str();
    char ch;
    // Only an archive with no byte left gives FALSE. An empty line gives TRUE with an empty
    // string, and so does a last line without a terminator give TRUE with its text.
    if (Read(&ch, 1) != 1)
        return FALSE;
    for (;;)
    {
        if (ch == '\n')
            break;
        if (ch == '\r')
        {
            // The byte after '\r' has to be read to tell "\r\n" from a lone '\r'. It can be given
            // back by moving the cursor because a one-byte Read goes through the buffer, which has
            // at least kMinBuffer bytes.
            char next;
            if (Read(&next, 1) == 1 && next != '\n')
                --m_nBufCur; // a lone '\r' ends the line; keep what follows it
            break;
        }
        s += ch;
        if (Read(&ch, 1) != 1)
            break;
    }
    return TRUE;
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax)
{
    // The buffer holds nMax characters and the terminating zero.
    UINT nRead = 0;
    char ch;
    if (Read(&ch, 1) != 1)
        return nullptr;
    for (;;)
    {
        if (ch == '\n')
            break;
        if (ch == '\r')
        {
            char next;
            if (Read(&next, 1) == 1 && next != '\n')
                --m_nBufCur;
            break;
        }
        // Tested after the line-end checks, so a line of exactly nMax characters still has its
        // terminator consumed. With nMax 3, "abc\n" is one call, while "abcd\n" gives "abc" and
        // then "d".
        if (nRead >= nMax)
        {
            --m_nBufCur; // leave it for the next call
            break;
        }
        lpsz[nRead++] = ch;
        if (Read(&ch, 1) != 1)
            break;
    }
    lpsz[nRead] = '\0';
    return lpsz;
}

void CArchive::WriteString(LPCTSTR lpsz)
{
    if (lpsz)
        Write(lpsz, static_cast<UINT>(std::strlen(lpsz)));
}

void CArchive::WriteCount(DWORD_PTR dwCount)
{
    // The comparison is strict because 0xFFFF is the escape value: 65534 takes one WORD, while
    // 65535 is written as 0xFFFF followed by a DWORD, 6 bytes in all.
    if (dwCount < 0xFFFF)
    {
        *this << static_cast<WORD>(dwCount);
        return;
    }
    *this << static_cast<WORD>(0xFFFF);
    if (dwCount < 0xFFFFFFFFu)
    {
        *this << static_cast<DWORD>(dwCount);
        return;
    }
    *this << static_cast<DWORD>(0xFFFFFFFFu);
    *this << static_cast<ULONGLONG>(dwCount);
}

DWORD_PTR CArchive::ReadCount()
{
    WORD w;
    *this >> w;
    // Mirrors WriteCount: each all-ones value means that the next wider field holds the count.
    if (w != 0xFFFF)
        return w;
    DWORD dw;
    *this >> dw;
    if (dw != 0xFFFFFFFFu)
        return dw;
    ULONGLONG q;
    *this >> q;
    return static_cast<DWORD_PTR>(q);
}

void AfxWriteStringLength(CArchive& ar, ULONGLONG nLength, BOOL bUnicode)
{
    // This marker announces 16-bit characters; the ordinary length prefix still follows it.
    if (bUnicode)
        ar << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
    // A length of 254 takes one byte; 255 is the escape value, so it becomes 0xFF and the WORD
    // 0x00FF.
    if (nLength < 0xFF)
    {
        ar << static_cast<BYTE>(nLength);
        return;
    }
    ar << static_cast<BYTE>(0xFF);
    // The bound is 0xFFFE and not 0xFFFF because the reader takes the WORD 0xFFFE for the UTF-16
    // marker. A length of 65534 therefore goes into the DWORD form, 7 bytes in all.
    if (nLength < 0xFFFE)
    {
        ar << static_cast<WORD>(nLength);
        return;
    }
    ar << static_cast<WORD>(0xFFFF);
    if (nLength < 0xFFFFFFFFu)
    {
        ar << static_cast<DWORD>(nLength);
        return;
    }
    ar << static_cast<DWORD>(0xFFFFFFFFu) << nLength;
}

ULONGLONG AfxReadStringLength(CArchive& ar, int& nCharSize)
{
    nCharSize = 1;
    BYTE b;
    ar >> b;
    if (b < 0xFF)
        return b;
    WORD w;
    ar >> w;
    if (w == 0xFFFE)
    {
        // Marker of the UTF-16 form; the length prefix follows again.
        nCharSize = 2;
        ar >> b;
        if (b < 0xFF)
            return b;
        ar >> w;
    }
    // Reached by both forms: w is either the first WORD or the one read after the marker.
    if (w < 0xFFFF)
        return w;
    DWORD dw;
    ar >> dw;
    if (dw < 0xFFFFFFFFu)
        return dw;
    ULONGLONG q;
    ar >> q;
    return q;
}

void CArchive::WriteCString(const CString& s)
{
    const size_t n = s.str().size();
    AfxWriteStringLength(*this, n, FALSE);
    const char* p = s.str().data();
    // Write takes a UINT count, so a long string goes out in pieces. An empty string consists of
    // its prefix alone.
    for (size_t done = 0; done < n;)
    {
        const size_t chunk = std::min(n - done, kStringChunk);
        Write(p + done, static_cast<UINT>(chunk));
        done += chunk;
    }
}

void CArchive::ReadCString(CString& s)
{
    int nCharSize = 1;
    const ULONGLONG nLength = AfxReadStringLength(*this, nCharSize);
    if (nLength > static_cast<ULONGLONG>(INT_MAX))
        Throw(CArchiveException::genericException); // longer than a CString can hold
    // The prefix counts characters, not bytes. After the limit above, doubling it cannot overflow
    // 64 bits.
    const ULONGLONG nBytes = nLength * static_cast<ULONGLONG>(nCharSize);
    std::string bytes;
    while (bytes.size() < nBytes)
    {
        const size_t chunk = static_cast<size_t>(std::min<ULONGLONG>(nBytes - bytes.size(), kStringChunk));
        const size_t old = bytes.size();
        bytes.resize(old + chunk);
        // Read returns short without throwing, so a truncated body is turned into endOfFile here.
        // The target s is assigned only after the whole body has arrived.
        if (Read(bytes.data() + old, static_cast<UINT>(chunk)) != chunk)
            Throw(CArchiveException::endOfFile);
    }
    if (nCharSize == 1)
    {
        s = std::move(bytes);
        return;
    }
    // Each character is put together low byte first: the bytes 0x41 0x00 give 0x0041, "A".
    std::u16string wide(static_cast<size_t>(nLength), u'\0');
    for (size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<BYTE>(bytes[2 * i]) | (static_cast<BYTE>(bytes[2 * i + 1]) << 8));
    s = Utf16ToCp1252(wide);
}

CArchive& CArchive::operator<<(const char* psz)
{
    WriteCString(CString(psz));
    return *this;
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef)
{
    ASSERT(pClassRef != nullptr);
    if (IsLoading())
        Throw(CArchiveException::readOnly);
    // The versionable flag is masked off before the comparison. A class that cannot be serialized
    // is refused before any byte of it is written.
    if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) == AFX_NOT_SERIALIZABLE_SCHEMA)
        AfxThrowNotSupportedException();

    const auto it = m_storeMap.find(pClassRef);
    if (it != m_storeMap.end())
    {
        const DWORD nClassIndex = it->second;
        // Index 5 is written as 0x8005. Index 0x7FFF must take the long form, since with the class
        // bit it would read as wNewClassTag; index 0x8000 becomes 0x7FFF followed by 0x80008000.
        if (nClassIndex < wBigObjectTag)
            *this << static_cast<WORD>(wClassTag | nClassIndex);
        else
            *this << wBigObjectTag << static_cast<DWORD>(dwBigClassTag | nClassIndex);
        return;
    }
    *this << wNewClassTag;
    pClassRef->Store(*this);
    CheckMapCount();
    // The index is taken after the class record and before the object's own, an order that
    // ReadClass and ReadObject repeat.
    m_storeMap[pClassRef] = m_nMapCount++;
}

void CArchive::WriteObject(const CObject* pOb)
{
    if (IsLoading())
        Throw(CArchiveException::readOnly);
    if (pOb == nullptr)
    {
        *this << wNullTag;
        return;
    }
    // Objects are recognised by address, so a stored object must stay alive while the archive is
    // in use; another one created at the same address would be written as a back reference to it.
    const auto it = m_storeMap.find(pOb);
    if (it != m_storeMap.end())
    {
        const DWORD nObIndex = it->second;
        if (nObIndex < wBigObjectTag)
            *this << static_cast<WORD>(nObIndex);
        else
            *this << wBigObjectTag << nObIndex;
        return;
    }
    WriteClass(pOb->GetRuntimeClass());
    // The object gets its index before its contents are written, so a cycle back to it ends in a
    // reference instead of endless recursion. In a fresh archive the first object's class is 1 and
    // the object 2; a second object of that class is 3.
    CheckMapCount();
    m_storeMap[pOb] = m_nMapCount++;
    const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag)
{
    if (IsStoring())
        Throw(CArchiveException::writeOnly);
    if (pClassRefRequested != nullptr &&
        (pClassRefRequested->m_wSchema & ~VERSIONABLE_SCHEMA) == AFX_NOT_SERIALIZABLE_SCHEMA)
        AfxThrowNotSupportedException();

    WORD wTag;
    *this >> wTag;
    // Short tags are widened to the layout of the long ones, with the class bit on top: 0x8005
    // becomes 0x80000005, and 0x0003 stays 3.
    DWORD obTag;
    if (wTag == wBigObjectTag)
        *this >> obTag;
    else
        obTag = (static_cast<DWORD>(wTag & wClassTag) << 16) | (wTag & ~wClassTag);

    // A caller that passes no pObTag accepts nothing but a class, so an object tag is an error for
    // it.
    if ((obTag & dwBigClassTag) == 0)
    {
        // An object reference (or null), not a class.
        if (pObTag == nullptr)
            Throw(CArchiveException::badIndex);
        *pObTag = obTag;
        return nullptr;
    }

    CRuntimeClass* pClassRef;
    UINT nSchema;
    // The test uses wTag because obTag is ambiguous: a widened 0xFFFF and a long reference to
    // class 0x7FFF both give 0x80007FFF.
    if (wTag == wNewClassTag)
    {
        pClassRef = CRuntimeClass::Load(*this, &nSchema);
        if (pClassRef == nullptr)
            Throw(CArchiveException::badClass);
        if ((pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA) != nSchema)
        {
            if ((pClassRef->m_wSchema & VERSIONABLE_SCHEMA) == 0)
                Throw(CArchiveException::badSchema);
            // Later references to the class carry only its index, so the schema found in the file
            // is kept for them.
            m_schemaMap[pClassRef] = nSchema;
        }
        CheckMapCount();
        m_loadArray.push_back({true, pClassRef});
        ++m_nMapCount;
    }
    else
    {
        const DWORD nClassIndex = obTag & ~dwBigClassTag;
        // Classes and objects share the array, and its pointers are untyped; the isClass test is
        // what makes the cast below valid.
        if (nClassIndex == 0 || nClassIndex >= m_loadArray.size() || !m_loadArray[nClassIndex].isClass)
            Throw(CArchiveException::badIndex);
        pClassRef = static_cast<CRuntimeClass*>(m_loadArray[nClassIndex].p);
        const auto it = m_schemaMap.find(pClassRef);
        nSchema = it != m_schemaMap.end() ? it->second : (pClassRef->m_wSchema & ~VERSIONABLE_SCHEMA);
    }

    if (pClassRefRequested != nullptr && !pClassRef->IsDerivedFrom(pClassRefRequested))
        Throw(CArchiveException::badClass);

    // ReadObject passes pSchema so that m_nObjectSchema, which still belongs to the enclosing
    // object, is not overwritten here.
    if (pSchema != nullptr)
        *pSchema = nSchema;
    else
        m_nObjectSchema = nSchema;
    if (pObTag != nullptr)
        *pObTag = obTag;
    return pClassRef;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested)
{
    UINT nSchema = 0;
    DWORD obTag = 0;
    CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

    if (pClassRef == nullptr)
    {
        // Null or a back reference to an object read before.
        if (obTag >= m_loadArray.size() || m_loadArray[obTag].isClass)
            Throw(CArchiveException::badIndex);
        auto* pOb = static_cast<CObject*>(m_loadArray[obTag].p);
        // Tag 0 finds the null entry, which is returned without a class check.
        if (pOb != nullptr && pClassRefRequested != nullptr && !pOb->IsKindOf(pClassRefRequested))
            Throw(CArchiveException::badClass);
        return pOb;
    }

    // Checked before the object is created, so a refused one takes no index.
    if (m_nObjectDepth >= nMaxObjectDepth)
        Throw(CArchiveException::badIndex);
    std::unique_ptr<CObject> pOb(pClassRef->CreateObject());
    if (!pOb)
        AfxThrowMemoryException();
    CheckMapCount();
    // Mapped before loading, so that the object's members may refer back to it.
    const size_t slot = m_loadArray.size();
    m_loadArray.push_back({false, pOb.get()});
    ++m_nMapCount;

    // Objects read inside Serialize set their own schema, so the outer value is put back on both
    // the normal and the failing path.
    const UINT nSchemaSave = m_nObjectSchema;
    m_nObjectSchema = nSchema;
    ++m_nObjectDepth;
    try
    {
        pOb->Serialize(*this);
    }
    catch (...)
    {
        m_loadArray[slot].p = nullptr; // the object is discarded below
        m_nObjectSchema = nSchemaSave;
        --m_nObjectDepth;
        throw;
    }
    m_nObjectSchema = nSchemaSave;
    --m_nObjectDepth;
    // Ownership passes to the caller, but the array keeps the plain pointer, so the object must
    // outlive any further read that may refer back to it.
    return pOb.release();
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef)
{
    if (IsStoring())
        WriteClass(pClassRef);
    else
        ReadClass(pClassRef, &m_nObjectSchema);
}

UINT CArchive::GetObjectSchema()
{
    const UINT nResult = m_nObjectSchema;
    m_nObjectSchema = static_cast<UINT>(-1);
    return nResult;
}

// Loading has to make this call at the same point of the stream as storing did, or the later
// indices shift.
void CArchive::MapObject(const CObject* pOb)
{
    CheckMapCount();
    if (IsStoring())
    {
        if (pOb != nullptr && m_storeMap.find(pOb) == m_storeMap.end())
            m_storeMap[pOb] = m_nMapCount++;
    }
    else
    {
        m_loadArray.push_back({false, const_cast<CObject*>(pOb)});
        ++m_nMapCount;
    }
}

CArchive& operator<<(CArchive& ar, const CString& s)
{
    ar.WriteCString(s);
    return ar;
}

CArchive& operator>>(CArchive& ar, CString& s)
{
    ar.ReadCString(s);
    return ar;
}

CArchive& operator<<(CArchive& ar, const CObject* pOb)
{
    ar.WriteObject(pOb);
    return ar;
}

CArchive& operator>>(CArchive& ar, CObject*& pOb)
{
    // No class is requested, so the caller has to check what kind of object arrived.
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& operator>>(CArchive& ar, const CObject*& pOb)
{
    pOb = ar.ReadObject(nullptr);
    return ar;
}

CArchive& CArchive::operator<<(long l)
{
    // Matters where long has 64 bits: 3000000000 does not fit the signed 4-byte field, and nothing
    // is written for it.
    if (l < INT32_MIN || l > INT32_MAX)
        AfxThrowInvalidArgException();
    const std::int32_t v = static_cast<std::int32_t>(l);
    return WriteRaw(&v, 4);
}

CArchive& CArchive::operator<<(unsigned long l)
{
    // The unsigned field reaches 4294967295, so 3000000000 is accepted here.
    if (l > UINT32_MAX)
        AfxThrowInvalidArgException();
    const std::uint32_t v = static_cast<std::uint32_t>(l);
    return WriteRaw(&v, 4);
}
