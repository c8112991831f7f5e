#include "tests/ui/wizard/WizardTestModel.h"
#include "formats/ModelType.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "platform/workbook/XlsxEditor.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "tables/QuorIoTable.h"
#include "tables/TableSourceList.h"
#include "ui/wizard/QuorWizard.h"
#include "ui/wizard/SDWizard.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace wizardtest;

TEST(WizardReaders, SupplyDemandRowsFromAWorkbook)
{
    // Shows the input: VOLBASIS
    WizardModel m;
    CQuorWizard& w = *m.wizard;
    ASSERT_TRUE(w.ReadPeriodsTable());
    ASSERT_EQ(w.m_periods.GetSize(), 2);
    EXPECT_EQ(w.m_periods.GetAt(1)->m_length.GetValue(), 28.0);
    EXPECT_TRUE(w.m_periods.GetAt(1)->m_length.IsFromFormula());
    EXPECT_EQ(w.m_periods.GetAt(0)->m_pvf.GetValue(), 1.0); // no PVF cell: the default
    EXPECT_EQ(w.m_periods.GetAt(1)->m_pvf.GetValue(), 0.9);

    // MIN goes to the field, MIN1 and MIN2 to the period slots; PRICE and the
    // lower-case "text" are not BUY's; the comment row is not a row.
    ASSERT_TRUE(w.ReadBuyTable(FALSE)) << m.LastMessage();
    EXPECT_TRUE(w.m_bFound[SDT_BUY]);
    EXPECT_EQ(Dump(w.m_buyRows), (std::vector<std::string>{
                                     "HCR|Heavy crude|MIN=1|COST=76|COST[1]=77f|MIN[0]=2|MIN[1]=3",
                                     "URC|Urals|COST=60",
                                     "LCR||COST=152f|MIN[1]=4",
                                 }));
    EXPECT_FALSE(w.m_buyRows.GetAt(0)->IsChanged());

    // SELL's COST is not read; VPRICE1 is period 0's VPRICE; a second PGS is a
    // second record (the row without ROWNAMES the table layer leaves out).
    ASSERT_TRUE(w.ReadSellTable(FALSE)) << m.LastMessage();
    EXPECT_EQ(Dump(w.m_sellRows), (std::vector<std::string>{
                                      "PGS|Premium gasoline|MAX=50|PRICE=120|VPRICE[0]=118",
                                      "PGS|second PGS",
                                  }));

    // DEMAND without VOL: VOLBASIS decides the value, present and typed in.
    m.model.m_settings.m_VOLBASIS.SetValue(1);
    ASSERT_TRUE(w.ReadDemandTable(FALSE));
    EXPECT_EQ(Dump(w.m_demandRows), (std::vector<std::string>{"D1|demand one|PRICE=10|VOL=1"}));
    m.model.m_settings.m_VOLBASIS.SetValue(0);
    ASSERT_TRUE(w.ReadDemandTable(FALSE));
    EXPECT_EQ(Dump(w.m_demandRows), (std::vector<std::string>{"D1|demand one|PRICE=10|VOL=0"}));

    // A table the model does not list: not found, no message.
    ASSERT_TRUE(w.ReadGSupplyTable(FALSE));
    EXPECT_FALSE(w.m_bFound[SDT_GSUPPLY]);
    EXPECT_TRUE(m.Messages().empty());
    EXPECT_FALSE(w.m_bReadOnly);
    EXPECT_TRUE(w.m_bWritable);
}

TEST(WizardReaders, BlendsSubmodelsAndRefusedTables)
{
    WizardModel m;
    CQuorWizard& w = *m.wizard;
    ASSERT_TRUE(w.ReadSubModsTable(FALSE));
    ASSERT_EQ(w.m_subMods.GetSize(), 3);
    const int reports[] = {1, 1, 0};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.m_subMods.GetAt(i)->m_report.GetValue(), reports[i]) << i;
    EXPECT_EQ(w.m_subMods.GetAt(0)->m_combine.GetValue(), 2);
    EXPECT_EQ(w.m_subMods.GetAt(1)->m_combine.GetValue(), -2);
    EXPECT_TRUE(w.m_subMods.GetAt(2)->m_combine.IsNull());

    ASSERT_TRUE(w.ReadBlendsTable(FALSE));
    ASSERT_EQ(w.m_blends.GetSize(), 2);
    EXPECT_NE(w.m_blends.GetAt(0)->m_blendType.GetValue(), 0); // FORM empty: a specification blend
    EXPECT_EQ(w.m_blends.GetAt(1)->m_blendType.GetValue(), 0);

    struct Case
    {
        const char* table;
        const char* message;
    };
    const Case cases[] = {
        {"DEMALLOC", "Required column missing [TEXT]\n\n"},
        {"UTILBUY", "No columns were detected in the table."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        m.presenter.Clear();
        const SupplyDemandTable table = CString(c.table) == "DEMALLOC" ? SDT_DEMALLOC : SDT_UTILBUY;
        EXPECT_FALSE(w.ReadSupplyDemandTable(table, FALSE));
        const std::string text = m.LastMessage();
        EXPECT_EQ(text.find(c.message), 0u) << text;
        // The message names the workbook and the sheet (as the model file spells them).
        CString lower(text.c_str());
        lower.MakeLower();
        CString sheet(c.table);
        sheet.MakeLower();
        EXPECT_NE(lower.Find("sd.xlsx[" + sheet + "]"), -1) << text;
    }
}

TEST(WizardReaders, AccessFlagsRefuseSaving)
{
    {
        WizardModel m;
        // A workbook that another program holds open: not writable, whatever
        // the reference flag says; a save is refused with 15238.
        std::ofstream(m.folder / ".~lock.SD.xlsx#") << "someone,host\n";
        ASSERT_TRUE(m.wizard->ReadBuyTable(TRUE));
        EXPECT_FALSE(m.wizard->m_bWritable);
        EXPECT_FALSE(m.wizard->m_bReadOnly);
        EXPECT_FALSE(m.wizard->ConfirmTableUpdate());
        EXPECT_NE(m.LastMessage().find("open by another program.\n\nChanges CAN NOT be saved!"), std::string::npos);
    }
    {
        // Read-only: the update method 3 refuses with 15237; otherwise the
        // question, which answers No while message boxes are off.
        WizardModel m;
        m.options.UpdateMethod = WIZ_UPDATE_READ_ONLY;
        EXPECT_FALSE(m.wizard->ConfirmTableUpdate());
        EXPECT_NE(m.LastMessage().find("Read Only or Combined.\n\nChanges CAN NOT be saved!"), std::string::npos);
        m.options.UpdateMethod = WIZ_UPDATE_EDIT;
        EnableMessageBoxes(FALSE);
        EXPECT_FALSE(m.wizard->ConfirmTableUpdate());
    }
}

TEST(WizardWriters, OnlyChangedCellsOfChangedRowsAreWritten)
{
    WizardModel m;
    CQuorWizard& w = *m.wizard;
    const std::vector<std::string> before = SheetCells(m.workbook, "BUY", 8, 10);
    ASSERT_TRUE(w.ReadPeriodsTable());
    ASSERT_TRUE(w.ReadBuyTable(FALSE));
    ASSERT_EQ(w.m_buyRows.GetSize(), 3);

    // Nothing changed: nothing opened, nothing written.
    EXPECT_TRUE(w.UpdateBuyTable());
    EXPECT_EQ(w.m_writtenWorkbooks.GetSize(), 0);

    w.m_buyRows.GetAt(0)->Value(SD_COST).SetValue(80.0); // HCR COST
    CNullableDouble& min2 = w.m_buyRows.GetAt(2)->PeriodValue(SDP_MIN, 1);
    min2.SetFlags(min2.GetFlags() | CNullableValue::FlagNoValue | CNullableValue::FlagChangedAny); // LCR MIN2 cleared
    w.DeletedNames(SDT_BUY).Add("URC");
    CSupplyDemandRow* added = InitSupplyDemandRow();
    added->m_code.SetText("VGO");
    added->m_text.SetText("Vacuum gas oil");
    added->Value(SD_COST).SetValue(5.0);
    w.m_buyRows.Add(added);

    // The columns are those some record changed; unchanged cells are blank markers.
    w.BuildSupplyDemandRows(SDT_BUY);
    std::vector<std::string> columns;
    for (int i = 0; i < w.m_dataColumns.GetSize(); ++i)
        columns.emplace_back(w.m_dataColumns.GetAt(i)->columnName.GetString());
    EXPECT_EQ(columns, (std::vector<std::string>{"ROWNAMES", "TEXT", "COST", "MIN2"}));
    ASSERT_EQ(w.m_rowsToUpdate.GetSize(), 3);
    EXPECT_TRUE(w.m_rowsToUpdate.GetAt(0)->dataCells.GetAt(0)->IsPlaceholder());
    EXPECT_TRUE(w.m_rowsToUpdate.GetAt(0)->dataCells.GetAt(3)->IsPlaceholder());

    m.options.RemoveRowMethod = WIZ_REMOVE_TO_STAR;
    ASSERT_TRUE(w.UpdateBuyTable()) << ::testing::PrintToString(m.Messages());
    EXPECT_EQ(w.m_writtenWorkbooks.GetSize(), 1);

    // Without LibreOffice the formula results stay as cached, and the save
    // names the formula cells (LCR's COST reads HCR's changed COST).
    EXPECT_NE(m.LastMessage().find("keep the results of their last recalculation"), std::string::npos)
        << m.LastMessage();
    EXPECT_NE(m.LastMessage().find("BUY!H2, BUY!C4"), std::string::npos) << m.LastMessage();
    EXPECT_NE(CString(w.m_strSaveNotes).Find("BUY!C4"), -1);

    const std::vector<std::string> after = SheetCells(m.workbook, "BUY", 8, 10);
    // Read back: HCR's COST, LCR's MIN2 emptied, URC gone, VGO appended.
    ASSERT_TRUE(w.ReadBuyTable(FALSE));
    EXPECT_EQ(Dump(w.m_buyRows), (std::vector<std::string>{
                                     "HCR|Heavy crude|MIN=1|COST=80|COST[1]=77f|MIN[0]=2|MIN[1]=3",
                                     "LCR||COST=152f",
                                     "VGO|Vacuum gas oil|COST=5",
                                 }));
    // Formulas, the comment row and the untouched cells stay as they were.
    auto has = [](const std::vector<std::string>& cells, const std::string& cell)
    { return std::find(cells.begin(), cells.end(), cell) != cells.end(); };
    EXPECT_TRUE(has(after, "1,7==C2+1"));
    EXPECT_TRUE(has(after, "3,2==C2*2")); // LCR moved up into URC's row
    for (const std::string& cell : before)
    {
        if (cell.rfind("2,", 0) == 0 || cell.rfind("3,", 0) == 0 || cell.rfind("4,", 0) == 0 ||
            cell.rfind("1,2=", 0) == 0)
            continue; // URC's row went, LCR moved up; HCR's COST changed
        EXPECT_TRUE(has(after, cell)) << cell;
    }
    EXPECT_TRUE(std::any_of(after.begin(), after.end(),
                            [](const std::string& cell)
                            { return cell.rfind("1,2=", 0) == 0 && cell.find(">80<") != std::string::npos; }));
}

TEST(WizardWriters, CommentMethodAndRefusals)
{
    WizardModel m;
    CQuorWizard& w = *m.wizard;
    ASSERT_TRUE(w.ReadBuyTable(FALSE));
    m.options.RemoveRowMethod = WIZ_REMOVE_COMMENT;
    w.DeletedNames(SDT_BUY).Add("URC");
    w.m_buyRows.GetAt(0)->m_code.SetText("HCX"); // renamed: found by its loaded code
    ASSERT_TRUE(w.UpdateBuyTable()) << m.LastMessage();
    CTableSourceListOf<CQuorModelFile> sources(m.model);
    CQuorIoTable table("BUY", &sources, nullptr);
    ASSERT_EQ(table.GetReadStatus(), 0);
    std::vector<std::string> names;
    for (int r = 0; r < table.GetRowCount(); ++r)
    {
        CString name;
        table.GetRowName(name, r);
        names.emplace_back(name.GetString());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"HCX", "LCR"}));
    EXPECT_TRUE(SheetCells(m.workbook, "BUY", 8, 10).size() > 0);
    const std::vector<std::string> cells = SheetCells(m.workbook, "BUY", 8, 1);
    EXPECT_NE(cells[3].find("*URC"), std::string::npos) << cells[3];

    // A read-only method writes nothing: the bytes stay.
    std::ifstream in(m.workbook, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    m.options.UpdateMethod = WIZ_UPDATE_READ_ONLY;
    w.m_buyRows.GetAt(1)->Value(SD_COST).SetValue(1.0);
    EXPECT_FALSE(w.UpdateBuyTable());
    std::ifstream again(m.workbook, std::ios::binary);
    EXPECT_EQ(bytes, std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()));
}

} // namespace

namespace
{
using namespace wizardtest;

TEST(WizardTaskWizards, SupplyDemandWizardReadsItsTables)
{
    WizardModel m;
    // UTILBUY has one column: the wizard fails after the reader's message.
    CSDWizard failed(&m.model, &m.options, FALSE);
    EXPECT_TRUE(failed.m_bFailed);
    EXPECT_NE(m.LastMessage().find("No columns were detected"), std::string::npos);

    // Without UTILBUY (and without PERIODS in a model that is not periodic) it opens.
    m.model.RemoveAllTableSources("UTILBUY");
    m.model.m_settings.m_ModelType.SetValue(MODELTYPE_STANDARD);
    m.presenter.Clear();
    CSDWizard wizard(&m.model, &m.options, FALSE);
    EXPECT_FALSE(wizard.m_bFailed) << m.LastMessage();
    EXPECT_EQ(wizard.m_periods.GetSize(), 0);
    EXPECT_EQ(wizard.m_buyRows.GetSize(), 3);
    EXPECT_FALSE(wizard.m_bFound[SDT_UTILBUY]);
}

TEST(WizardTaskWizards, MoreThan36PeriodsAreRefused)
{
    WizardModel m;
    {
        CXlsxEditor editor;
        ASSERT_TRUE(editor.Open(m.workbook.c_str()));
        const int sheet = editor.FindSheet("PERIODS");
        for (int r = 3; r <= 37; ++r)
            ASSERT_TRUE(editor.SetText(sheet, r, 0, CString(std::to_string(r).c_str())));
        ASSERT_TRUE(editor.Save()) << editor.GetErrorMessage().GetString();
    }
    EXPECT_FALSE(m.wizard->ReadPeriodsTable());
    EXPECT_EQ(m.LastMessage().find("Table PERIODS lists 37 periods"), 0u) << m.LastMessage();
}

} // namespace

namespace
{
using namespace wizardtest;

TEST(WizardWriters, SubmodelReportFlagsAreWrittenAsZeroOrCleared)
{
    WizardModel m;
    CQuorWizard& w = *m.wizard;
    ASSERT_TRUE(w.ReadSubModsTable(FALSE));
    w.m_subMods.GetAt(0)->m_report.SetValue(0); // SCD1: reported (empty cell) -> not reported
    w.m_subMods.GetAt(2)->m_report.SetValue(1); // SCD3: 0 -> reported
    w.BuildSubModsRows();
    std::vector<std::string> columns;
    for (int i = 0; i < w.m_dataColumns.GetSize(); ++i)
        columns.emplace_back(w.m_dataColumns.GetAt(i)->columnName.GetString());
    EXPECT_EQ(columns, (std::vector<std::string>{"ROWNAMES", "TEXT", "REPORT"}));
    ASSERT_TRUE(w.UpdateSubModsTable()) << m.LastMessage();
    ASSERT_TRUE(w.ReadSubModsTable(FALSE));
    const int reports[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w.m_subMods.GetAt(i)->m_report.GetValue(), reports[i]) << i;
    EXPECT_EQ(w.m_subMods.GetAt(0)->m_combine.GetValue(), 2); // untouched
    const std::vector<std::string> cells = SheetCells(m.workbook, "SUBMODS", 4, 4);
    for (const std::string& cell : cells)
    {
        if (cell.rfind("3,2=", 0) == 0)
        {
            EXPECT_EQ(cell.find("<v>"), std::string::npos) << cell; // SCD3's REPORT cell emptied
        }
        if (cell.rfind("1,2=", 0) == 0)
        {
            EXPECT_NE(cell.find("<v>0</v>"), std::string::npos) << cell;
        }
    }
}

} // namespace
