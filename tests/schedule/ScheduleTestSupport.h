// Reading and storing scheduling records in memory for the tests.
#pragma once

#include "platform/afx/Archive.h"
#include "platform/afx/Exception.h"
#include "platform/afx/MemFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace scheduletest
{
using Bytes = std::vector<unsigned char>;

inline Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the object's record from the bytes; returns the bytes left unread.
inline ULONGLONG Load(CObject& object, const Bytes& bytes, const char* pszName = "record.bin")
{
    Bytes copy = bytes;
    CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
    file.SetFilePath(pszName);
    CArchive ar(&file, CArchive::load);
    object.Serialize(ar);
    const ULONGLONG left = ar.GetBytesLeft();
    ar.Close();
    return left;
}

inline Bytes Store(CObject& object)
{
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// The archive error of reading the bytes into the object; cause none when
// the read succeeded.
struct LoadError
{
    int cause = CArchiveException::none;
    LONGLONG offset = -1;
    CString file;
};

inline LoadError LoadFailure(CObject& object, const Bytes& bytes, const char* pszName = "record.bin")
{
    LoadError error;
    try
    {
        Load(object, bytes, pszName);
    }
    catch (CArchiveException* e)
    {
        error.cause = e->m_cause;
        error.offset = e->m_lOffset;
        error.file = e->m_strFileName;
        e->Delete();
    }
    return error;
}
} // namespace scheduletest
