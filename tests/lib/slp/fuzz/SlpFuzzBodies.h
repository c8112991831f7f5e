// The bodies of the fuzz targets of the SLP library's readers, shared with
// the corpus replay of the ordinary test build: the result message a solver
// process sends the workstation (read from the network) and the RVQ file.
#pragma once

#include "lib/slp/QLAVParallelSolveData.h"
#include "lib/slp/RvqFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// A message that unpacks packs again into one that unpacks to the same bytes.
inline void FuzzParallelSolveData(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CQLAVParallelSolveData first;
    std::string error;
    if (!first.Unpack(bytes, error))
        return;
    const std::string packed = first.Pack();
    CQLAVParallelSolveData second;
    if (!second.Unpack(packed, error) || second.Pack() != packed)
        std::abort(); // what was packed does not read back as itself
}

inline void FuzzRvqText(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CRvqData rvq;
    std::string error;
    if (ParseRvqFile(text, rvq, error))
        (void)FormatRvqFile(rvq);
}
