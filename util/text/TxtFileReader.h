// Reading a listing whole from disk while a run may still be writing it.
//
// The file's identity, size and modification time are taken before and
// after the read; when they differ the read starts again, at most three
// times, after which the file is refused: a listing is never shown half
// written. The stamp of a good read lets the document see later changes.
#pragma once

#include "platform/afx/String.h"

#include <cstdint>
#include <string>

struct CTxtFileStamp
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::int64_t modifiedNs = 0;

    bool IsSet() const { return size >= 0; }
    bool operator==(const CTxtFileStamp&) const = default;
};

enum class TxtReadStatus
{
    Read,          // the bytes are the whole file as it stood
    Unreadable,    // missing, a folder, no permission or a read error
    KeepsChanging, // the file changed during every try
};

// The stamp of the file now (unset when it cannot be examined).
CTxtFileStamp GetTxtFileStamp(const CString& path);

// Reads the file whole. On failure bytes are left empty and strError names
// the file and the cause.
TxtReadStatus ReadTxtFile(const CString& path, std::string& bytes, CTxtFileStamp& stamp, CString& strError);
