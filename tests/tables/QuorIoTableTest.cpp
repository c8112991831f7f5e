#include "FakeTableReader.h"

#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "tests/support/AppStateGuard.h"

#include <gtest/gtest.h>

namespace
{
struct ModelTableTest : ::testing::Test
{
    CFakeReaderScope fakes;
    CHeadlessMessagePresenter presenter;
    testsupport::AppStateGuard state; // after the presenter: gone first, uninstalling it

    void SetUp() override
    {
        presenter.SetLogSink({});
        SetMessagePresenter(&presenter);
        EnableMessageBoxes(TRUE);
    }
    void TearDown() override { SetOpenWorkbookWarningId(0); }

    CQuorIoTable Read(const CString& strTable, std::initializer_list<const char*> books)
    {
        CStringArray paths, sheets;
        for (const char* book : books)
        {
            paths.Add(book);
            sheets.Add(strTable);
        }
        return CQuorIoTable(strTable, paths, sheets, "ROWNAMES", "*", "*", nullptr);
    }

    std::vector<CString> Messages() const
    {
        std::vector<CString> texts;
        for (const auto& m : presenter.GetMessages())
            texts.push_back(m.text);
        return texts;
    }

    static double Value(const CQuorIoTable& t, const char* row, const char* column)
    {
        double d = -1;
        EXPECT_TRUE(t.GetValueByNames(row, column, d)) << row << "/" << column;
        return d;
    }
};
} // namespace

TEST_F(ModelTableTest, EqualValuesMergeAndNewRowsAndColumnsAreAppended)
{
    AddFakeSheet("a.xls", "CAPS", {{"ROWNAMES", "TEXT", "MIN"}, {"R1", "one", "1"}, {"R2", "two", "2"}});
    AddFakeSheet("b.xls", "CAPS",
                 {{"ROWNAMES", "TEXT", "MIN", "MAX"}, {"R1", "uno", "1.0000001", "5"}, {"R3", "tres", "", "9"}});
    CQuorIoTable t = Read("CAPS", {"a.xls", "b.xls"});
    ASSERT_EQ(t.readStatus, 0);
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(t.GetRowCount(), 3);
    CString name;
    t.GetRowName(name, 2);
    EXPECT_EQ(name, "R3"); // a row of the second part only comes after those of the first
    EXPECT_EQ(t.GetColumnCount(), 4);
    EXPECT_TRUE(t.IsNullByNames("R2", "MAX")); // a column of the second part only: blank in the first part's rows
    EXPECT_TRUE(t.IsNullByNames("R3", "MIN"));
    EXPECT_DOUBLE_EQ(Value(t, "R1", "MAX"), 5.0);
    EXPECT_EQ(t.GetRowTextByName("R1"), "uno"); // the later TEXT stays, silently

    // Where each value came from.
    CString book;
    t.GetCellWorkbookByName(book, "R1", "MAX");
    EXPECT_EQ(book, "b.xls");
    t.GetCellWorkbookByName(book, "R2", "MIN");
    EXPECT_EQ(book, "a.xls");
    EXPECT_EQ(t.GetRowSources("R1"), (std::vector<int>{0, 1}));
    EXPECT_EQ(t.GetRowSheetRows("R1"), (std::vector<int>{1, 1}));
    EXPECT_EQ(t.GetColumnSources("MIN"), (std::vector<int>{0, 1}));
    EXPECT_EQ(t.GetColumnSources("MAX"), (std::vector<int>{1}));
    EXPECT_NE(t.FindSource("B.XLS", "caps"), nullptr);
    EXPECT_EQ(t.sheetName, "CAPS");
    EXPECT_EQ(t.sourceName, "b.xls");
}

TEST_F(ModelTableTest, DifferentValuesAreADuplicateCoefficient)
{
    AddFakeSheet("a.xls", "CAPS", {{"ROWNAMES", "MIN"}, {"R1", "1"}});
    AddFakeSheet("b.xls", "CAPS", {{"ROWNAMES", "MIN"}, {"R1", "2"}});
    CQuorIoTable t = Read("CAPS", {"a.xls", "b.xls"});
    EXPECT_EQ(t.readStatus, 29);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Duplicate coefficient in table b.xls[CAPS] for row R1 column MIN");
}

TEST_F(ModelTableTest, FirstPartWinsInTheFourTables)
{
    AddFakeSheet("a.xls", "x", {{"ROWNAMES", "MIN"}, {"R1", "1"}});
    AddFakeSheet("b.xls", "x", {{"ROWNAMES", "MIN"}, {"R1", "2"}});
    for (const char* table : {"PDIST", "pguess", "NCRDCUTS", "TESTRUN"})
    {
        CStringArray paths, sheets;
        paths.Add("a.xls");
        paths.Add("b.xls");
        sheets.Add("x");
        sheets.Add("x");
        CQuorIoTable t(table, paths, sheets, "ROWNAMES", "*", "*", nullptr);
        EXPECT_EQ(t.readStatus, 0) << table;
        EXPECT_DOUBLE_EQ(Value(t, "R1", "MIN"), 1.0) << table;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ModelTableTest, ReceiveAndShipKeepEveryRow)
{
    AddFakeSheet("a.xls", "RECEIVE", {{"ROWNAMES", "Date", "QTY"}, {"R1", "2024-01-01", "5"}});
    AddFakeSheet("b.xls", "RECEIVE",
                 {{"ROWNAMES", "Date", "QTY"}, {"R1", "2024-01-01", "7"}, {"R1", "2024-02-01", "8"}});
    CQuorIoTable t = Read("RECEIVE", {"a.xls", "b.xls"});
    ASSERT_EQ(t.readStatus, 0);
    EXPECT_EQ(t.GetRowCount(), 3);
    // The same row name and Date in two parts: both rows stay, one warning.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "Duplicate coefficient in table b.xls[RECEIVE] for row R1 column Date");
    EXPECT_DOUBLE_EQ(t.GetDouble(1, t.FindColumn("QTY")), 7.0);

    presenter.Clear();
    AddFakeSheet("a.xls", "SHIP", {{"ROWNAMES", "Date", "QTY"}, {"R1", "2024-01-01", "5"}});
    AddFakeSheet("b.xls", "SHIP", {{"ROWNAMES", "Date", "QTY"}, {"R1", "2024-03-01", "5"}});
    CQuorIoTable ship = Read("SHIP", {"a.xls", "b.xls"});
    EXPECT_EQ(ship.readStatus, 0);
    EXPECT_EQ(ship.GetRowCount(), 2);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ModelTableTest, StarredRowsAreKeptApartAndMerged)
{
    AddFakeSheet("a.xls", "CRUDES",
                 {{"ROWNAMES", "TEXT", "V"}, {"*REFCRD", "ref", "1"}, {"R1", "", "2"}, {"*note", "see", ""}});
    AddFakeSheet("b.xls", "CRUDES",
                 {{"ROWNAMES", "TEXT", "V", "W"}, {"*REFCRD", "", "1", "4"}, {"*IFVT1", "", "", "6"}});
    CQuorIoTable t = Read("CRUDES", {"a.xls", "b.xls"});
    ASSERT_EQ(t.readStatus, 0);
    EXPECT_EQ(t.GetRowCount(), 1);
    EXPECT_EQ(t.GetCommentRowCount(), 1);
    ASSERT_EQ(t.GetStarRowCount(), 2);
    int w = t.FindColumn("W");
    EXPECT_DOUBLE_EQ(t.GetDoubleInStarRows(0, w), 4.0);
    EXPECT_EQ(t.FindRowByKeyInStarRows("*IFVT1", 0), 1);
    CString sheet;
    t.GetCellWorkbookInStarRows(sheet, 0, w);
    EXPECT_EQ(sheet, "b.xls");
}

TEST_F(ModelTableTest, MissingSourcesAndFailedParts)
{
    CQuorIoTable none = Read("CAPS", {});
    EXPECT_EQ(none.readStatus, 1);
    EXPECT_TRUE(none.sourceName.IsEmpty());
    EXPECT_TRUE(none.sheetName.IsEmpty());

    AddFakeSheet("a.xls", "CAPS", {{"ROWNAMES", "MIN"}, {"R1", "1"}});
    int further = 0;
    CStringArray paths, sheets;
    paths.Add("a.xls");
    sheets.Add("CAPS");
    CQuorIoTable withFurther("CAPS", paths, sheets, "ROWNAMES", "*", "*", &further);
    EXPECT_EQ(withFurther.readStatus, 1);
    EXPECT_EQ(withFurther.GetRowCount(), 0);

    // A second part that cannot be read fails the table instead of leaving it half read.
    CQuorIoTable partial = Read("CAPS", {"a.xls", "gone.xls"});
    EXPECT_EQ(partial.readStatus, 1);
}

TEST_F(ModelTableTest, TheModelsSourceListAndTheOpenWorkbookWarning)
{
    struct Model
    {
        BOOL GetTableSources(const CString& strTable, CStringArray& paths, CStringArray& sheets) const
        {
            if (strTable != "CAPS")
                return FALSE;
            paths.Add("a.xls");
            sheets.Add("CAPS");
            return TRUE;
        }
    } model;
    CTableSourceListOf<Model> sources(model);
    AddFakeSheet("a.xls", "CAPS", {{"ROWNAMES", "TEXT", "MIN"}, {"R1", "one", "1"}});
    SetFakeOpenElsewhere("a.xls");
    SetOpenWorkbookWarningId(11);
    CQuorIoTable t("CAPS", &sources, nullptr);
    ASSERT_EQ(t.readStatus, 0);
    EXPECT_EQ(t.GetTextColumn(), 1);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], "a.xls\nis currently open! Save or close it now if desired.");
    CQuorIoTable other("BOUNDS", &sources, nullptr);
    EXPECT_EQ(other.readStatus, 1);

    double d = 7;
    EXPECT_FALSE(t.GetValueByNames("R9", "MIN", d));
    EXPECT_EQ(d, 0);
    EXPECT_FALSE(t.GetValueByColumnName(0, "min", d));
    EXPECT_TRUE(t.IsNullByNames("R1", "NOPE"));
}
