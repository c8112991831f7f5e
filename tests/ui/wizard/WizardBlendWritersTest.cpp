// The blending assistant's save: a blend copied (its cells and SELL row
// with it, found by the blend's key), a blend renamed, a stock's cell
// removed, a property renamed in BLNSPEC and BLNPROP, written through the
// save sequence and read back; formulas and untouched cells stay.
#include "tests/ui/wizard/WizardTestModel.h"
#include "ui/wizard/RecursionWizard.h"
#include "ui/wizard/TaskWizards.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace wizardtest;

std::string Values(const CValueArray& values)
{
    std::string s;
    for (int i = 0; i < values.GetSize(); ++i)
        s += std::string(i ? "," : "") + values.GetAt(i)->m_name.GetText().GetString() + "=" +
             Number(values.GetAt(i)->m_value.GetValue());
    return s;
}

template <class List>
std::vector<std::string> Rows(const List& rows)
{
    std::vector<std::string> out;
    for (int i = 0; i < rows.GetSize(); ++i)
        out.push_back(std::string(rows.GetAt(i)->m_code.GetText().GetString()) + "|" + Values(rows.GetAt(i)->m_values));
    return out;
}

std::vector<std::string> Names(const CStringArray& names)
{
    std::vector<std::string> out;
    for (int i = 0; i < names.GetSize(); ++i)
        out.emplace_back(names.GetAt(i).GetString());
    return out;
}

CNamedValue* Cell(CValueArray& values, const char* name)
{
    const int i = values.FindName(name);
    return i < 0 ? nullptr : values.GetAt(i);
}

const std::vector<std::string> kBlendingSheets = {"BLENDS", "SELL", "BLNMIX", "BLNSPEC", "BLNTARG", "BLNPROP"};

TEST(WizardBlendWriters, CopyRenameRemoveAndPropertyRenameAreSaved)
{
    WizardModel m("Tables.xlsx", false, &kBlendingSheets);
    auto w = std::make_unique<CBlendingWizard>(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(w->m_bFailed) << m.LastMessage();

    // Rename RGS to RGX: its columns follow in BLNMIX and BLNSPEC.
    w->m_blends.GetAt(1)->m_code.SetText("RGX");
    // Copy PGS as PGN (after the rename: the copy finds PGS by its key).
    ASSERT_TRUE(w->CopyBlend(0, "PGN", "New premium"));
    ASSERT_EQ(w->m_sellRows.GetSize(), 3);
    w->m_sellRows.GetAt(2)->Value(SD_PRICE).SetValue(130.0);
    Cell(w->m_blnSpecRows.GetAt(0)->m_values, "PGN")->m_value.SetValue(97.0); // its own octane minimum
    // Reformate leaves PGS; RON becomes MON in the specifications and properties.
    CRowCol& reformate = *w->m_blnMixRows.GetAt(1);
    ASSERT_TRUE(reformate.m_values.RemoveValue("PGS", reformate.m_removedValues));
    w->RenameSpecProperty("MON", "RON");
    w->RenameBlendPropertyColumn("MON", "RON");

    // BLNMIX's rows: the copied column, the removed cell emptied.
    w->BuildBlnMixColumnRenames();
    ASSERT_EQ(w->m_columnRenames.GetSize(), 1);
    ASSERT_TRUE(w->SaveBlendingTables()) << ::testing::PrintToString(m.Messages());

    CBlendingWizard again(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(again.m_bFailed) << m.LastMessage();
    std::vector<std::string> blends;
    for (int i = 0; i < again.m_blends.GetSize(); ++i)
        blends.push_back(std::string(again.m_blends.GetAt(i)->m_code.GetText().GetString()) + "/" +
                         std::to_string(again.m_blends.GetAt(i)->m_blendType.GetValue() != 0));
    EXPECT_EQ(blends, (std::vector<std::string>{"PGS/1", "RGX/0", "PGN/1"}));
    EXPECT_EQ(Names(again.m_blnMixColumns), (std::vector<std::string>{"PGS", "RGX", "PGN"}));
    EXPECT_EQ(Rows(again.m_blnMixRows), (std::vector<std::string>{"NAP|PGS=1,RGX=1,PGN=1", "REF|PGN=1"}));
    EXPECT_EQ(Rows(again.m_blnSpecRows),
              (std::vector<std::string>{"NMON|PGS=95,RGX=91,PGN=97", "XSUL|PGS=0.01,RGX=0.05,PGN=0.01"}));
    ASSERT_EQ(again.m_blnTargRows.GetSize(), 1);
    EXPECT_EQ(Values(again.m_blnTargRows.GetAt(0)->m_values), "PGS=92,PGN=92");
    EXPECT_EQ(Values(again.m_blnTargRows.GetAt(0)->m_downPenalties), "PGS=2,PGN=2");
    EXPECT_EQ(Names(again.m_blnPropTables.GetAt(0)->m_columns), (std::vector<std::string>{"MON", "SUL"}));
    std::vector<std::string> sales;
    for (int i = 0; i < again.m_sellRows.GetSize(); ++i)
        sales.emplace_back(again.m_sellRows.GetAt(i)->m_code.GetText().GetString());
    EXPECT_EQ(sales, (std::vector<std::string>{"PGS", "RGS", "PGN"}));
    EXPECT_EQ(again.m_sellRows.GetAt(2)->Value(SD_PRICE).GetValue(), 130.0);
    EXPECT_EQ(again.m_sellRows.GetAt(2)->Value(SD_MIN).GetValue(), 5.0);
    // BLNPROP's formula and BLNTARG's stay.
    const auto formulasAfter = SheetCells(m.workbook, "BLNPROP", 4, 5);
    EXPECT_NE(std::find(formulasAfter.begin(), formulasAfter.end(), "2,2==C2+30"), formulasAfter.end());
    const auto targets = SheetCells(m.workbook, "BLNTARG", 3, 12);
    EXPECT_NE(std::find(targets.begin(), targets.end(), "1,6==E2/46"), targets.end());
}

TEST(WizardBlendWriters, DeletingABlendFindsItsCellsByItsKey)
{
    WizardModel m("Tables.xlsx", false, &kBlendingSheets);
    CBlendingWizard w(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(w.m_bFailed) << m.LastMessage();
    // A renamed blend still loses its cells and SELL row when deleted.
    w.m_blends.GetAt(0)->m_code.SetText("PGQ");
    ASSERT_TRUE(w.DeleteBlend(0));
    EXPECT_EQ(Names(w.m_deletedBlends), (std::vector<std::string>{"PGS"}));
    EXPECT_EQ(Names(w.DeletedNames(SDT_SELL)), (std::vector<std::string>{"PGS"}));
    EXPECT_EQ(Rows(w.m_blnMixRows), (std::vector<std::string>{"NAP|RGS=1", "REF|"}));
    EXPECT_EQ(Values(w.m_blnTargRows.GetAt(0)->m_removedUpPenalties), "PGS=1");
    // New blends get their own keys.
    EXPECT_EQ(w.MakeNewBlendName(), "NEW1");
    EXPECT_EQ(w.MakeNewBlendName(), "NEW2");
    EXPECT_FALSE(w.DeleteBlend(5));

    ASSERT_TRUE(w.SaveBlendingTables()) << ::testing::PrintToString(m.Messages());
    CBlendingWizard again(&m.model, nullptr, &m.options, FALSE);
    EXPECT_EQ(again.m_blends.GetSize(), 1);
    EXPECT_EQ(again.m_sellRows.GetSize(), 1);
    EXPECT_EQ(Rows(again.m_blnMixRows), (std::vector<std::string>{"NAP|RGS=1", "REF|"}));
    EXPECT_EQ(Values(again.m_blnTargRows.GetAt(0)->m_values), "");
}

TEST(WizardPoolRows, NewPoolRowsAndTheirEstimates)
{
    const std::vector<std::string> sheets = {"PGUESS", "BLNPROP"};
    WizardModel m("Tables.xlsx", false, &sheets);
    CRecursionWizard w(&m.model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(w.m_bFailed) << m.LastMessage();
    CStringArray feeds, texts, properties;
    feeds.Add("A01");
    feeds.Add("A02");
    texts.Add("feed one");
    texts.Add("feed two");
    properties.Add("SPG");
    properties.Add("SUL");
    ASSERT_TRUE(w.BuildPoolRows(feeds, texts, properties, "SFCC", "P01", "pool one", TRUE, 'G'));
    EXPECT_EQ(
        Rows(w.m_namedTableRows),
        (std::vector<std::string>{"WBALA01|A01=1", "WBALA02|A02=1", "WBALP01|A01=-1,A02=-1", "*|",
                                  "RBALP01|A01=-1,A02=-1,P01=1", "RSPGP01|A01=-999,A02=-999,P01=999",
                                  "RSULP01|A01=-999,A02=-999,P01=999", "*|", "PSPGAVG|P01=999", "PSULAVG|P01=999"}));
    EXPECT_EQ(std::string(w.m_namedTableRows.GetAt(4)->m_text.GetText().GetString()), "P01 RECURSION BALANCE");
    w.m_bCreateBalanceRows = FALSE;
    ASSERT_TRUE(w.BuildPoolRows(feeds, texts, properties, "SFCC", "P01", "pool one", FALSE, 'G'));
    EXPECT_EQ(std::string(w.m_namedTableRows.GetAt(0)->m_code.GetText().GetString()), "*");

    // SUL is a PGUESS column already; SPG is added to it.
    ASSERT_TRUE(w.AddPoolToPguess("P01", properties));
    EXPECT_EQ(properties.GetSize(), 0);
    CBlnXXXX& guesses = *w.m_pguessTables.GetAt(0);
    EXPECT_EQ(Names(guesses.m_columns), (std::vector<std::string>{"TEXT", "SUL", "API", "SPG"}));
    EXPECT_EQ(Rows(guesses.m_rows).back(), "P01|SUL=999,SPG=999");
    // Too many columns for PGUESS: a continuation table with every row code.
    while (guesses.m_columns.GetSize() < 247)
        guesses.m_columns.Add("C" + std::to_string(guesses.m_columns.GetSize()));
    properties.Add("X01");
    properties.Add("X02");
    ASSERT_TRUE(w.AddPoolToPguess("P02", properties));
    EXPECT_EQ(Names(w.m_pguessTableNames), (std::vector<std::string>{"PGUESS", "PGUESS0"}));
    EXPECT_EQ(Rows(w.m_pguessTables.GetAt(1)->m_rows),
              (std::vector<std::string>{"PCD1|", "P01|", "P02|X01=999,X02=999"}));
}

TEST(WizardPoolRows, ContinuationTableIsCreatedThroughTheFormatChooser)
{
    const std::vector<std::string> none;
    WizardModel m("Tables.xlsx", false, &none);
    // A model loaded from its folder (no model file yet), so that it can be saved.
    CQuorModelFile model;
    const std::filesystem::path folder = m.folder.str();
    ASSERT_TRUE(model.Load(folder.filename().c_str(), folder.parent_path().c_str(), "Xlsx", TRUE, TRUE));
    for (const char* sheet : {"PGUESS", "BLNPROP"})
        model.m_tables.Add(new CQuorModelFileTable(sheet, m.workbook.c_str(), sheet, folder.c_str(), true, 6,
                                                   COleDateTime::GetCurrentTime()));
    model.SortTables();
    CRecursionWizard w(&model, nullptr, &m.options, FALSE);
    ASSERT_FALSE(w.m_bFailed) << m.LastMessage();
    CBlnXXXX& guesses = *w.m_pguessTables.GetAt(0);
    while (guesses.m_columns.GetSize() < 248)
        guesses.m_columns.Add("C" + std::to_string(guesses.m_columns.GetSize()));
    CStringArray properties;
    properties.Add("X01");
    ASSERT_TRUE(w.AddPoolToPguess("PCD1", properties));
    ASSERT_EQ(w.m_pguessTableNames.GetSize(), 2);

    // Without a chooser (no dialog) nothing is created and the save fails.
    SetWizardFormatChooser({});
    EXPECT_FALSE(w.UpdateRecursionTables());
    EXPECT_NE(m.LastMessage().find("Create Table Failed."), std::string::npos) << m.LastMessage();

    std::vector<CString> asked;
    SetWizardFormatChooser(
        [&asked](const CWizardOptions&, CString& format)
        {
            asked.push_back("asked");
            format = "Excel5";
            return TRUE;
        });
    const BOOL ok = w.UpdateRecursionTables();
    SetWizardFormatChooser({});
    ASSERT_TRUE(ok) << ::testing::PrintToString(m.Messages());
    EXPECT_EQ(asked.size(), 1u);
    // The new table is in the model file, saved for the next run, and reads back.
    CString path, part;
    ASSERT_TRUE(model.GetFirstTableSource("PGUESS0", path, part));
    CQuorModelFile reloaded;
    ASSERT_TRUE(reloaded.LoadFromDirectory(folder.filename().c_str(), folder.c_str()));
    EXPECT_TRUE(reloaded.GetFirstTableSource("PGUESS0", path, part));
    ASSERT_TRUE(w.ReadNamedTable("PGUESS0", TRUE)) << m.LastMessage();
    EXPECT_EQ(Rows(w.m_namedTableRows), (std::vector<std::string>{"PCD1|X01=999"}));
}

// A text the program reads with "?" for a character outside Windows-1252 is
// never written back unless the planner types it again.
TEST(WizardWriters, UnrepresentableTextStaysInTheSheet)
{
    const std::vector<std::string> none;
    WizardModel m("Tables.xlsx", false, &none);
    m.AddTable("SELL", "SELLINTL");
    CQuorWizard& w = *m.wizard;
    ASSERT_TRUE(w.ReadSellTable(FALSE));
    ASSERT_EQ(w.m_sellRows.GetSize(), 1);
    EXPECT_EQ(std::string(w.m_sellRows.GetAt(0)->m_text.GetText().GetString()), "Benzin ?mega");
    const auto before = SheetCells(m.workbook, "SELLINTL", 2, 3);
    w.m_sellRows.GetAt(0)->Value(SD_PRICE).SetValue(130.0);
    ASSERT_TRUE(w.UpdateSellTable()) << m.LastMessage();
    const auto after = SheetCells(m.workbook, "SELLINTL", 2, 3);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[4], before[4]); // the TEXT cell
    EXPECT_NE(after[5], before[5]); // the price
}
} // namespace
