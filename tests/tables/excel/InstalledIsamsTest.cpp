#include "tables/excel/InstalledIsams.h"

#include "platform/os/Registry.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace
{
class InstalledIsamsTest : public ::testing::Test
{
protected:
    static void Format(const char* root, const char* name, const char* filter, const char* flag = nullptr,
                       DWORD value = 0)
    {
        HKEY key = nullptr;
        CString path = CString(root) + "\\" + name;
        ASSERT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (filter)
            RegSetValueEx(key, "ExportFilter", 0, REG_SZ, reinterpret_cast<const BYTE*>(filter),
                          static_cast<DWORD>(std::strlen(filter) + 1));
        if (flag)
            RegSetValueEx(key, flag, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
        RegCloseKey(key);
    }

    testsupport::AppStateGuard m_state; // a settings folder of the test's own
};

TEST_F(InstalledIsamsTest, FormatsOfTheRegistry)
{
    EXPECT_EQ(CInstalledIsams().GetCount(), 0); // no engine: an empty list

    const char* jet40 = "SOFTWARE\\Microsoft\\Jet\\4.0\\ISAM Formats";
    Format(jet40, "Excel 4.0", "Microsoft Excel 4 (*.xls)", "OneTablePerFile", 0);
    Format(jet40, "Text", "Text Files (*.txt;*.csv;*.tab;*.asc)");
    Format(jet40, "dBASE IV", "dBASE IV (*.dbf)", "CanLink", 1);
    Format(jet40, "No Export", nullptr, "CanLink", 1);
    Format("SOFTWARE\\Microsoft\\Jet\\3.5\\ISAM Formats", "Paradox 3.X", "Paradox 3 (*.db)");

    CInstalledIsams isams;
    EXPECT_EQ(isams.GetCount(), 3); // the 3.5 key is not read, a format without a filter is left out
    ASSERT_NE(isams.FindIsam("excel 4.0"), nullptr);
    EXPECT_TRUE(isams.FindIsam("Excel 4.0")->m_bOneTablePerFile);
    EXPECT_TRUE(isams.FindIsam("dBASE IV")->m_bCanLink);
    EXPECT_EQ(isams.GetIsamFileExtension("Excel 4.0"), CString(".xls"));
    EXPECT_EQ(isams.GetIsamFileExtension("text"), CString(".csv"));
    EXPECT_EQ(isams.GetIsamFileExtension("Paradox 3.X"), CString());
    EXPECT_EQ(CInstalledIsams(true).GetIsamFileExtension("Paradox 3.X"), CString(".db"));
}
} // namespace
