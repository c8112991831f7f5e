#include "FakeTableReader.h"

#include "platform/os/Path.h"
#include "tables/ModelTableLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace
{
// A drive C: mapped onto a temporary folder, with a model folder "Base"
// beside a shared folder, spelled on disk in mixed case.
struct TableLibraryTest : ::testing::Test
{
    CFakeReaderScope fakes;
    fs::path root;
    std::string oldDrive;
    bool hadDrive = false;

    void SetUp() override
    {
        root = fs::temp_directory_path() / ("quor-tablib-" + std::to_string(std::random_device{}()));
        fs::create_directories(root / "Models" / "Base");
        fs::create_directories(root / "Models" / "Shared");
        if (const char* old = std::getenv("QUOR_DRIVE_C"))
        {
            hadDrive = true;
            oldDrive = old;
        }
        setenv("QUOR_DRIVE_C", root.c_str(), 1);
    }
    void TearDown() override
    {
        if (hadDrive)
            setenv("QUOR_DRIVE_C", oldDrive.c_str(), 1);
        else
            unsetenv("QUOR_DRIVE_C");
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void Touch(const fs::path& relative, const std::string& text = std::string())
    {
        std::ofstream(root / relative) << text;
    }
    // The sheet a reader sees for a Windows-style path: the path the
    // library resolved without regard to case.
    static void AddSheet(const char* windowsPath, const CString& sheet, const FakeGrid& grid)
    {
        AddFakeSheet(ResolveExistingPath(windowsPath), sheet, grid);
    }
};
} // namespace

TEST_F(TableLibraryTest, TablibRowsResolveToWorkbooksAndSheets)
{
    struct Case
    {
        const char* row;
        const char* text;
        const char* path;
        const char* sheet;
    } cases[] = {
        {"BOUNDS", "[BND]", "C:\\Models\\BASE\\BOUNDS.xls", "BND"},
        {"EMPTY", "[]", "C:\\Models\\BASE\\EMPTY.xls", "EMPTY"},
        {"CAPS", "Shared", "C:\\Models\\Shared\\CAPS.xls", ""},
        {"FAR", "D:\\x\\far.xls", "D:\\x\\far.xls", ""},
        {"LOCAL", "local.xls", "C:\\Models\\BASE\\local.xls", ""},
        {"SHEETED", "other.xls[S1]", "C:\\Models\\BASE\\other.xls", "S1"},
        {"UP", "Shared\\up.xls[S2]", "C:\\Models\\Shared\\up.xls", "S2"},
    };
    for (const Case& c : cases)
    {
        CString path, sheet;
        ResolveTablibText(c.row, c.text, "C:\\Models", "BASE", "xls", path, sheet);
        EXPECT_EQ(path, c.path) << c.row;
        EXPECT_EQ(sheet, c.sheet) << c.row;
    }
}

TEST_F(TableLibraryTest, ModelFolderLibraryFindsTablesWhateverTheCase)
{
    Touch("Models/Base/TabLib.XLS");
    Touch("Models/Base/Prices.xls");
    Touch("Models/Base/blnprop.xls");
    Touch("Models/Base/NoExtension");
    AddSheet("C:\\Models\\BASE\\TABLIB.xls", "",
             {{"ROWNAMES", "TEXT"},
              {"PRICES", "elsewhere.xls[PR]"},
              {"BOUNDS", "[BND]"},
              {"CAPS", "shared"},
              {"prices", "again.xls"}});
    AddSheet("C:\\Models\\BASE\\blnprop.xls", "", {{"ROWNAMES", "TEXT"}, {"RON", "octane"}, {"SUL", "sulphur"}});

    CModelTableLibrary library("C:\\Models", "BASE", "xls");
    EXPECT_EQ(library.GetTablibExtension(), "xls");

    // A table file in the model folder wins over the TABLIB row.
    CString path, sheet;
    ASSERT_TRUE(library.FindTableSource("Prices", path, sheet));
    EXPECT_EQ(path, PathFromUtf8((root / "Models" / "Base" / "Prices.xls").string()));
    EXPECT_TRUE(sheet.IsEmpty());

    ASSERT_TRUE(library.FindTableSource("bounds", path, sheet));
    EXPECT_EQ(path, "C:\\Models\\BASE\\BOUNDS.xls"); // does not exist: kept as written
    EXPECT_EQ(sheet, "BND");
    ASSERT_TRUE(library.FindTableSource("CAPS", path, sheet));
    EXPECT_EQ(path, "C:\\Models\\shared\\CAPS.xls");
    EXPECT_FALSE(library.FindTableSource("NOPE", path, sheet));

    CStringArray names;
    library.ListTableNames(names);
    // Folder tables by path (the library file is one of them), then the TABLIB names not yet listed.
    ASSERT_EQ(names.GetSize(), 5);
    EXPECT_EQ(names[0], "blnprop");
    EXPECT_EQ(names[1], "Prices");
    EXPECT_EQ(names[2], "TabLib");
    EXPECT_EQ(names[3], "BOUNDS");
    EXPECT_EQ(names[4], "CAPS");

    library.GetBlendPropertyNames(names);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_EQ(names[1], "SUL");
    library.GetAssayNames(names);
    EXPECT_EQ(names.GetSize(), 0);

    COleDateTime modified;
    EXPECT_TRUE(library.FindTableSourceAndDate("PRICES", path, sheet, modified));
    EXPECT_EQ(modified.GetStatus(), COleDateTime::valid);
    EXPECT_FALSE(library.FindTableSourceAndDate("NOPE", path, sheet, modified));
    EXPECT_EQ(modified.GetStatus(), COleDateTime::null);

    EXPECT_FALSE(library.TablibNamesDefaultWorkbook());
    EXPECT_TRUE(library.GetDefaultWorkbookPath().IsEmpty());
}

TEST_F(TableLibraryTest, TextTablibFile)
{
    Touch("Models/Base/tablib.txt", "Table CRUDES, \"crudes.xls[CR]\", 1\r\n"
                                    "Table SKIPPED, \"skip.xls[S]\", 0\r\n"
                                    "Table UNITS, \"C:\\Data\\units.xls[U]\", 1\r\n"
                                    "  Table INDENTED, \"x.xls\", 1\r\n");
    CZizTablib tablib("C:\\Models\\base\\TABLIB.TXT");
    CString path, sheet;
    ASSERT_TRUE(tablib.FindTable("crudes", path, sheet));
    EXPECT_EQ(path, "C:\\Models\\base\\crudes.xls");
    EXPECT_EQ(sheet, "CR");
    ASSERT_TRUE(tablib.FindTable("UNITS", path, sheet));
    EXPECT_EQ(path, "C:\\Data\\units.xls");
    EXPECT_FALSE(tablib.FindTable("SKIPPED", path, sheet)); // the flag 0 passes the line over
    EXPECT_FALSE(tablib.FindTable("INDENTED", path, sheet));

    CZizTablib missing("C:\\Models\\base\\none.txt");
    EXPECT_EQ(missing.GetEntries().GetSize(), 0);

    // The same lines without commas; a line without a flag is read too.
    Touch("Models/Base/plain.txt", "Table CRUDES \"crudes.xls[CR]\" 1\r\n"
                                   "Table SKIPPED \"skip.xls[S]\" 0\r\n"
                                   "Table UNITS  \"C:\\Data\\units.xls\"  ,  1\r\n"
                                   "Table NOFLAG \"noflag.xls\"\r\n");
    CZizTablib plain("C:\\Models\\base\\PLAIN.TXT");
    ASSERT_TRUE(plain.FindTable("CRUDES", path, sheet));
    EXPECT_EQ(path, "C:\\Models\\base\\crudes.xls");
    EXPECT_EQ(sheet, "CR");
    ASSERT_TRUE(plain.FindTable("UNITS", path, sheet));
    EXPECT_EQ(path, "C:\\Data\\units.xls");
    EXPECT_EQ(sheet, "");
    EXPECT_FALSE(plain.FindTable("SKIPPED", path, sheet));
    ASSERT_TRUE(plain.FindTable("NOFLAG", path, sheet));
    EXPECT_EQ(path, "C:\\Models\\base\\noflag.xls");
    EXPECT_EQ(sheet, "") << "what follows the closing quote is no sheet";
    EXPECT_EQ(plain.GetEntries().GetSize(), 3);
}
