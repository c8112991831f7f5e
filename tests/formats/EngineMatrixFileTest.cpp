#include "formats/EngineMatrixFile.h"

#include "formats/FixedFields.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// A matrix of several megabytes: the file is formatted and written a chunk at
// a time, and must hold exactly the bytes of the whole-file form, with the
// marker byte, one coefficient a record and explicit zeros.
TEST(EngineMatrixFile, AMatrixWrittenInChunksHoldsTheBytesOfTheWholeFile)
{
    formats::EngineMatrix m;
    m.stamp1 = "GEN";
    m.stamp2 = "2026-01-02 03:04:05";
    m.rows.push_back({"OBJFN", 'N', 0, false, 0});
    for (int i = 1; i <= 3000; ++i)
        m.rows.push_back({"R" + std::to_string(i), i % 3 == 0 ? 'E' : 'L', i % 7 == 0 ? 2.5 : 0.0, i % 11 == 0, 4});
    for (int j = 0; j < 40000; ++j)
    {
        formats::EngineMatrixColumn c;
        c.name = "C" + std::to_string(j);
        if (j % 9 != 0)
            for (int k = 0; k < 3; ++k)
                c.entries.emplace_back((j * 7 + k * 13) % 3001, k == 1 ? 0.0 : -0.1 * (j % 17 + k));
        c.upper = j % 5 == 0 ? 10.0 : 1e30;
        c.lower = j % 13 == 0 ? -1e30 : 0.0;
        m.columns.push_back(std::move(c));
    }
    const std::string whole = formats::FormatEngineMatrix(m);
    ASSERT_GT(whole.size(), 3u << 20);
    EXPECT_EQ(static_cast<unsigned char>(whole[67]), 0xFF);
    EXPECT_NE(whole.find("    C1        R20                  0\n"), std::string::npos) << "an explicit zero";

    testsupport::TempFolder dir("engine-matrix");
    CString error;
    ASSERT_TRUE(formats::WriteEngineMatrix(CString(dir.File("MPSPROB.MPS").c_str()), m, error)) << error.str();
    std::string read;
    ASSERT_TRUE(formats::ReadWholeFile(CString(dir.File("MPSPROB.MPS").c_str()), read, error)) << error.str();
    EXPECT_TRUE(read == whole) << "sizes " << read.size() << " and " << whole.size();
}

}  // namespace
