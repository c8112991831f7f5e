// File-system paths whose bytes are not all Windows-1252 text: kept byte for
// byte through the program's paths, and found again on disk.
#include "platform/afx/Codepage.h"
#include "platform/afx/PathBytes.h"
#include "platform/afx/FileFind.h"
#include "platform/os/Path.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

// Each row converts its bytes to a program path once, then checks that value two ways: back to the
// identical bytes, and to display text, where bytes or characters the code page cannot hold become
// U+FFFD. Display text is therefore lossy and cannot stand in for the path.
TEST(PathBytesTest, EveryPathRoundTripsByteForByte)
{
    const struct
    {
        const char* label;
        std::string native;
        // A run of undecodable bytes gives one mark (80 BF, or the cut-off E6 96), while two whole
        // characters outside the code page give two.
        std::string display; // Cp1252PathForDisplay of the program path
    } rows[] = {
        {"ascii", "/m/Refinery", "/m/Refinery"},
        {"code page text", "/m/Raffinerie-\xC3\xA9t\xC3\xA9", "/m/Raffinerie-\xC3\xA9t\xC3\xA9"},
        {"latin-1 byte, not UTF-8", "/m/Raffinerie-\xE9", "/m/Raffinerie-\xEF\xBF\xBD"},
        {"stray continuation bytes", "/m/\x80\xBFx", "/m/\xEF\xBF\xBDx"},
        {"truncated sequence", "/m/a\xE6\x96", "/m/a\xEF\xBF\xBD"},
        {"outside the code page", "/m/\xE6\xA8\xA1\xE5\x9E\x8B", "/m/\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"U+0081 itself",
         "/m/\xC2\x81"
         "41",
         "/m/\xEF\xBF\xBD"
         "41"},
        {"replacement character", "/m/\xEF\xBF\xBD", "/m/\xEF\xBF\xBD"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.label);
        const CString program = PathFromUtf8(row.native);
        EXPECT_EQ(PathToUtf8(program), row.native);
        EXPECT_EQ(Cp1252PathForDisplay(program.str()), row.display);
    }
}

TEST(PathBytesTest, AFolderWithANonUtf8NameIsFoundAndListed)
{
    testsupport::TempFolder home("path-bytes");
    const fs::path folder = home.path() / "Raffinerie-\xE9";
    // A lone E9 byte is not valid UTF-8, so the folder is reachable only if its raw byte survives
    // conversion.
    fs::create_directory(folder);
    std::ofstream(folder / "CASE.xlsx") << "x";
    const CString program = PathFromUtf8(folder.string());
    EXPECT_TRUE(PathExists(program));
    CString actual;
    EXPECT_TRUE(FindFileInFolder(program, "case.XLSX", actual));
    EXPECT_EQ(actual, "CASE.xlsx");

    CFileFind find;
    ASSERT_TRUE(find.FindFile(PathFromUtf8(home.path().string()) + "/*"));
    bool found = false;
    // FindNextFile returns FALSE while delivering the last entry, so the flag is tested only after
    // that entry has been compared.
    for (BOOL more = TRUE; more;)
    {
        more = find.FindNextFile();
        found = found || find.GetFilePath() == program;
    }
    EXPECT_TRUE(found);
}
