// Model tables read from real workbooks (written by Gnumeric as
// "MS Excel 5.0/95", see tests/data/tables/model/make-model-fixtures.sh)
// through the worksheet reader, with Windows-style paths on a drive C:
// mapped onto the fixture folder and spelled in another case than on disk.
#include "tables/ModelTableLibrary.h"
#include "tables/QuorIoTable.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
struct ModelWorkbookTest : ::testing::Test
{
    CHeadlessMessagePresenter presenter;
    testsupport::AppStateGuard state; // after the presenter: gone first, uninstalling it
    std::string oldDrive;
    bool hadDrive = false;

    void SetUp() override
    {
        if (const char* old = std::getenv("QUOR_DRIVE_C"))
        {
            hadDrive = true;
            oldDrive = old;
        }
        setenv("QUOR_DRIVE_C", QUOR_TEST_DATA_DIR "/tables/model", 1);
        presenter.SetLogSink({});
        SetMessagePresenter(&presenter);
        EnableMessageBoxes(TRUE);
    }
    void TearDown() override
    {
        if (hadDrive)
            setenv("QUOR_DRIVE_C", oldDrive.c_str(), 1);
        else
            unsetenv("QUOR_DRIVE_C");
    }

    static CQuorIoTable Read(const CString& strTable)
    {
        CStringArray paths, sheets;
        paths.Add("C:\\MODELS\\base\\BOOK1.XLS");
        paths.Add("C:\\Models\\Base\\Book2.xls");
        sheets.Add(strTable);
        sheets.Add(strTable);
        return CQuorIoTable(strTable, paths, sheets, "ROWNAMES", "*", "*", nullptr);
    }

    std::vector<CString> Messages() const
    {
        std::vector<CString> texts;
        for (const auto& m : presenter.GetMessages())
            texts.push_back(m.text);
        return texts;
    }
};
} // namespace

TEST_F(ModelWorkbookTest, PartsMergeIntoOneTable)
{
    CQuorIoTable t = Read("CAPS");
    ASSERT_EQ(t.readStatus, 0);
    EXPECT_TRUE(Messages().empty());
    // ROWNAMES, TEXT, MIN, MAX from book1 (the starred header ends its columns), CAP from
    // book2 (its "!" column is a comment column, not read).
    ASSERT_EQ(t.GetColumnCount(), 5);
    EXPECT_EQ(t.GetColumnNameText(4), "CAP");
    EXPECT_EQ(t.FindColumn("X"), -1);
    EXPECT_EQ(t.FindColumn("!remark"), -1);
    EXPECT_EQ(t.GetColumnPositions("MIN"), (std::vector<int>{2, 3}));
    ASSERT_EQ(t.GetRowCount(), 3);
    CString name;
    t.GetRowName(name, 2);
    EXPECT_EQ(name, "R3");
    EXPECT_EQ(t.GetRowTextByName("R1"), "first");
    double d = 0;
    EXPECT_TRUE(t.GetValueByNames("R1", "CAP", d));
    EXPECT_DOUBLE_EQ(d, 100.0);
    EXPECT_TRUE(t.IsNullByNames("R2", "CAP"));
    EXPECT_TRUE(t.IsNullByNames("R3", "MAX"));
    EXPECT_EQ(t.GetSheetRowByName("R2", "MIN"), 4);
    CString book;
    t.GetCellWorkbookByName(book, "R3", "MIN");
    EXPECT_EQ(book, "C:\\Models\\Base\\Book2.xls");
    EXPECT_EQ(t.GetSourceEndColumn("c:\\models\\base\\book1.xls", "caps"), 4);
}

TEST_F(ModelWorkbookTest, MergeRulesOnRealWorkbooks)
{
    CQuorIoTable dup = Read("DUP");
    EXPECT_EQ(dup.readStatus, 29);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Duplicate coefficient in table C:\\Models\\Base\\Book2.xls[DUP] for row R1 column MIN");

    presenter.Clear();
    CQuorIoTable pdist = Read("PDIST");
    EXPECT_EQ(pdist.readStatus, 0);
    double d = 0;
    EXPECT_TRUE(pdist.GetValueByNames("R1", "MIN", d));
    EXPECT_DOUBLE_EQ(d, 1.0);

    CQuorIoTable receive = Read("RECEIVE");
    EXPECT_EQ(receive.readStatus, 0);
    EXPECT_EQ(receive.GetRowCount(), 3);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0],
              "Duplicate coefficient in table C:\\Models\\Base\\Book2.xls[RECEIVE] for row R1 column Date");
}

TEST_F(ModelWorkbookTest, MissingWorkbookOrSheetFailsTheTable)
{
    CStringArray paths, sheets;
    paths.Add("C:\\Models\\Base\\book1.xls");
    paths.Add("C:\\Models\\Base\\missing.xls");
    sheets.Add("CAPS");
    sheets.Add("CAPS");
    CQuorIoTable missingBook("CAPS", paths, sheets, "ROWNAMES", "*", "*", nullptr);
    EXPECT_EQ(missingBook.readStatus, 1);
    paths.SetAt(1, "C:\\Models\\Base\\book2.xls");
    sheets.SetAt(1, "NOSUCHSHEET");
    CQuorIoTable missingSheet("CAPS", paths, sheets, "ROWNAMES", "*", "*", nullptr);
    EXPECT_EQ(missingSheet.readStatus, 1);
}

TEST_F(ModelWorkbookTest, TableLibraryOfTheModelFolder)
{
    CModelTableLibrary library("C:\\Models", "BASE", "xls");
    CString path, sheet;
    ASSERT_TRUE(library.FindTableSource("caps", path, sheet));
    EXPECT_EQ(sheet, "Caps");
    CIoTable caps(path, sheet, "ROWNAMES", "*", "*", SourceWks);
    ASSERT_EQ(caps.readStatus, 0);
    EXPECT_EQ(caps.GetRowCount(), 2);

    ASSERT_TRUE(library.FindTableSource("BOUNDS", path, sheet));
    EXPECT_TRUE(sheet.IsEmpty());
    CIoTable bounds(path, "BOUNDS", "ROWNAMES", "*", "LO", SourceWks);
    ASSERT_EQ(bounds.readStatus, 0);
    EXPECT_DOUBLE_EQ(bounds.GetDouble(0, 0), 0.5);
}
