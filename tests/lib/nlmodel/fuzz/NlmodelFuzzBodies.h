// The bodies of the fuzz targets of the nonlinear store's files, shared with
// the corpus replay of the ordinary test build: a QVT problem (a case's
// problem, the multistart's best point), a case collection (".qvz") and a
// parameter list (the external models' values for the solver processes).
#pragma once

#include "lib/nlmodel/NLParameterList.h"
#include "lib/nlmodel/QVTCaseCollection.h"
#include "lib/nlmodel/QVTMgr.h"
#include "lib/nlmodel/QVT_Exception.h"
#include "lib/nlmodel/QvtBinary.h"
#include "tests/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// The checksum that closes both binary files is put right, so that the
// sections themselves are what the fuzzer works on.
inline std::vector<uint8_t> WithQvtChecksum(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> bytes(data, data + size);
    if (bytes.size() >= 8)
    {
        const std::uint32_t crc =
            qvtbinary::Crc32(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size() - 4));
        for (int k = 0; k < 4; ++k)
            bytes[bytes.size() - 4 + static_cast<size_t>(k)] = static_cast<uint8_t>(crc >> (8 * k));
    }
    return bytes;
}

// A problem that reads saves into a file that reads back as the same bytes.
inline void FuzzQvtProblem(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes = WithQvtChecksum(data, size);
    const std::string path = testsupport::FuzzInputFile(bytes.data(), bytes.size(), "MS_Best.qvt");
    IQVTMgr problem;
    try
    {
        problem.RestoreProblem(path);
    }
    catch (const QVT_Exception&)
    {
        return;
    }
    std::string error;
    const std::string again = (testsupport::FuzzFolder() / "again.qvt").string();
    if (!problem.SaveProblem(again, error))
        return;
    IQVTMgr second;
    try
    {
        second.RestoreProblem(again);
    }
    catch (const QVT_Exception&)
    {
        std::abort(); // what was saved does not read back
    }
}

inline void FuzzQvzCases(const uint8_t* data, size_t size)
{
    const std::string path = testsupport::FuzzInputFile(data, size, "cases.qvz");
    IQVTMgr problem;
    CQVTCaseCollection cases(problem, [](const std::string&, const std::string&) { return 0; });
    std::string error;
    (void)cases.RestoreXLMFile(path, error);
}

inline void FuzzParameterList(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes = WithQvtChecksum(data, size);
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    NLParameterList list;
    try
    {
        list.ReadFromStream(in, "UpdExtModelParams.bin");
    }
    catch (const QVT_Exception&)
    {
        return;
    }
    std::istringstream again(list.Serialize());
    NLParameterList second;
    try
    {
        second.ReadFromStream(again, "again.bin");
    }
    catch (const QVT_Exception&)
    {
        std::abort(); // what was written does not read back
    }
}
