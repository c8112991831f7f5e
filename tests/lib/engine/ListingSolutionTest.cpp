// The solution a case's listings share: parsed once while the solution file
// and its doubles file hold the bytes it was parsed from, read again after
// any change to either of them.
#include "lib/engine/ListingSolution.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

// A solution of `records` columns, the first with activity `first`, saved
// with its doubles file.
void SaveSolution(const std::string& path, double first, int records = 3)
{
    SolutionHeader header;
    header.rowRecords = 0;
    header.totalRecords = records;
    header.objective = first * 2;
    CSolutionFileWriter writer;
    writer.WriteSolutionHeader(header);
    for (int i = 0; i < records; ++i)
        writer.WriteSoln(i, ("C" + std::to_string(i)).c_str(), SOLSTAT_BASIC, i == 0 ? first : i, 0, 0, 100, 0, 0);
    CString error;
    ASSERT_TRUE(writer.Save(CString(path.c_str()), error)) << error.str();
}

TEST(ListingSolution, IsParsedOnceWhileBothFilesHoldTheirBytes)
{
    testsupport::TempFolder dir("listing-solution");
    const std::string path = dir.File("SOLUTION.FIL");
    const CString where(path.c_str());
    SaveSolution(path, 1.1);
    CString error;
    const long before = qengine::ListingSolutionParses();
    const auto first = qengine::ReadListingSolution(where, error);
    ASSERT_NE(first, nullptr) << error.str();
    EXPECT_EQ(first->records[0].values[0], 1.1) << "the doubles file's value";
    const auto again = qengine::ReadListingSolution(where, error);
    EXPECT_EQ(again, first);
    EXPECT_EQ(qengine::ListingSolutionParses(), before + 1);

    // Each change is read: the solution file rewritten (same size, another
    // value), the doubles file gone (the floats stand), another path of the
    // same bytes.
    SaveSolution(path, 2.2);
    const auto rewritten = qengine::ReadListingSolution(where, error);
    ASSERT_NE(rewritten, nullptr) << error.str();
    EXPECT_EQ(rewritten->records[0].values[0], 2.2);
    EXPECT_EQ(rewritten->header.objective, 4.4);

    std::filesystem::remove(std::string(SolutionDoublesPath(where).GetString()));
    const auto floats = qengine::ReadListingSolution(where, error);
    ASSERT_NE(floats, nullptr) << error.str();
    EXPECT_EQ(floats->records[0].values[0], static_cast<double>(2.2f));

    std::filesystem::copy_file(path, dir.File("OTHER.FIL"));
    const auto other = qengine::ReadListingSolution(CString(dir.File("OTHER.FIL").c_str()), error);
    ASSERT_NE(other, nullptr) << error.str();
    EXPECT_NE(other, floats);
    EXPECT_EQ(qengine::ListingSolutionParses(), before + 4);

    // A damaged file is refused as the reader refuses it.
    std::filesystem::resize_file(path, 10);
    EXPECT_EQ(qengine::ReadListingSolution(where, error), nullptr);
    EXPECT_NE(error.str().find("damaged"), std::string::npos) << error.str();
}

TEST(ListingSolution, ALargeSolutionIsNotKept)
{
    testsupport::TempFolder dir("listing-solution");
    const std::string path = dir.File("SOLUTION.FIL");
    SaveSolution(path, 1.5, 5000);
    ASSERT_GT(std::filesystem::file_size(path) +
                  std::filesystem::file_size(std::string(SolutionDoublesPath(CString(path.c_str())).GetString())),
              qengine::kMostKeptSolutionBytes);
    CString error;
    const long before = qengine::ListingSolutionParses();
    for (int i = 0; i < 2; ++i)
        ASSERT_NE(qengine::ReadListingSolution(CString(path.c_str()), error), nullptr) << error.str();
    EXPECT_EQ(qengine::ListingSolutionParses(), before + 2);
}

} // namespace
