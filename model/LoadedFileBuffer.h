// A file of the engine held whole in memory.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <cstddef>
#include <istream>
#include <memory>
#include <utility>

struct LoadedFileBuffer
{
    LoadedFileBuffer() = default;
    LoadedFileBuffer(const LoadedFileBuffer&) = delete;
    LoadedFileBuffer& operator=(const LoadedFileBuffer&) = delete;

    // Reads the whole file; FALSE when it cannot be opened or read.
    BOOL LoadFromFile(const CString& strPath);
    // Reads the stream whole from its start; FALSE when it cannot be read.
    BOOL LoadFromStream(std::istream& stream);
    // The block and its size; throws std::runtime_error("File was not
    // initialized!") when no block is held.
    std::pair<const char*, int> GetContents() const;
    void FreeFileBuffer();
    bool IsTableMapCacheLoaded() const { return m_bLoaded; }

    bool m_bLoaded = false;
    int m_nSize = 0;
    std::unique_ptr<char[]> m_pData;
    CString m_strPath;
};
