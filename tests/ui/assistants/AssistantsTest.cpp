// The data assistants without windows: the commands' rules and titles, the
// Periods grid against PERIODS, the Supply & Demand grids against the
// purchase and sale records.
#include "tests/ui/wizard/WizardTestModel.h"
#include "ui/assistants/AssistantCatalogue.h"
#include "ui/assistants/PeriodsBinding.h"
#include "ui/assistants/SDBinding.h"
#include "ui/assistants/SolutionStatusContent.h"
#include "ui/assistants/SubModsBinding.h"
#include "ui/wizard/WizardOptions.h"

#include <gtest/gtest.h>

using namespace wizardtest;

namespace
{

// Answers the Yes/No questions in turn (then No).
class ScriptedPresenter : public CHeadlessMessagePresenter
{
public:
    // Used up from the front, one entry per Yes/No question; an OK box takes none. With the list
    // empty, the base presenter's own result is returned.
    std::vector<int> answers;
    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        // The base class runs first even when its result is thrown away, because it records the
        // box that Last() and GetMessages() report.
        const int result = CHeadlessMessagePresenter::ShowMessageBox(request);
        if ((request.style & MB_YESNO) == 0 || answers.empty())
            return result;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

// Installs its own presenter on construction, so a test must create the model before any code that
// may show a box. NewEntryChecks creates one for the presenter alone.
struct AssistantModel : WizardModel
{
    AssistantModel()
    {
        scripted.SetLogSink({});
        scripted.SetHasActiveWindow(TRUE);
        SetMessagePresenter(&scripted);
    }
    // Text of the latest box, or an empty string when none was shown, so it can be streamed into
    // any assertion message.
    std::string Last() const
    {
        return scripted.GetMessages().empty() ? "" : scripted.GetMessages().back().text.GetString();
    }
    ScriptedPresenter scripted;
};

TEST(AssistantCommands, EnabledByModelKindAndState)
{
    CDataAssistantState open;
    open.bModelOpen = TRUE;
    open.bIdle = TRUE;
    struct Case
    {
        UINT nCommand;
        int nModelType;
        BOOL bExpected;
    };
    // The kind alone decides here: PERIODS needs a periodic model, the plain Supply & Demand
    // window is refused for a global one, and the Global Supply window is refused for a standard
    // one.
    const Case cases[] = {
        {ID_DATA_ASSISTANT_PERIODS, MODELTYPE_STANDARD, FALSE},
        {ID_DATA_ASSISTANT_PERIODS, MODELTYPE_PERIODIC, TRUE},
        {ID_DATA_ASSISTANT_PERIODS, MODELTYPE_GLOBAL_PERIODIC, TRUE},
        {ID_DATA_ASSISTANT_SUPPLY_DEMAND, MODELTYPE_STANDARD, TRUE},
        {ID_DATA_ASSISTANT_SUPPLY_DEMAND, MODELTYPE_GLOBAL, FALSE},
        {ID_DATA_ASSISTANT_GLOBAL_SUPPLY, MODELTYPE_STANDARD, FALSE},
        {ID_DATA_ASSISTANT_GLOBAL_DEMAND, MODELTYPE_GLOBAL_PERIODIC, TRUE},
        {ID_DATA_ASSISTANT_INFEASIBILITIES, MODELTYPE_GLOBAL, TRUE},
        {ID_DATA_ASSISTANT_SOLUTION_STATUS, MODELTYPE_PERIODIC, TRUE},
        {ID_DATA_ASSISTANT_SETUP, MODELTYPE_STANDARD, FALSE}, // not an assistant
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so no model kind carries over to the next.
        CDataAssistantState state = open;
        state.nModelType = c.nModelType;
        EXPECT_EQ(CanOpenDataAssistant(c.nCommand, state), c.bExpected) << c.nCommand << " " << c.nModelType;
    }
    // Any open assistant, a run, or no model disables every assistant.
    for (BOOL CDataAssistantState::*flag : {&CDataAssistantState::bModelOpen, &CDataAssistantState::bIdle})
    {
        CDataAssistantState state = open;
        // The member pointer lowers one flag at a time while the other stays TRUE, so each flag is
        // shown to disable the command by itself.
        state.*flag = FALSE;
        EXPECT_FALSE(CanOpenDataAssistant(ID_DATA_ASSISTANT_INFEASIBILITIES, state));
    }
    CDataAssistantState busy = open;
    // This flag works the other way round, TRUE disables, so it cannot join the loop above, which
    // clears flags.
    busy.bAssistantOpen = TRUE;
    EXPECT_FALSE(CanOpenDataAssistant(ID_DATA_ASSISTANT_INFEASIBILITIES, busy));
}

TEST(AssistantCommands, Titles)
{
    // The model name is the last path component. Both separators count, a trailing one is ignored,
    // and a bare name comes back unchanged.
    EXPECT_EQ(AssistantModelName("C:\\Models\\Refinery"), "Refinery");
    EXPECT_EQ(AssistantModelName("/work/models/Refinery/"), "Refinery");
    EXPECT_EQ(AssistantModelName("Refinery"), "Refinery");
    const CDataAssistantInfo& periods = *FindDataAssistant(ID_DATA_ASSISTANT_PERIODS);
    // The editable title ends with the model name; the read-only form puts "Read Only" in its
    // place and needs no name.
    EXPECT_EQ(MakeAssistantTitle(periods, FALSE, "Refinery"), "Table PERIODS - Refinery");
    EXPECT_EQ(MakeAssistantTitle(periods, TRUE), "Table PERIODS - Read Only");
    // An assistant without a read-only title keeps its own.
    EXPECT_EQ(MakeAssistantTitle(*FindDataAssistant(ID_DATA_ASSISTANT_CAPACITIES), TRUE), "Stream Data Assistant");
    EXPECT_EQ(MakeAssistantTitle(*FindDataAssistant(ID_DATA_ASSISTANT_SUPPLY_DEMAND), TRUE),
              "Supply & Demand Data Assistant - Read Only");
}

struct PeriodsFixture
{
    explicit PeriodsFixture(AssistantModel& m) : wizard(&m.model, &m.options, FALSE), binding(wizard, grid)
    {
        grid.InitPeriodsGrid();
        // Must be set before FillGrid, which derives the start column from it. A fixed date keeps
        // the expected dates independent of the model's settings and of today.
        binding.m_dFirstStart = COleDateTime(2026, 1, 1, 0, 0, 0);
        binding.FillGrid();
    }
    // The binding is given the wizard and the grid, so it is declared last: members are built in
    // this order and destroyed in reverse.
    CPeriodsWizard wizard;
    CPeriodsWizGrid grid;
    CPeriodsBinding binding;
};

TEST(PeriodsAssistant, FillsDefaultsLocksFormulasAndComputesStartDates)
{
    AssistantModel m;
    PeriodsFixture f(m);
    // A failed wizard leaves nothing worth checking, so the test stops here and prints the box
    // that explains the failure.
    ASSERT_FALSE(f.wizard.m_bFailed) << m.Last();
    CPeriodsWizGrid& g = f.grid;
    EXPECT_EQ(g.GetCellText(0, PGC_IDENTIFIER), "1");
    EXPECT_EQ(g.GetCellText(1, PGC_DESCRIPTION), "February");
    EXPECT_DOUBLE_EQ(g.GetCellValue(0, PGC_PVF), 1.0); // missing cell: the default
    EXPECT_DOUBLE_EQ(g.GetCellValue(1, PGC_PVF), 0.9);
    EXPECT_EQ(g.GetCellText(0, PGC_RECURSE), "Yes"); // missing column: Yes
    EXPECT_EQ(g.GetCellText(1, PGC_MIP), "Yes");
    // February's length is a formula: locked, and with it the row buttons.
    EXPECT_TRUE(g.IsCellReadOnly(1, PGC_LENGTH));
    EXPECT_FALSE(g.IsCellReadOnly(0, PGC_LENGTH));
    EXPECT_FALSE(f.binding.AreRowButtonsEnabled());
    // The wizard was given the address of these options, but locks are worked out when the grid is
    // filled, so the change shows only after another FillGrid.
    m.options.OverwriteFormulas = TRUE;
    f.binding.FillGrid();
    EXPECT_FALSE(g.IsCellReadOnly(1, PGC_LENGTH));

    // 1 January plus 31 days; a new first date moves every later one.
    EXPECT_DOUBLE_EQ(g.GetCellDateTime(1, PGC_START), COleDateTime(2026, 2, 1, 0, 0, 0));
    // Only the first start date is entered by hand; later ones follow from the lengths and stay
    // locked.
    EXPECT_FALSE(g.IsCellReadOnly(0, PGC_START));
    EXPECT_TRUE(g.IsCellReadOnly(1, PGC_START));
    g.CommitDateTime(0, PGC_START, COleDateTime(2026, 3, 1, 0, 0, 0), "03/01/26");
    // Committing the date changes just that cell; this call moves the rest and returns TRUE
    // because something moved. The first row's length is still 31, so 1 March gives 1 April.
    EXPECT_TRUE(f.binding.RecalcStartDates());
    EXPECT_DOUBLE_EQ(g.GetCellDateTime(1, PGC_START), COleDateTime(2026, 4, 1, 0, 0, 0));
    // With nothing edited since, a second pass finds every date already right and returns FALSE.
    EXPECT_FALSE(f.binding.RecalcStartDates());

    // Writes each start date as text into the description, so "February" gives way to the date
    // computed above.
    f.binding.OnUpdateDateText();
    EXPECT_EQ(g.GetCellText(1, PGC_DESCRIPTION), "04/01/26"); // the date entry's order, two-digit year
}

// The first start date is the model's common start date, not the day the
// window opens; a model that has none yet starts today.
TEST(PeriodsAssistant, TheFirstStartIsTheModelsStartDate)
{
    // Shows the input: CommonStartDate
    AssistantModel m;
    CPeriodsWizard wizard(&m.model, &m.options, FALSE);
    CPeriodsWizGrid grid;
    ASSERT_TRUE(grid.InitPeriodsGrid());
    // Taken before the binding exists, so the binding's own reading of the clock cannot be
    // earlier, apart from rounding.
    const COleDateTime before = COleDateTime::GetCurrentTime();
    {
        CPeriodsBinding today(wizard, grid);
        // A DATE counts days, so 1.0 / 86400 allows one second of rounding.
        EXPECT_GE(static_cast<DATE>(today.m_dFirstStart), static_cast<DATE>(before) - 1.0 / 86400);
    }
    // Set after the wizard but before the second binding: the date reaches the grid through the
    // binding, not through what the wizard loaded earlier.
    m.model.m_settings.m_CommonStartDate.SetValue(COleDateTime(2025, 3, 1, 0, 0, 0));
    CPeriodsBinding binding(wizard, grid);
    binding.FillGrid();
    EXPECT_DOUBLE_EQ(grid.GetCellDateTime(0, PGC_START), COleDateTime(2025, 3, 1, 0, 0, 0));
    // 1 March 2025 plus the first period's 31 days.
    EXPECT_DOUBLE_EQ(grid.GetCellDateTime(1, PGC_START), COleDateTime(2025, 4, 1, 0, 0, 0));
}

TEST(PeriodsAssistant, ValidationNamesTheRow)
{
    struct Case
    {
        std::function<void(CPeriodsWizGrid&)> edit;
        std::string message;
    };
    // The model loads two periods, so grid row 2 is the first free one and is reported as "Row 3",
    // since messages count from one. Filling row 3 leaves row 2 as a gap, and the gap is what gets
    // named.
    const std::vector<Case> cases = {
        {[](CPeriodsWizGrid& g) { g.ClearCells(); }, "Row 1\nInvalid empty row."},
        {[](CPeriodsWizGrid& g) { g.CommitText(3, PGC_IDENTIFIER, "4"); }, "Row 3\nInvalid empty row."},
        {[](CPeriodsWizGrid& g) { g.CommitText(2, PGC_DESCRIPTION, "March"); }, "Row 3\nA blank Property Code"},
        {[](CPeriodsWizGrid& g) { g.CommitText(2, PGC_IDENTIFIER, "3"); }, "Row 3\nMissing Period Length."},
    };
    for (const Case& c : cases)
    {
        // A new model for each case, so neither edits nor recorded boxes from the previous case
        // can satisfy the check.
        AssistantModel m;
        PeriodsFixture f(m);
        c.edit(f.grid);
        EXPECT_FALSE(f.binding.ValidateGrid());
        // Position 0 means the message must begin with this text; whatever follows is not checked.
        EXPECT_EQ(m.Last().find(c.message), 0u) << m.Last();
    }
}

TEST(PeriodsAssistant, SaveWritesByPositionAndDeletesClearedPeriods)
{
    AssistantModel m;
    {
        PeriodsFixture f(m);
        f.grid.CommitText(0, PGC_LENGTH, "30");
        f.grid.CommitText(2, PGC_IDENTIFIER, "3");
        f.grid.CommitText(2, PGC_LENGTH, "31");
        // Answers the question that Save asks before it writes.
        m.scripted.answers = {IDYES};
        ASSERT_TRUE(f.binding.Save()) << m.Last();
    }
    // A second fixture loads the table again, so the values below come from what was saved and not
    // from the first grid.
    PeriodsFixture again(m);
    ASSERT_EQ(again.wizard.m_periods.GetSize(), 3);
    EXPECT_DOUBLE_EQ(again.wizard.m_periods.GetAt(0)->m_length.GetValue(), 30);
    EXPECT_EQ(again.wizard.m_periods.GetAt(2)->m_code.GetText(), "3");
    // February's formula is still there.
    EXPECT_TRUE(again.wizard.m_periods.GetAt(1)->m_length.IsFromFormula());

    // Clearing January's identifier removes it from PERIODS.
    again.grid.CommitText(0, PGC_IDENTIFIER, "");
    // A loaded row with its identifier emptied passes validation as a deletion, whereas a new row
    // holding just a description is refused.
    ASSERT_TRUE(again.binding.ValidateGrid()) << m.Last();
    ASSERT_TRUE(again.binding.BuildPeriodsRows());
    // BuildPeriodsRows only collects the rows to delete; this test stops before anything is
    // written.
    ASSERT_EQ(again.wizard.m_rowsToDelete.GetSize(), 1);
}

TEST(PeriodsAssistant, FormulaRowsAreNotMovedOrRemoved)
{
    AssistantModel m;
    // Snapshot for the last check, which proves that neither refused change reached the sheet.
    const auto before = SheetCells(m.workbook, "PERIODS", 4, 4);
    {
        // February holds a formula: clearing its identifier is refused.
        PeriodsFixture f(m);
        f.grid.CommitText(1, PGC_IDENTIFIER, "");
        EXPECT_FALSE(f.binding.BuildPeriodsRows());
        EXPECT_NE(m.Last().find("CAN NOT be completed"), std::string::npos) << m.Last();
    }
    {
        // Moving January onto February's row is refused as well.
        m.options.OverwriteFormulas = TRUE;
        PeriodsFixture f(m);
        ASSERT_TRUE(f.grid.SwapRowDown(0, TRUE));
        // Drops the boxes from the first block, so the same message found below must come from
        // this Save.
        m.scripted.Clear();
        EXPECT_FALSE(f.binding.Save());
        EXPECT_NE(m.Last().find("CAN NOT be completed"), std::string::npos) << m.Last();
    }
    EXPECT_EQ(SheetCells(m.workbook, "PERIODS", 4, 4), before);
}

TEST(PeriodsAssistant, MissingTableMayBeCreatedOrDeclined)
{
    for (int answer : {IDNO, IDYES})
    {
        AssistantModel m;
        // The wizard looks for the table while it is being constructed, so the source has to go,
        // and the answer be queued, before then.
        m.model.RemoveAllTableSources("PERIODS");
        m.scripted.answers = {answer};
        CPeriodsWizard wizard(&m.model, &m.options, FALSE);
        EXPECT_EQ(wizard.m_bFailed, answer == IDNO);
        // The first box is checked, not the last, because others may follow the question.
        EXPECT_EQ(m.scripted.GetMessages().front().text, "Unable to locate QUOR table PERIODS\n\nCreate new table?");
    }
}

TEST(PeriodsAssistant, MoreThanTheGridHoldsOpensNoWindow)
{
    AssistantModel m;
    {
        CXlsxEditor editor;
        ASSERT_TRUE(editor.Open(m.workbook.c_str()));
        const int sheet = editor.FindSheet("PERIODS");
        ASSERT_GE(sheet, 0);
        // The bound follows kMaxPeriods, while the message expected below spells out the count,
        // 37. A change to the limit must be carried into that text too.
        for (int row = 3; row <= kMaxPeriods + 1; ++row)
        {
            editor.SetText(sheet, row, 0, CString(std::to_string(row + 1).c_str()));
            editor.SetNumber(sheet, row, 2, 7);
        }
        // Saved, and the editor closed with its block, before the wizard reads the workbook.
        ASSERT_TRUE(editor.Save());
    }
    CPeriodsWizard wizard(&m.model, &m.options, FALSE);
    // Too many periods make the load fail as a whole; the list is not cut to fit the grid.
    EXPECT_TRUE(wizard.m_bFailed) << wizard.m_periods.GetSize();
    EXPECT_NE(m.Last().find("PERIODS lists 37 periods"), std::string::npos) << m.Last();
}

struct SDFixture
{
    // The comma operator in the first initialiser removes the table before the wizard's
    // constructor reads the model. In the constructor body it would be too late.
    explicit SDFixture(AssistantModel& m)
        // The fixture's UTILBUY has no data column.
        : wizard((m.model.RemoveAllTableSources("UTILBUY"), &m.model), &m.options, FALSE), buyGrid(SDT_BUY),
          sellGrid(SDT_SELL), buy(wizard, buyGrid, selection), sell(wizard, sellGrid, selection)
    {
        // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor cannot
        // hold such a return.
        EXPECT_FALSE(wizard.m_bFailed) << m.Last();
        buyGrid.Setup();
        sellGrid.Setup();
        buy.Fill();
        sell.Fill();
    }
    CSDWizard wizard;
    // Shared by both bindings, so one change of period applies to purchases and sales alike. It
    // stands before them because they are built from it.
    CSDSelection selection;
    CSDWizGrid buyGrid, sellGrid;
    CSDGridBinding buy, sell;
};

TEST(SupplyDemandAssistant, FillCommitAndPeriods)
{
    AssistantModel m;
    SDFixture f(m);
    CSDWizGrid& g = f.buyGrid;
    EXPECT_EQ(g.GetColumnCount(), 10);
    EXPECT_EQ(f.sellGrid.GetColumnCount(), 9);
    EXPECT_EQ(g.GetCellText(0, SDC_CODE), "HCR");
    EXPECT_DOUBLE_EQ(g.GetCellValue(0, SDC_VALUE), 76);
    EXPECT_TRUE(g.IsCellReadOnly(2, SDC_VALUE)); // LCR's cost is a formula
    EXPECT_TRUE(g.IsCellReadOnly(0, SDC_ACTIVITY));
    EXPECT_TRUE(g.IsCellReadOnly(3, SDC_CODE)); // no record

    // A default typed, then a period's minimum: each lands in its own slot.
    g.CommitText(0, SDC_VALUE, "80");
    // Typing alters only the grid; Commit carries the text into the record and marks that value as
    // changed.
    f.buy.Commit();
    const CSupplyDemandRow& hcr = *f.wizard.m_buyRows.GetAt(0);
    EXPECT_DOUBLE_EQ(hcr.Value(SD_COST).GetValue(), 80);
    EXPECT_TRUE(hcr.Value(SD_COST).IsChanged());
    // The period index starts at zero, so 1 means the second period. The grid shows it only after
    // Fill, and the edit above was committed before the switch.
    f.selection.nPeriod = 1;
    f.buy.Fill();
    EXPECT_DOUBLE_EQ(g.GetCellValue(0, SDC_MIN), 3); // MIN2
    g.CommitText(0, SDC_MIN, "");
    f.buy.Commit();
    // Emptied text is stored as a changed null, not as zero, while the default minimum keeps its 1
    // and stays unchanged.
    EXPECT_TRUE(hcr.PeriodValue(SDP_MIN, 1).IsNull());
    EXPECT_TRUE(hcr.PeriodValue(SDP_MIN, 1).IsChanged());
    EXPECT_DOUBLE_EQ(hcr.Value(SD_MIN).GetValue(), 1);
    EXPECT_FALSE(hcr.Value(SD_MIN).IsChanged());

    // An emptied code is refused; the record keeps its code.
    g.CommitText(1, SDC_CODE, "");
    f.buy.Commit();
    EXPECT_EQ(f.wizard.m_buyRows.GetAt(1)->m_code.GetText(), "URC");
}

TEST(SupplyDemandAssistant, AddRemoveCopyAndPaging)
{
    AssistantModel m;
    SDFixture f(m);
    CSDGridBinding& buy = f.buy;
    // Three rows: adding five makes eight, the last shown in the last row.
    for (int i = 0; i < 5; ++i)
        buy.Add();
    EXPECT_EQ(buy.RecordCount(), 8);
    // Eight records with the last one, index 7, in the bottom row and index 1 at the top: the grid
    // shows seven at a time.
    EXPECT_EQ(buy.m_nFirstRow, 1);
    EXPECT_EQ(f.buyGrid.GetCurrentRow(), kSDGridRows - 1);
    EXPECT_EQ(f.buyGrid.GetCellText(kSDGridRows - 1, SDC_CODE), "NEW");
    EXPECT_TRUE(buy.Scroll(SDS_TOP));
    // Scroll returns FALSE when the view cannot move, here because it is already at the top.
    EXPECT_FALSE(buy.Scroll(SDS_LINE_UP));
    EXPECT_TRUE(buy.Scroll(SDS_PAGE_DOWN));
    // A page down stops where the last record reaches the bottom row, so from 0 it moves by just
    // one.
    EXPECT_EQ(buy.m_nFirstRow, 1);

    // Removing an added row deletes nothing in BUY; a loaded row's code is kept.
    f.buyGrid.SelectCell(kSDGridRows - 1, SDC_CODE);
    ASSERT_TRUE(buy.Remove());
    EXPECT_EQ(f.wizard.DeletedNames(SDT_BUY).GetSize(), 0);
    // Grid rows are relative to the first one shown, so the view returns to the top to make row 1
    // the second record, URC.
    buy.Scroll(SDS_TOP);
    f.buyGrid.SelectCell(1, SDC_CODE);
    ASSERT_TRUE(buy.Remove());
    ASSERT_EQ(f.wizard.DeletedNames(SDT_BUY).GetSize(), 1);
    EXPECT_EQ(f.wizard.DeletedNames(SDT_BUY).GetAt(0), "URC");

    // A copy carries every period's values.
    f.buyGrid.SelectCell(0, SDC_CODE);
    ASSERT_TRUE(buy.Copy());
    // Copy appends its row, so the new record is the last one.
    const CSupplyDemandRow& copy = *f.wizard.m_buyRows.GetAt(buy.RecordCount() - 1);
    EXPECT_EQ(copy.m_code.GetText(), "HCR");
    // An empty loaded code marks the row as not coming from BUY, although its visible code repeats
    // HCR.
    EXPECT_TRUE(copy.m_loadedCode.IsEmpty());
    EXPECT_DOUBLE_EQ(copy.PeriodValue(SDP_MIN, 1).GetValue(), 3);

    // The selection on an empty row: a beep, nothing else.
    SDFixture small(m);
    // This fixture has the three loaded rows only, so row 5 holds no record.
    small.buyGrid.SelectCell(5, SDC_CODE);
    EXPECT_FALSE(small.buy.Remove());
    EXPECT_FALSE(small.buy.Copy());
}

TEST(SupplyDemandAssistant, SaveWritesOnlyTheChangedCell)
{
    AssistantModel m;
    const auto before = SheetCells(m.workbook, "BUY", 6, 9);
    {
        SDFixture f(m);
        f.buyGrid.CommitText(0, SDC_VALUE, "81");
        f.buy.Commit();
        m.scripted.answers = {IDYES};
        // Uses up the scripted Yes and must come before the save.
        ASSERT_TRUE(f.wizard.ConfirmTableUpdate());
        ASSERT_TRUE(f.wizard.SaveSupplyDemandTables()) << m.Last();
    }
    auto after = SheetCells(m.workbook, "BUY", 6, 9);
    // Equal sizes let the loop compare both snapshots by the same index.
    ASSERT_EQ(after.size(), before.size());
    int nDiffer = 0;
    for (size_t i = 0; i < after.size(); ++i)
        nDiffer += after[i] != before[i];
    EXPECT_EQ(nDiffer, 1);
    SDFixture again(m);
    EXPECT_DOUBLE_EQ(again.wizard.m_buyRows.GetAt(0)->Value(SD_COST).GetValue(), 81);
}

} // namespace

TEST(SubModsAssistant, SheetsOfferedAsSubmodels)
{
    CSubModArray listed;
    listed.Add(new CSubMod);
    listed.GetAt(0)->m_code.SetText("SCDU");
    std::vector<CListedSheet> sheets;
    for (const char* name : {"SCD1", "SELL", "Sell", "SCD12", "sCD1", "SCDU", "SCD1", "XCD1"})
        sheets.push_back({name, "book.xlsx"});
    // Only SCD1 survives: SELL is dropped in either case, SCD12 is too long, sCD1 and the second
    // SCD1 repeat it, SCDU is already listed, and XCD1 does not start with S.
    EXPECT_EQ(SubmodelCandidates(sheets, listed), std::vector<CString>{"SCD1"});
}

TEST(SubModsAssistant, NewEntryChecks)
{
    AssistantModel m;
    struct Case
    {
        const char* code;
        const char* combine;
        const char* report;
        BOOL ok;
        int nCombine;
        BOOL bReport;
        const char* message;
    };
    // The combine text is read up to its first non-digit: "2a" gives 2 and "x" gives 0, while an
    // empty text gives -1. An empty report text counts as No.
    const Case cases[] = {
        {"", "", "Yes", FALSE, 0, FALSE, "A Submodel code must be specified."},
        {"SAB", "", "Yes", FALSE, 0, FALSE, "Invalid Submodel code SAB\n\nA Submodel code must be 4 characters"},
        {"XABC", "", "Yes", FALSE, 0, FALSE, "Invalid Submodel code XABC"},
        {"sab1", "2a", "Yes", TRUE, 2, TRUE, ""},
        {"SAB1", "", "No", TRUE, -1, FALSE, ""},
        {"SAB1", "x", "", TRUE, 0, FALSE, ""},
    };
    for (const Case& c : cases)
    {
        CNewSubModEntry entry;
        EXPECT_EQ(CheckNewSubModEntry(c.code, c.combine, c.report, entry), c.ok) << c.code;
        // A refused entry is judged by its message alone; its numbers in the table are
        // placeholders.
        if (c.ok)
        {
            EXPECT_EQ(entry.strCode, c.code);
            EXPECT_EQ(entry.nCombine, c.nCombine) << c.combine;
            EXPECT_EQ(entry.bReport, c.bReport) << c.report;
        }
        else
            EXPECT_EQ(m.Last().find(c.message), 0u) << m.Last();
    }
}

TEST(SubModsAssistant, WorkbooksOfTheFolderAndItsDirectSubfolders)
{
    testsupport::TempFolder folder{"submods-books"};
    // Created first, because opening a file stream does not create missing folders.
    std::filesystem::create_directories(folder.path() / "one" / "two");
    for (const char* file : {"a.xlsx", "B.XLS", "c.xlw", "notes.txt", "one/d.Xlsx", "one/two/e.xlsx"})
        std::ofstream(folder.path() / file) << "x";
    std::vector<std::string> names;
    for (const CString& path : FindModelWorkbooks(folder.path().string().c_str()))
        names.push_back(std::filesystem::path(path.GetString()).filename().string());
    // Directory order is unspecified, so the names are sorted before comparing. The comparison is
    // by character code, which puts "B.XLS" ahead of "a.xlsx".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.XLS", "a.xlsx", "c.xlw", "d.Xlsx"}));
}

TEST(SolutionStatusAssistant, ValuesAreFormattedAsTheWindowShowsThem)
{
    struct Case
    {
        double value;
        const char* objective;
        const char* marginal;
    };
    // The two formats switch to an exponent at different points. 123456.7 does so as an objective
    // but not as a marginal value; -2000000 does so as a marginal value but stays fixed as an
    // objective, so the sign matters there.
    const Case cases[] = {
        {123456.7, "1.2346e+05", "123456.7000"},
        {99999.5, "99999.5000", "99999.5000"},
        {-2000000, "-2000000.0000", "-2.0000e+06"},
        {1e15, "1.0000e+15", "1.0000e+15"},
        {-1.25, "-1.2500", "-1.2500"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(FormatObjectiveValue(c.value), c.objective) << c.value;
        EXPECT_EQ(FormatMarginalValue(c.value), c.marginal) << c.value;
    }
}
