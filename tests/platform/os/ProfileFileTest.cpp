// Profile files by the private-profile rules: names without regard to case,
// blanks and quotes dropped, other lines kept, values written in place.
#include "platform/os/ProfileFile.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace
{
TEST(ProfileFile, ReadsByTheProfileRules)
{
    CProfileFile ini;
    ini.LoadText("; comment\r\n"
                 "orphan=1\n"
                 "[ Tank A ]\n"
                 "  Pos_X =  12  \n"
                 "name=\"quoted value\"\n"
                 "single='x'\n"
                 "half=\"open\n"
                 "no equals here\n"
                 "pos_x=99\n"
                 "[tank a]\n"
                 "other=2\n"
                 "[Empty]\n"
                 "key=\n");
    const struct
    {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"TANK A", "POS_X", "12"},          // case, blanks; the first key wins
        {"Tank A", "name", "quoted value"}, // one pair of quotes dropped
        {"Tank A", "single", "x"},
        {"Tank A", "half", "\"open"},
        {"Tank A", "other", "dflt"}, // a second section of the name is never looked at
        {"", "orphan", "dflt"},      // keys before any section name nothing
        {"Empty", "key", ""},
        {"Missing", "key", "dflt"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.GetString(c.section, c.key, "dflt"), c.expected);
    }
    EXPECT_EQ(ini.GetString("Tank A", "name", "", 7), "quoted");
    EXPECT_EQ(ini.GetInt("Tank A", "pos_x", -1), 12);
    EXPECT_EQ(ini.GetInt("Tank A", "name", -1), 0);
    EXPECT_EQ(ini.GetInt("Missing", "x", -1), -1);

    CProfileFile rubbish;
    rubbish.LoadText(std::string("\x00\x01[x\xff]\n=3\n", 10));
    EXPECT_EQ(rubbish.GetString("x", "", "d"), "d");
}

TEST(ProfileFile, WritesInPlaceAndKeepsOtherLines)
{
    testsupport::TempFolder folder("ini");
    const std::string path = folder / "SCHED.INI";
    {
        std::ofstream out(path, std::ios::binary);
        out << "; kept\r\n[FLOWSHEET]\r\nSize_X=1\r\n\r\n[T1]\r\nPOS_X=5\r\n";
    }
    EXPECT_TRUE(WritePrivateProfileText("flowsheet", "size_x", "30", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileText("FLOWSHEET", "size_y", "50", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileText("T2", "POS_Y", "7", path.c_str()));
    CProfileFile ini;
    ASSERT_TRUE(ini.Load(path.c_str()));
    EXPECT_EQ(ini.GetText(),
              "; kept\r\n[FLOWSHEET]\r\nSize_X=30\r\nsize_y=50\r\n\r\n[T1]\r\nPOS_X=5\r\n[T2]\r\nPOS_Y=7\r\n");
    EXPECT_EQ(GetPrivateProfileText("T2", "pos_y", "", 0, path.c_str()), "7");
    // A file that cannot be read gives the defaults.
    EXPECT_EQ(GetPrivateProfileText("T2", "pos_y", "***", 0, (folder / "none.ini").c_str()), "***");
}
} // namespace
