// Reader of the compound-file container (the "structured storage" file that
// holds .xls workbooks and encrypted .xlsx packages): header, sector allocation
// table with its extension sectors, mini stream and directory. Read-only, from
// memory; every chain and size is checked, so a damaged file gives an error
// rather than a crash or a loop.
#pragma once

#include "platform/afx/String.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CCompoundFile
{
public:
    // TRUE when the bytes begin with the compound-file signature.
    static bool HasSignature(const unsigned char* data, size_t size);

    // Parses the header, the allocation tables and the directory. FALSE with a
    // message (without the file name) when the container is damaged.
    BOOL Open(const unsigned char* data, size_t size);
    const CString& GetErrorMessage() const { return m_strError; }

    // TRUE when the root storage has a stream of that name (ASCII names,
    // compared without regard to case).
    BOOL HasStream(const char* name) const;
    // Reads a stream of the root storage whole. FALSE (with a message) when it
    // is missing or its sector chain is damaged.
    BOOL ReadStream(const char* name, std::vector<unsigned char>& out);

    // Names of the root storage's streams and storages (UTF-8), for diagnosis.
    std::vector<std::string> GetRootEntryNames() const;

private:
    struct Entry
    {
        std::u16string name;
        uint8_t type = 0; // 1 storage, 2 stream, 5 root
        uint32_t left = 0xFFFFFFFF, right = 0xFFFFFFFF, child = 0xFFFFFFFF;
        uint32_t start = 0;
        uint64_t size = 0;
    };

    BOOL Fail(const char* message);
    bool ReadChain(uint32_t start, std::vector<uint32_t>& chain, const std::vector<uint32_t>& table,
                   size_t limit) const;
    bool ReadRegularStream(uint32_t start, uint64_t size, std::vector<unsigned char>& out) const;
    bool ReadMiniStream(uint32_t start, uint64_t size, std::vector<unsigned char>& out) const;
    int FindRootChild(const char* name) const;
    const unsigned char* Sector(uint32_t index) const;

    const unsigned char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_sectorSize = 512;
    size_t m_miniSectorSize = 64;
    uint32_t m_miniCutoff = 4096;
    size_t m_sectorCount = 0;
    std::vector<uint32_t> m_fat;
    std::vector<uint32_t> m_miniFat;
    std::vector<Entry> m_entries;
    std::vector<unsigned char> m_miniStream;
    std::vector<int> m_rootChildren;
    std::vector<unsigned char> m_padded;
    CString m_strError;
};
