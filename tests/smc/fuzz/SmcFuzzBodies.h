// The body of the fuzz target of the submodel calculator's file, shared with
// the corpus replay of the ordinary test build. A file that loads saves into
// one that loads again.
#pragma once

#include "smc/SmcFile.h"
#include "tests/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline void FuzzSmcFile(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "fuzz.smc");
    CSmcFile file;
    CString error;
    if (!file.Load(path.c_str(), error))
        return;
    const CString again = (testsupport::FuzzFolder() / "again.smc").string().c_str();
    if (!file.Save(again, error))
        return;
    CSmcFile second;
    if (!second.Load(again, error))
        std::abort(); // what was saved does not load
}
