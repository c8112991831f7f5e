/*
 * Loads listings from real files and checks what the document holds afterwards, including when the
 * file is empty, missing, a folder, changed or removed. LoadFile reports through its status, an
 * error text and a NUL flag. HasDiskChanged only compares, while ReloadIfChanged reads again and
 * keeps the old text if that fails.
 */
#include "util/text/TxtDocText.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
void WriteFile(const std::string& path, const std::string& bytes)
{
    // Binary mode writes CR LF just as given. The unnamed stream closes at the end of the
    // statement, so the bytes are on disk before the test reads them.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The name also serves as the file name; line0 is null where there is no first line to compare.
struct OpenCase
{
    const char* name;
    std::string bytes;
    int lines;
    bool nul;
    const char* line0;
};

TEST(TxtDocFile, EmptyNulAndBomListingsOpen)
{
    testsupport::TempFolder folder("txtfile");
    // The NUL case passes its length, 6, because a string built from the bare literal would end
    // after "a". The byte-order mark is a literal of its own, as the hex escape would otherwise
    // take in the letters "caf" as digits.
    const OpenCase cases[] = {
        {"empty", "", 0, false, nullptr},
        {"nul", std::string("a\0b\r\nc", 6), 2, true, "a.b"},
        {"bom",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9 \xE2\x82\xAC\r\nx",
         2, false, "caf\xE9 \x80"},
    };
    for (const OpenCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        WriteFile(path, c.bytes);
        CTxtDocText doc;
        CString error;
        BOOL nul = FALSE;
        ASSERT_EQ(doc.LoadFile(path.c_str(), error, nul), TxtReadStatus::Read) << error.GetString();
        EXPECT_EQ(doc.GetLineCount(), c.lines);
        EXPECT_EQ(nul != FALSE, c.nul);
        if (c.line0)
        {
            CString raw;
            doc.GetRawLine(0, raw);
            EXPECT_EQ(raw, c.line0);
        }
    }
}

TEST(TxtDocFile, MissingFileAndFolderAreRefusedWithTheirName)
{
    testsupport::TempFolder folder("txtfile");
    // The second path exists but is a folder; it must fail just like a missing file.
    for (const std::string& path : {folder / "missing.lst", folder.str()})
    {
        CTxtDocText doc;
        CString error;
        BOOL nul = FALSE;
        EXPECT_EQ(doc.LoadFile(path.c_str(), error, nul), TxtReadStatus::Unreadable);
        EXPECT_GE(error.Find(path.c_str()), 0) << error.GetString();
        EXPECT_EQ(doc.GetLineCount(), 0);
    }
}

TEST(TxtDocFile, ChangedListingIsReadAgainOrKeptWhole)
{
    testsupport::TempFolder folder("txtfile");
    const std::string path = folder / "run.log";
    WriteFile(path, "one\r\ntwo");
    CTxtDocText doc;
    CString error;
    BOOL nul = FALSE;
    ASSERT_EQ(doc.LoadFile(path.c_str(), error, nul), TxtReadStatus::Read);
    EXPECT_FALSE(doc.HasDiskChanged());
    EXPECT_FALSE(doc.ReloadIfChanged(error, nul));

    // A run appends: the document reads the whole file again.
    std::ofstream(path, std::ios::binary | std::ios::app) << "\r\nthree\r\nfour";
    EXPECT_TRUE(doc.HasDiskChanged());
    EXPECT_TRUE(doc.ReloadIfChanged(error, nul));
    // Two lines before, two appended.
    EXPECT_EQ(doc.GetLineCount(), 4);
    EXPECT_FALSE(doc.HasDiskChanged());

    // Removed: the old text stays whole and the error names the file.
    std::filesystem::remove(path);
    // A file that is gone counts as changed, yet the reload returns false, so callers can't take
    // the one for the other.
    EXPECT_TRUE(doc.HasDiskChanged());
    EXPECT_FALSE(doc.ReloadIfChanged(error, nul));
    EXPECT_GE(error.Find(path.c_str()), 0);
    EXPECT_EQ(doc.GetLineCount(), 4);
    CString last;
    doc.GetRawLine(3, last);
    EXPECT_EQ(last, "four");
}
} // namespace
