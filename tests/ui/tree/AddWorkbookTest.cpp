/*
 * Checks how the sheets of a workbook are matched with the tables of a model and then added to it
 * as table sources. The fixture builds a model of seven tables and stands in for the workbook with
 * two reader callbacks, so no file is read. A test makes a CAddWorkbookModel, calls Classify to
 * give each sheet a type and status, may then remove or retype rows, and calls Apply to change the
 * model. Warnings go to a headless presenter, where the tests read them back.
 */
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/TableFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "ui/tree/AddWorkbook.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Each test gets a fresh model and fresh sheet lists, and may change the lists before it calls
// Classify.
class AddWorkbookTest : public ::testing::Test
{
protected:
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home{"add-workbook"};
    CHeadlessMessagePresenter presenter;
    CQuorModelFile model;
    CString workbook;
    // The names probe the matching rules. BLN plus five characters (BLN12345) is taken as a blend
    // sheet, while bare BLN and the nine characters of BLN123456 are ignored. The mixed-case names
    // show where letter case counts.
    std::vector<CString> sheetNames = {"BUY", "Sell",        "caps",   "Scrd",     "SUBMODS", "SVAC",      "ASSAYLIB",
                                       "ARL", "AHVLONGNAME", "BLNABC", "BLN12345", "BLN",     "BLN123456", "Notes"};
    // The rows of these two sheets name further sheets to add. SMIS is named here but has no sheet
    // in the workbook, so it must not lead to a table.
    std::map<CString, std::vector<CString>> rowNames = {{"SUBMODS", {"SVAC", "Scrd", "SMIS"}},
                                                        {"ASSAYLIB", {"ARL", "AHVLONGNAME"}}};
    bool listable = true;

    void SetUp() override
    {
        presenter.SetLogSink(nullptr);
        // The global presenter points at a member of this fixture, so TearDown has to reset it
        // before the member is destroyed.
        SetMessagePresenter(&presenter);
        model.m_strModelName = "M";
        model.SetModelDirectory(home.path().string().c_str());
        workbook = CString((home.path() / "Data.xlsx").string().c_str());
        AddTable("ASSAYLIB", 2, {});
        AddTable("BLNPROP", 3, {"Data.xlsx[BLNABC]"});
        AddTable("BUY", 8, {"data.xlsx[buy]"});
        // CAPS is fed from another workbook, so the caps sheet of this one still counts as new and
        // becomes its second source.
        AddTable("CAPS", 5, {"other.xls[CAPS]"});
        AddTable("SELL", 8, {});
        AddTable("SUBMODS", 9, {});
        AddTable("Scrd", 7, {});
    }
    void TearDown() override { SetMessagePresenter(nullptr); }

    void AddTable(const char* name, int kind, std::initializer_list<const char*> sources)
    {
        // The table is handed to the model as a raw pointer; the fixture keeps none and does not
        // delete it.
        auto* table = new CQuorModelFileTable(name, kind);
        for (const char* source : sources)
            table->AddSourceText(source, true, COleDateTime());
        model.m_tables.Add(table);
    }

    // The callbacks capture this and read the lists when they are called, so later changes to the
    // members take effect. The readers must not outlive the fixture.
    WorkbookReaders Readers()
    {
        WorkbookReaders readers;
        readers.listSheets = [this](const CString&, CStringList& names)
        {
            // The names are added even when the result is FALSE, so a failure has to be recognised
            // from the return value and not from an empty list.
            for (const CString& name : sheetNames)
                names.AddTail(name);
            return listable ? TRUE : FALSE;
        };
        readers.readRowNames = [this](const CString&, const CString& sheet, CStringArray& rows)
        {
            // The key is compared as spelled, so a sheet is found only under the name used in
            // rowNames. An unlisted sheet reports failure, not an empty list.
            const auto it = rowNames.find(sheet);
            if (it == rowNames.end())
                return FALSE;
            for (const CString& row : it->second)
                rows.Add(row);
            return TRUE;
        };
        return readers;
    }

    // Sheet, type and status of every row in the dialog's order.
    static std::string Rows(const CAddWorkbookModel& sheets)
    {
        // DisplayOrder yields positions in Sheets(), not the rows themselves. The expected order
        // ignores case: caps stands between BUY and Notes.
        std::string out;
        for (int index : sheets.DisplayOrder())
        {
            const CWorkbookSheet& sheet = sheets.Sheets()[static_cast<size_t>(index)];
            out += sheet.m_strSheet.str() + " | " + sheet.m_strTable.str() + " | " + sheet.GetStatusText().str() + "\n";
        }
        return out;
    }

    // A missing table and a table without sources both give an empty list; use FindTableLinear
    // where the difference matters.
    std::vector<CString> Sources(const char* table) const
    {
        std::vector<CString> out;
        if (const CQuorModelFileTable* entry = model.FindTableLinear(table))
            for (int s = 0; s < entry->GetSourceCount(); ++s)
                out.push_back(entry->GetSource(s)->m_strSource);
        return out;
    }

    std::vector<CString> Warnings() const
    {
        std::vector<CString> out;
        for (const MessageBoxRequest& message : presenter.GetMessages())
            out.push_back(message.text);
        return out;
    }
};
} // namespace

TEST_F(AddWorkbookTest, ClassifiesEverySheetAndAddsTheChosenOnes)
{
    CAddWorkbookModel sheets(workbook, model, Readers());
    ASSERT_TRUE(sheets.Classify());
    // BLNABC is Already Present though its type is unknown, because BLNPROP already lists it as a
    // source.
    EXPECT_EQ(Rows(sheets), "AHVLONGNAME | ASSAYS | Adding via ASSAYLIB\n"
                            "ARL | ASSAYS | Adding via ASSAYLIB\n"
                            "ASSAYLIB | ASSAYLIB | Adding\n"
                            "BLN | Unknown Type | Ignoring\n"
                            "BLN12345 | BLNPROP | Adding\n"
                            "BLN123456 | Unknown Type | Ignoring\n"
                            "BLNABC | Unknown Type | Already Present\n"
                            "BUY | BUY | Already Present\n"
                            "caps | CAPS | Adding\n"
                            "Notes | Unknown Type | Ignoring\n"
                            "Scrd | Sxxx | Adding via SUBMODS\n"
                            "Sell | SELL | Adding\n"
                            "SUBMODS | SUBMODS | Adding\n"
                            "SVAC | Sxxx | Adding via SUBMODS\n");
    // The assay name over eight characters is named with its shortened form.
    ASSERT_EQ(Warnings().size(), 1u);
    // AHVLONGNAME has eleven characters; the first eight, AHVLONGN, become the table name.
    EXPECT_NE(Warnings()[0].Find("AHVLONGNAME is ASSAYLIB is greater than 8 characters"), -1);
    EXPECT_NE(Warnings()[0].Find("trimmed to AHVLONGN."), -1);

    // Source texts are kept in lower case.
    ASSERT_TRUE(sheets.Apply());
    // The sheet was already a source, so Apply must not add it a second time.
    EXPECT_EQ(Sources("BUY"), std::vector<CString>{"data.xlsx[buy]"});
    EXPECT_EQ(Sources("SELL"), std::vector<CString>{"data.xlsx[sell]"});
    EXPECT_EQ(Sources("CAPS"), (std::vector<CString>{"other.xls[caps]", "data.xlsx[caps]"}));
    EXPECT_EQ(Sources("Scrd"), std::vector<CString>{"data.xlsx[scrd]"});
    EXPECT_EQ(Sources("SVAC"), std::vector<CString>{"data.xlsx[svac]"});
    // SVAC had no table before, so Apply creates one of the submodel kind. Scrd already had a
    // table and just gains a source.
    EXPECT_EQ(model.FindTableLinear("SVAC")->m_nKind, TABLEKIND_SUBMODEL_TABLE);
    EXPECT_EQ(Sources("ARL"), std::vector<CString>{"data.xlsx[arl]"});
    // The table carries the trimmed name, but its source keeps the full sheet name, since that is
    // what the workbook contains.
    EXPECT_EQ(Sources("AHVLONGN"), std::vector<CString>{"data.xlsx[ahvlongname]"});
    EXPECT_EQ(model.FindTableLinear("AHVLONGN")->m_nKind, TABLEKIND_ASSAY);
    EXPECT_EQ(Sources("BLNPROP"), (std::vector<CString>{"data.xlsx[blnabc]", "data.xlsx[bln12345]"}));
    EXPECT_EQ(model.FindTableLinear("SMIS"), nullptr);
}

TEST_F(AddWorkbookTest, LookupNamesOfShortSheets)
{
    // Four characters starting with a capital S stand as they are, but SELL.
    struct Case
    {
        const char* sheet;
        const char* table; // the table the sheet is matched with, or empty
    };
    // The model has a table Scrd, yet scrd finds no match because its s is small. Sabcd fails by
    // having five characters, and Sell and caps match their tables regardless of case.
    const Case cases[] = {{"Scrd", "Scrd"}, {"scrd", ""}, {"Sell", "SELL"}, {"Sabcd", ""}, {"caps", "CAPS"}};
    for (const Case& c : cases)
    {
        sheetNames = {c.sheet};
        // Without row names no further sheets are drawn in, and the single sheet is judged on its
        // own name.
        rowNames.clear();
        CAddWorkbookModel sheets(workbook, model, Readers());
        ASSERT_TRUE(sheets.Classify());
        const CWorkbookSheet& sheet = sheets.Sheets().front();
        // An ignored sheet carries the text Unknown Type as its table, so it is compared as an
        // empty name.
        EXPECT_EQ(sheet.m_nStatus == SHEET_IGNORED ? CString() : sheet.m_strTable, CString(c.table)) << c.sheet;
    }
}

TEST_F(AddWorkbookTest, RemoveAndTypeKeepDependentRowsAndRecordPresentSheets)
{
    CAddWorkbookModel sheets(workbook, model, Readers());
    ASSERT_TRUE(sheets.Classify());
    // Positions shift when rows are removed, so each one is looked up again by name; -1 means the
    // row is gone.
    const auto index = [&](const char* name)
    {
        for (size_t i = 0; i < sheets.Sheets().size(); ++i)
            if (sheets.Sheets()[i].m_strSheet == name)
                return static_cast<int>(i);
        return -1;
    };
    // Drops the warning about the long assay name that Classify has just given, leaving the
    // messages of the calls below.
    presenter.Clear();
    // An invalid row is refused silently: three refused calls leave two messages.
    EXPECT_EQ(sheets.Remove(-1), CAddWorkbookModel::Outcome::NoRow);
    EXPECT_EQ(sheets.Remove(index("ARL")), CAddWorkbookModel::Outcome::Dependent);
    EXPECT_EQ(sheets.CanChangeType(index("SVAC")), CAddWorkbookModel::Outcome::Dependent);
    EXPECT_EQ(Warnings(),
              (std::vector<CString>{"Unable to remove dependent Sheet", "Unable to change the type of this table."}));

    // The ASSAYLIB row takes the rows added through it along.
    EXPECT_EQ(sheets.Remove(index("ASSAYLIB")), CAddWorkbookModel::Outcome::Done);
    EXPECT_EQ(index("ARL"), -1);
    EXPECT_EQ(index("AHVLONGNAME"), -1);
    // SVAC was added through SUBMODS, so removing ASSAYLIB leaves it alone.
    EXPECT_NE(index("SVAC"), -1);
    // A present sheet removed is recorded for the caller.
    EXPECT_EQ(sheets.Remove(index("BUY")), CAddWorkbookModel::Outcome::Done);
    // The recorded source keeps the workbook's and sheet's own spelling, unlike the lower-case
    // text stored in the model.
    EXPECT_EQ(sheets.RemovedSources(), std::vector<CString>{"Data.xlsx[BUY]"});
    ASSERT_EQ(sheets.RemovedSheets().size(), 1u);
    EXPECT_EQ(sheets.RemovedSheets()[0].first, "BUY");

    // Another type: the status follows the table; the same type is no change.
    const int notes = index("Notes");
    // SELL has no source, so the row becomes an addition. BUY holds data.xlsx[buy], and the row
    // turns to present there even though its sheet is Notes.
    EXPECT_TRUE(sheets.SetType(notes, "SELL"));
    EXPECT_EQ(sheets.Sheets()[static_cast<size_t>(notes)].m_nStatus, SHEET_ADD);
    EXPECT_FALSE(sheets.SetType(notes, "SELL"));
    EXPECT_TRUE(sheets.SetType(notes, "BUY"));
    EXPECT_EQ(sheets.Sheets()[static_cast<size_t>(notes)].m_nStatus, SHEET_PRESENT);
}

TEST_F(AddWorkbookTest, AnUnreadableWorkbookGivesWarning93AndAddsNothing)
{
    listable = false;
    CAddWorkbookModel sheets(workbook, model, Readers());
    EXPECT_FALSE(sheets.Classify());
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].Find("Unable to read sheet information from table " + workbook), -1);
    EXPECT_FALSE(sheets.Apply());
    // These are the seven tables made in SetUp.
    EXPECT_EQ(model.m_tables.GetSize(), 7);
    EXPECT_TRUE(Sources("SELL").empty());
}
