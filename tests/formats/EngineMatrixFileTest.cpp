#include "formats/EngineMatrixFile.h"

#include "formats/FixedFields.h"
#include "formats/MpsFileIo.h"
#include "platform/os/HeldWorkFiles.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{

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

// A matrix written where the run holds its work files is held with the bytes
// of the whole-file form, from one chunk (a small run's) or, past the held
// files' limit, written to the folder; a second matrix takes the first one's
// place. The same bytes as the road that copied every chunk.
TEST(EngineMatrixFile, AHeldMatrixHoldsTheBytesOfTheWholeFile)
{
    const auto matrix = [](int columns, double scale)
    {
        formats::EngineMatrix m;
        m.stamp1 = "HELD";
        m.stamp2 = "2027-01-03 20:00:00";
        m.rows.push_back({"OBJFN", 'N', 0, false, 0});
        for (int i = 1; i <= 40; ++i)
            m.rows.push_back({"R" + std::to_string(i), 'L', i % 3 == 0 ? 1.5 : 0.0, false, 0});
        for (int j = 0; j < columns; ++j)
        {
            formats::EngineMatrixColumn c;
            c.name = "C" + std::to_string(j);
            for (int k = 0; k < 6; ++k)
                c.entries.emplace_back((j + k * 7) % 41, scale * (k + 1) + 0.001 * j);
            m.columns.push_back(std::move(c));
        }
        return m;
    };
    testsupport::TempFolder dir("engine-matrix-held");
    const std::string path = dir.File("MPSPROB.MPS");
    heldfiles::CHeldWorkFiles held(dir.str(), {"MPSPROB.MPS"});
    ASSERT_TRUE(held.Active());
    struct Case
    {
        int columns;
        double scale;
        bool inMemory;
    };
    for (const Case c : {Case{3, 1.0, true}, Case{600, 2.0, true}, Case{400, -0.5, true}, Case{6000, 3.0, false}})
    {
        const formats::EngineMatrix m = matrix(c.columns, c.scale);
        const std::string whole = formats::FormatEngineMatrix(m);
        CString error;
        ASSERT_TRUE(formats::WriteEngineMatrix(CString(path.c_str()), m, error)) << error.str();
        const auto bytes = heldfiles::Read(path);
        ASSERT_EQ(bytes != nullptr, c.inMemory) << c.columns << " columns, " << whole.size() << " bytes";
        if (bytes)
        {
            EXPECT_TRUE(*bytes == whole) << c.columns << " columns";
        }
        else
        {
            std::string read;
            ASSERT_TRUE(formats::ReadWholeFile(CString(path.c_str()), read, error)) << error.str();
            EXPECT_TRUE(read == whole) << c.columns << " columns, sizes " << read.size() << " and " << whole.size();
        }
    }
}

// The matrix values keep the general form with nine significant digits
// ("%.9g", right-aligned in 12) whatever path formats them: short decimals,
// single-precision table values widened to double, values next to powers of
// ten and of every magnitude, arbitrary bit patterns.
TEST(EngineMatrixFile, ValuesAreWrittenWithNineSignificantDigits)
{
    auto expected = [](double v)
    {
        char buf[64];
        std::string s = "0";
        if (v != 0)
            s.assign(buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 9).ptr);
        return s.size() < 12 ? std::string(12 - s.size(), ' ') + s : s;
    };
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1,
                                  -1,
                                  0.6,
                                  -0.6,
                                  0.3,
                                  1.25,
                                  10,
                                  1e9,
                                  -1e9,
                                  999999999,
                                  999999999.5,
                                  123456789,
                                  12345678.9,
                                  1e-4,
                                  0.0001234,
                                  1e-5,
                                  9.99999999e-5,
                                  1e30,
                                  -1e30,
                                  1e-30,
                                  0.1 + 0.2,
                                  1.0 / 3,
                                  2.5e8,
                                  100000000.5,
                                  std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::denorm_min(),
                                  std::numeric_limits<double>::infinity()};
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 40000; ++i)
    {
        const int k = static_cast<int>(random() % 13);
        const double decimal = static_cast<double>(random() % 20000000000ULL) / std::pow(10.0, k);
        values.push_back(decimal);
        values.push_back(-decimal);
        values.push_back(static_cast<double>(static_cast<float>(decimal)));
        values.push_back(std::nextafter(decimal, 0.0));
        values.push_back(std::pow(10.0, static_cast<int>(random() % 30) - 10) * (random() % 2 ? 1 : -1));
        double bits = 0;
        const std::uint64_t pattern = random();
        std::memcpy(&bits, &pattern, sizeof bits);
        if (std::isfinite(bits))
            values.push_back(bits);
    }
    for (double v : values)
        ASSERT_EQ(formats::FormatEngineMatrixValue(v), expected(v)) << v;
}

} // namespace

// Integer and binary columns stand between MARKER records, an integer column
// without an upper bound says so (PL), a binary one is BV, a semi-continuous
// one carries its upper bound as SC, and the sets follow the bounds; the
// system's own reader still takes the file (markers and sets skipped).
TEST(EngineMatrixFile, IntegerColumnsAndSetsTakeTheirRecords)
{
    formats::EngineMatrix m;
    m.rows.push_back({"OBJFN", 'N', 0, false, 0});
    m.rows.push_back({"LCAP", 'L', 4, false, 0});
    auto column = [&](const char* name, char kind, double lower, double upper)
    {
        formats::EngineMatrixColumn c;
        c.name = name;
        c.kind = kind;
        c.lower = lower;
        c.upper = upper;
        c.entries = {{0, 1.0}, {1, 1.0}};
        m.columns.push_back(c);
    };
    column("X", 'C', 0, 1e30);
    column("N", 'I', 0, 1e30);
    column("Y", 'B', 0, 1);
    column("Z", 'S', 2, 8);
    m.sos.push_back({"SOS1", 1, 0, {{0, 1.0}, {3, 2.0}}});
    const std::string text = formats::FormatEngineMatrix(m);
    const std::string columns = text.substr(text.find("COLUMNS\n"), text.find("RHS\n") - text.find("COLUMNS\n"));
    EXPECT_EQ(columns, "COLUMNS\n"
                       "    X         OBJFN                1\n"
                       "    X         LCAP                 1\n"
                       "    MARKER    'MARKER'                 'INTORG'\n"
                       "    N         OBJFN                1\n"
                       "    N         LCAP                 1\n"
                       "    Y         OBJFN                1\n"
                       "    Y         LCAP                 1\n"
                       "    MARKER    'MARKER'                 'INTEND'\n"
                       "    Z         OBJFN                1\n"
                       "    Z         LCAP                 1\n");
    EXPECT_EQ(text.substr(text.find("BOUNDS\n")), "BOUNDS\n"
                                                  " PL BND1      N        \n"
                                                  " BV BND1      Y        \n"
                                                  " LO BND1      Z                    2\n"
                                                  " SC BND1      Z                    8\n"
                                                  "SOS\n"
                                                  " S1 SOS       SOS1      0\n"
                                                  "    SOS1      X                    1\n"
                                                  "    SOS1      Z                    2\n"
                                                  "ENDATA\n");
    testsupport::TempFolder dir("engine-matrix");
    CString error;
    ASSERT_TRUE(formats::WriteEngineMatrix(CString(dir.File("MPSPROB.MPS").c_str()), m, error)) << error.str();
    CMpsFile read;
    ASSERT_TRUE(ReadMpsFile(CString(dir.File("MPSPROB.MPS").c_str()), read, error)) << error.str();
    EXPECT_EQ(read.m_Cols.GetSize(), 4);
    EXPECT_EQ(read.m_Bounds.GetSize(), 4);
}
