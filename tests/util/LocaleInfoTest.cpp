#include "util/LocaleInfo.h"

#include "util/RegistryHelpers.h"

#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The snapshot reads the named locale; the system's "C" and "C.UTF-8" are the
// two every Debian has. An unknown name falls back to "C".
TEST(LocaleInfo, SnapshotTakesTheLocalesItemsAndCharset)
{
    CLocaleInfo info;
    ASSERT_TRUE(info.Refresh("C.UTF-8"));
    EXPECT_EQ(info.m_strDecimalSeparator, CString("."));
    EXPECT_EQ(info.m_strTimeFormat, CString("%H:%M:%S"));
    EXPECT_EQ(info.m_charset, "UTF-8");
    // The "C" locale is plain ASCII: reports are written in UTF-8, a superset.
    ASSERT_TRUE(info.Refresh("C"));
    EXPECT_EQ(info.m_charset, "UTF-8");
    EXPECT_EQ(info.m_strShortDateFormat, CString("%m/%d/%y"));
    ASSERT_TRUE(info.Refresh("xx_NOWHERE.bogus"));
    EXPECT_EQ(info.m_strDecimalSeparator, CString("."));
    EXPECT_EQ(info.m_charset, "UTF-8");
}

// Bytes are converted, not relabelled; what a charset cannot hold keeps its
// character reference; ASCII and windows-1252 itself pass as they are.
TEST(LocaleInfo, Windows1252TextIsConvertedToTheCharset)
{
    struct Case
    {
        const char* charset;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"UTF-8", "Caf\xE9 \x80 5\xB0", "Caf\xC3\xA9 \xE2\x82\xAC 5\xC2\xB0"},
        {"ISO-8859-1", "Caf\xE9 \x80", "Caf\xE9 &#8364;"},
        {"windows-1252", "Caf\xE9 \x80", "Caf\xE9 \x80"},
        {"UTF-8", "plain <b>text</b>", "plain <b>text</b>"},
        // 0x81 has no character in windows-1252: its byte value is kept as a reference.
        {"UTF-8", "a\x81z", "a&#129;z"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.charset + (" " + c.in));
        std::string out;
        EXPECT_TRUE(ConvertWindows1252Text(c.in, c.charset, out));
        EXPECT_EQ(out, c.out);
    }
    std::string out;
    EXPECT_FALSE(ConvertWindows1252Text("Caf\xE9", "no-such-charset", out));
    EXPECT_EQ(out, "Caf\xE9");
}

TEST(LocaleInfo, LanguageLibraryIsAskedForOnlyForALanguageOtherThanEnglish)
{
    testsupport::AppStateGuard state;
    CString library;
    EXPECT_FALSE(LanguageResourceLibraryName("QuorWin", library));
    const char key[] = "SOFTWARE\\TarvoTech\\LangPref\\Settings";
    ASSERT_TRUE(WriteRegistryString("enu", key, "Language", HKEY_CURRENT_USER));
    EXPECT_FALSE(LanguageResourceLibraryName("QuorWin", library));
    ASSERT_TRUE(WriteRegistryString("DEU", key, "Language", HKEY_CURRENT_USER));
    ASSERT_TRUE(LanguageResourceLibraryName("QuorWin", library));
    EXPECT_EQ(library, CString("DEU_QuorWin.dll"));
}
} // namespace
