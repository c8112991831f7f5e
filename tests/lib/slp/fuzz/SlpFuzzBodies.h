// The bodies of the fuzz targets of the SLP library's readers, shared with
// the corpus replay of the ordinary test build: the result message a solver
// process sends the workstation (read from the network), the RVQ file and
// the solver's options file.
#pragma once

#include "lib/slp/QLAVParallelSolveData.h"
#include "lib/slp/QLAV_Control.h"
#include "lib/slp/RvqFile.h"
#include "tests/support/FuzzInputFile.h"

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

// An options file read over the options a run sets: either it is refused,
// naming the file and a line, and every option stays as it was, or it is
// taken whole.
inline void FuzzOptionsFile(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "QLAV_Options_STD.dat");
    IQLAV_Control control;
    control.SetOption("LINEARINITSOLVE", "1");
    control.SetOption("OPTDIRECTION", "MAXIMIZE");
    if (control.ReadOptionsFile(path, true) == 0)
        return;
    std::string error, value;
    control.GetErrorMessage(1, error);
    if (error.rfind(path + "(", 0) != 0)
        std::abort(); // the refusal does not name the file and its line
    if (control.GetOption("LINEARINITSOLVE", value) != 0 || value != "1" ||
        control.GetOption("OPTDIRECTION", value) != 0 || value != "MAXIMIZE")
        std::abort(); // a refused file changed an option
}
