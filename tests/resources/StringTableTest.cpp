#include "resources/StringIds.h"
#include "resources/StringTable.h"

#include <gtest/gtest.h>

#include <array>
#include <deque>

TEST(StringTable, LooksUpBuiltinTextsThroughCStringLoadString)
{
    InstallStringTable();
    CString s;
    ASSERT_TRUE(s.LoadString(IDS_ERROR));
    EXPECT_EQ(s, "Error");
    ASSERT_TRUE(s.LoadString(IDS_FILEERROR_DIRECTORYFULL));
    EXPECT_EQ(s, "The are no more directory entries for  %1");
    ASSERT_TRUE(s.LoadString(IDS_ARCHIVE_FILE_EXISTS));
    EXPECT_EQ(s, "The archive file %1 already exists.\n\nEither delete this file or turn on the option to overwrite "
                 "existing archive files.");
}

TEST(StringTable, KeepsTextsInWindows1252)
{
    // Typographic quotes are single bytes 0x91 and 0x92 in the table.
    const char* psz = FindStringResource(789); // layout-allow: message-id the table's own check of one text
    ASSERT_NE(psz, nullptr);
    CString s(psz);
    EXPECT_GE(s.Find('\x91'), 0);
    EXPECT_GT(s.Find('\x92'), s.Find('\x91'));
}

TEST(StringTable, MissingIdFindsNothingAndLeavesTheStringAlone)
{
    InstallStringTable();
    EXPECT_EQ(FindStringResource(4242424u), nullptr);
    CString s("unchanged");
    EXPECT_FALSE(s.LoadString(4242424u));
    EXPECT_EQ(s, "unchanged");
}

TEST(StringTable, AddedBlocksAreFoundAndClashesKeepTheFirstText)
{
    // What is added stays for the process: each run of the test (a repeated
    // run in one process) adds ids the table does not hold yet.
    UINT id = 4100001u;
    while (FindStringResource(id) || FindStringResource(id + 1))
        id += 2;
    static std::deque<std::array<StringTableEntry, 2>> blocks;
    const std::array<StringTableEntry, 2>& block =
        blocks.emplace_back(std::array<StringTableEntry, 2>{{{id, "First added"}, {id + 1, "Second added"}}});
    size_t before = GetStringTableSize();
    EXPECT_TRUE(AddStringTableEntries(block.data(), 2));
    EXPECT_EQ(GetStringTableSize(), before + 2);
    EXPECT_STREQ(FindStringResource(id + 1), "Second added");

    static const StringTableEntry kClash[] = {{IDS_ERROR, "Other"}};
    EXPECT_FALSE(AddStringTableEntries(kClash, 1));
    EXPECT_STREQ(FindStringResource(IDS_ERROR), "Error");
}
