#include "tests/ui/wizard/WizardTestModel.h"
#include "tables/FormulaRecalculation.h"

#include <gtest/gtest.h>

namespace
{
using namespace wizardtest;

// A save recalculates the workbook through LibreOffice: the formula that
// reads the changed cell gives the new result, and the formulas stay.
TEST(WizardRecalculation, SavedWorkbookCarriesNewFormulaResults)
{
    if (CXlsxEditor::FindOfficeProgram().IsEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    WizardModel m("SupplyDemand.xlsx", true);
    CQuorWizard& w = *m.wizard;
    ASSERT_TRUE(w.ReadPeriodsTable());
    ASSERT_TRUE(w.ReadBuyTable(FALSE));
    w.m_buyRows.GetAt(0)->Value(SD_COST).SetValue(80.0);
    ASSERT_TRUE(w.UpdateBuyTable()) << m.LastMessage();
    EXPECT_TRUE(w.m_strSaveNotes.IsEmpty()) << w.m_strSaveNotes.GetString();
    ASSERT_TRUE(w.ReadBuyTable(FALSE));
    EXPECT_EQ(Dump(w.m_buyRows), (std::vector<std::string>{
                                     "HCR|Heavy crude|MIN=1|COST=80|COST[1]=81f|MIN[0]=2|MIN[1]=3",
                                     "URC|Urals|COST=60",
                                     "LCR||COST=160f|MIN[1]=4",
                                 }));
    CStringArray cells;
    ASSERT_TRUE(ListFormulaCells(m.workbook.c_str(), cells, -1));
    EXPECT_EQ(cells.GetSize(), 3); // PERIODS!C3, BUY!H2, BUY!C5
}

} // namespace
