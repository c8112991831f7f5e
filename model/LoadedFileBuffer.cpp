/*
 * Reads a file whole into one block, from the run's held files if it is there and otherwise from
 * disk. Members are set only after the read has succeeded, so a failed load keeps the earlier
 * block and path.
 */
#include "model/LoadedFileBuffer.h"

#include "platform/os/HeldWorkFiles.h"
#include "platform/os/Path.h"

#include <climits>
#include <fstream>
#include <sstream>
#include <stdexcept>

BOOL LoadedFileBuffer::LoadFromFile(const CString& strPath)
{
    // A work file the run holds in memory is loaded from there.
    if (const std::shared_ptr<const std::string> held = heldfiles::Read(PathToUtf8(strPath)))
    {
        std::istringstream in(*held);
        if (!LoadFromStream(in))
            return FALSE;
        m_strPath = strPath;
        return TRUE;
    }
    std::ifstream in(PathToUtf8(strPath), std::ios::binary);
    if (!in)
        return FALSE;
    if (!LoadFromStream(in))
        return FALSE;
    m_strPath = strPath;
    return TRUE;
}

BOOL LoadedFileBuffer::LoadFromStream(std::istream& stream)
{
    // A fail state left by earlier reading would make the seek fail.
    stream.clear();
    stream.seekg(0, std::ios::end);
    std::streamoff size = stream.tellg();
    if (size < 0 || size > INT_MAX)
        return FALSE;
    stream.seekg(0, std::ios::beg);
    // The extra byte is zeroed and not counted in the size, so the block ends in a null character.
    auto data = std::make_unique<char[]>(static_cast<size_t>(size) + 1);
    if (size > 0 && !stream.read(data.get(), size))
        return FALSE;
    m_pData = std::move(data);
    m_nSize = static_cast<int>(size);
    m_bLoaded = true;
    return TRUE;
}

std::pair<const char*, int> LoadedFileBuffer::GetContents() const
{
    if (!m_pData)
        throw std::runtime_error("File was not initialized!");
    return {m_pData.get(), m_nSize};
}

void LoadedFileBuffer::FreeFileBuffer()
{
    m_pData.reset();
    m_nSize = 0;
    m_bLoaded = false;
}
