// The range analysis dialog without its window, on a copy of the example
// refinery: the stored nonlinear solution the ranging starts from is the one
// the dialog offers first, and the one chosen is what the command reads
// (the ctest AnalysesStartFromTheNamedSolution runs a ranging from it).
#include "analysis/goal/RangingDialogModel.h"

#include "analysis/basket/BasketColumns.h"
#include "analysis/goal/RangingCommand.h"

#include "appcore/QUOR32App.h"
#include "model/ModelSummary.h"
#include "model/QuorModelFile.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

// A copy of the example refinery, opened as the application's model by
// Open(), with the messages kept from the screen.
class RefineryCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previous = SetMessagePresenter(&m_presenter);
        ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", folder));
    }
    void TearDown() override { SetMessagePresenter(m_previous); }
    void Open()
    {
        CString error;
        ASSERT_TRUE(OpenApplicationModel(CString(folder.string().c_str()), error)) << error.str();
    }

    testsupport::AppStateGuard m_guard;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    testsupport::TempFolder m_home{"ranging"};
    const std::filesystem::path folder = m_home.path() / "Refinery";
};

class RangingDialogModel : public RefineryCopy
{
};

class RangingCommand : public RefineryCopy
{
};

TEST_F(RangingDialogModel, TheStoredStartSolutionIsOfferedAndTheChosenOneKept)
{
    // Shows the input: Ranging_VENK_Solution
    for (const char* name : {"VENK_Solution.005", "VENK_Solution.007"})
        std::ofstream(folder / name) << "* solution\n";
    ASSERT_NO_FATAL_FAILURE(Open());
    CString error;
    CQuorModelFile& model = *theApp.m_model;
    CModelSettingValues& s = model.m_settings;

    // Solution 7 stored: offered selected; 9 names no file: "<None>".
    const struct
    {
        int stored, offered, chosen, kept;
    } cases[] = {{7, 2, 1, 5}, {9, 0, 2, 7}, {5, 1, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        s.m_Ranging_VENK_Solution.SetValue(c.stored);
        s.m_SelectedFeedstocks.SetValue("");
        CRangingDialogModel dialog;
        ASSERT_TRUE(dialog.Load(model, error)) << error.str();
        EXPECT_EQ(dialog.m_solutions, (std::vector<CString>{"<None>", "5", "7"}));
        EXPECT_EQ(dialog.m_nSolution, c.offered);
        ASSERT_FALSE(dialog.Available().empty());
        dialog.Select({dialog.Available().front()});
        dialog.m_nSolution = c.chosen;
        // "Set all minima to zero" opens cleared whatever the model keeps,
        // and the model keeps the last choice.
        EXPECT_FALSE(dialog.m_bSetMinimaZero);
        dialog.m_bSetMinimaZero = c.chosen == 1;
        RangingChoice choice;
        ASSERT_TRUE(dialog.Store(model, choice, error)) << error.str();
        EXPECT_EQ(s.m_Ranging_VENK_Solution.GetValue(), c.kept);
        EXPECT_EQ(s.m_Range_Analysis_Set_Minima_Zero.GetValue(), c.chosen == 1 ? 1 : 0);
    }
    theApp.m_model.reset();
}

// The columns a ranging moves are the planner's choices of the kind ranged:
// SelectedFeedstocks (1), SelectedProducts (2) or SelectedCapacities (3);
// AllFeedstocks lists every feedstock, and a periodic model's columns are
// those of the PeriodToAnalyze.
TEST_F(RangingCommand, TheColumnsRangedAreTheChosenItemsOfTheKind)
{
    // Shows the input: SelectedFeedstocks, AllFeedstocks, PeriodToAnalyze, SelectedProducts, SelectedCapacities
    ASSERT_NO_FATAL_FAILURE(Open());
    CQuorModelFile& model = *theApp.m_model;
    CModelSettingValues& s = model.m_settings;
    s.m_SelectedFeedstocks.SetValue(EncodeQuotedNames({"ANS", "KUW"}));
    s.m_SelectedProducts.SetValue(EncodeQuotedNames({"LPG"}));
    s.m_SelectedCapacities.SetValue(EncodeQuotedNames({"CCDU"}));
    s.m_AllFeedstocks.SetValue(EncodeQuotedNames({"ANS", "KUW", "BRT"}));
    const auto texts = [](const std::vector<CString>& columns)
    {
        std::string out;
        for (const CString& c : columns)
            out += (out.empty() ? "" : " ") + c.str();
        return out;
    };
    EXPECT_EQ(texts(RangingSelectedColumns(model, 1)), "PURCANS PURCKUW");
    EXPECT_EQ(texts(RangingSelectedColumns(model, 2)), "SELLLPG");
    EXPECT_EQ(texts(RangingSelectedColumns(model, 3)), "CCAPCDU");
    EXPECT_EQ(texts(RangingAllFeedstockColumns(model)), "PURCANS PURCKUW PURCBRT");
    s.m_ModelType.SetValue(MODELTYPE_PERIODIC);
    s.m_PeriodToAnalyze.SetValue("2");
    EXPECT_EQ(texts(RangingSelectedColumns(model, 2)), "SELLLPG2");
    EXPECT_EQ(texts(RangingAllFeedstockColumns(model)), "PURCANS2 PURCKUW2 PURCBRT2");
}

} // namespace
