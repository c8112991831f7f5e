// The body of the CArchive fuzz target, shared with the corpus replay of the
// ordinary test build: the bytes are read as an archive the way the program's
// serialisers read one (counts, texts, numbers, collections and objects of
// the framework's serialisable classes). A damaged archive may only end in
// the archive's own exceptions.
#pragma once

#include "platform/afx/Archive.h"
#include "platform/afx/ByteArray.h"
#include "platform/afx/DWordArray.h"
#include "platform/afx/Exception.h"
#include "platform/afx/MapStringToString.h"
#include "platform/afx/MemFile.h"
#include "platform/afx/StringArray.h"

#include <cstddef>
#include <cstdint>
#include <vector>

inline void FuzzArchiveBytes(const uint8_t* data, size_t size)
{
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try
    {
        CString text;
        ar.ReadCString(text);
        WORD w = 0;
        DWORD d = 0;
        double x = 0;
        ar >> w >> d >> x;
        (void)ar.ReadCount();
        CStringArray strings;
        strings.Serialize(ar);
        CDWordArray words;
        words.Serialize(ar);
        CByteArray raw;
        raw.Serialize(ar);
        CMapStringToString map;
        map.Serialize(ar);
        if (CObject* object = ar.ReadObject(nullptr))
            delete object; // the archive hands over what it read
        while (ar.ReadString(text))
        {
        }
    }
    catch (CException* e)
    {
        auto guard = CExceptionPtr(e);
    }
}
