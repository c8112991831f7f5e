#include "tables/excel/SharedExcel.h"

#include "platform/workbook/XlsxEditor.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(SharedExcel, NoInstanceToDrive)
{
    EXPECT_TRUE(StartSharedExcelEx(FALSE, TRUE));
    EXPECT_TRUE(StartSharedExcel(FALSE));
    EXPECT_TRUE(GetSkipAddinReload()); // the flag persists for later starts
    SetSkipAddinReload(FALSE);
    EXPECT_EQ(GetSharedExcel(), nullptr);
    EXPECT_FALSE(SetSharedExcelVisible(TRUE));
    EXPECT_TRUE(QuitSharedExcel());
    EXPECT_TRUE(CloseSharedExcel());
    EXPECT_FALSE(IsExcelRunning());
}

TEST(SharedExcel, SheetsFormatsAndRefusedOpens)
{
    namespace fs = std::filesystem;
    const testsupport::TempFolder folder("sharedexcel");
    const std::filesystem::path dir = folder.path();
    CString path((dir / "two.xlsx").string());
    CXlsxEditor ed;
    ASSERT_TRUE(ed.CreateNew("First"));
    ASSERT_EQ(ed.AddSheet("Second"), 1);
    ASSERT_TRUE(ed.SaveAs(path));
    std::vector<CString> names;
    ASSERT_TRUE(ListSheetsWithExcel(path, names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], CString("Second"));
    int format = 0;
    EXPECT_TRUE(GetWorkbookFileFormat(path, format));
    EXPECT_EQ(format, 51);
    EXPECT_FALSE(GetWorkbookFileFormat(CString((dir / "none.xlsx").string()), format));
    EXPECT_EQ(format, -1);
    CString error;
    EXPECT_FALSE(ListSheetsWithExcel(CString((dir / "none.xlsx").string()), names, &error));
    EXPECT_FALSE(error.IsEmpty());
    // Refused before any handler is started.
    EXPECT_FALSE(OpenTableInExcel(path, "Third", "", ""));
    EXPECT_FALSE(OpenTableInExcel(CString((dir / "none.xlsx").string()), "", "", ""));
    EXPECT_FALSE(OpenTableInAccess(CString((dir / "none.mdb").string()) + "[T]", -1, 0, 0));
}
