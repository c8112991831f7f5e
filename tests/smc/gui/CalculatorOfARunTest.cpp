// The submodel calculator in its window over a run of examples/Refinery, as
// a planner uses it: the crude unit's block opened, a feed typed into the
// activity line, a Use cell switched on in the grid, Calc pressed, the
// balances read.
#include "smc/gui/SubmodelCalculatorWindow.h"

#include "appcore/QUOR32App.h"
#include "tests/smc/RefineryRunFixture.h"
#include "gui/views/WizGridView.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class CalculatorOfARun : public RefineryRunTest
{
protected:
    void SetUp() override
    {
        RefineryRunTest::SetUp();
        theApp.m_lstCalcSubmodels.RemoveAll();
        theApp.m_lstCalcSubmodels.AddTail("SCDU");
        theApp.m_nSubmodelCalcCase = 0;
    }

    // Types text into a cell and presses Enter, as at the keyboard.
    static void Type(CSubmodelCalculatorWidget& window, int line, int column, const char* text)
    {
        CWizGridView* grid = window.GridView();
        window.Calculator().Grid().SelectCell(line, column);
        grid->Sync();
        grid->setFocus();
        // The first key opens the cell's edit box, which takes the rest.
        QTest::keyClick(grid, text[0]);
        ASSERT_NE(grid->Editor(), nullptr);
        QTest::keyClicks(grid->Editor(), text + 1);
        QTest::keyClick(grid->Editor(), Qt::Key_Return);
    }
    // Chooses Yes or No in a Use cell with the mouse: a double click opens the
    // cell's list, a click in its drop-down makes the choice, nothing more.
    static void ChooseUse(CSubmodelCalculatorWidget& window, int line, const char* choice)
    {
        CWizGridView* grid = window.GridView();
        const QRect cell = grid->visualRect(grid->model()->index(line, 0));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        auto* combo = grid->viewport()->findChild<QComboBox*>(QStringLiteral("GridCombo"));
        ASSERT_NE(combo, nullptr) << "the Use cell opens its list";
        // What a click in the drop-down does (the offscreen platform's popups
        // take no clicks).
        const int index = combo->findText(QString::fromLatin1(choice));
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        QTest::qWait(20);
    }
    static int DisplayColumn(CSubmodelCalculatorWidget& window, const char* name)
    {
        const CSmcFile& data = *window.Calculator().Data();
        for (size_t c = 0; c < data.m_columns.size(); ++c)
            if (data.m_columns[c]->m_strName == name)
                return CSubmodelCalculatorGrid::kFixedColumns + static_cast<int>(c);
        return -1;
    }
    static int Line(CSubmodelCalculatorWidget& window, const char* row)
    {
        const CSmcFile& data = *window.Calculator().Data();
        for (size_t r = 0; r < data.m_rows.size(); ++r)
            if (data.m_rows[r]->m_strName == row)
                return 1 + static_cast<int>(r);
        return -1;
    }
};

TEST_F(CalculatorOfARun, AFeedTypedAndOneRowUsedCalculatesTheBalances)
{
    CSubmodelCalculatorDoc document;
    CSubmodelCalculatorWidget window(document);
    ASSERT_TRUE(window.Initialize());
    window.resize(1400, 800);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const int lcr = DisplayColumn(window, "SCDULCR");
    const int hcr = DisplayColumn(window, "SCDUHCR");
    const int heavyFeed = Line(window, "VBALHCR");
    ASSERT_GT(lcr, 0);
    ASSERT_GT(hcr, 0);
    ASSERT_GT(heavyFeed, 0);
    // Nothing typed yet: both crude rates are unknown and no row is used.
    EXPECT_FALSE(window.Button(SMC_BUTTON_CALC)->isEnabled());
    EXPECT_TRUE(window.CalcState()->text().contains("set Use to Yes on 2 more rows"))
        << window.CalcState()->text().toStdString();

    Type(window, 0, lcr, "100");
    EXPECT_EQ(window.Calculator().Data()->FindColumn("SCDULCR")->m_dValue, 100);
    ChooseUse(window, heavyFeed, "Yes");
    EXPECT_TRUE(window.Calculator().Data()->FindRow("VBALHCR")->m_bUse);
    EXPECT_EQ(window.Label(0)->text(), " 1 Cols");
    EXPECT_TRUE(window.Label(0)->toolTip().startsWith("Unknown columns")) << "each count is named";
    EXPECT_EQ(window.Label(1)->text(), " 1 Rows");
    EXPECT_TRUE(window.CalcState()->text().startsWith("Calc is ready")) << window.CalcState()->text().toStdString();
    ASSERT_TRUE(window.Button(SMC_BUTTON_CALC)->isEnabled());

    QTest::mouseClick(window.Button(SMC_BUTTON_CALC), Qt::LeftButton);
    for (const MessageBoxRequest& box : m_presenter.GetMessages())
        ADD_FAILURE() << box.text.str();
    // The heavy crude's row solved for its rate; every balance shown.
    const CSmcFile& data = *window.Calculator().Data();
    EXPECT_EQ(data.FindColumn("SCDUHCR")->m_nState, SMC_STATE_CALCULATED);
    const int naphtha = Line(window, "VBALLNA");
    ASSERT_GT(naphtha, 0);
    EXPECT_NEAR(data.FindRow("VBALLNA")->m_dBalance,
                -0.1 * 100 +
                    data.FindRow("VBALLNA")->FindEntry("SCDUHCR")->m_dValue * data.FindColumn("SCDUHCR")->m_dValue,
                1e-9);
    EXPECT_FALSE(window.Calculator().Grid().GetCellText(naphtha, 1).IsEmpty()) << "the Balance column";

    // At the keyboard: N and Y on a Use cell.
    const int lightFeed = Line(window, "VBALLCR");
    ASSERT_GT(lightFeed, 0);
    window.Calculator().Grid().SelectCell(lightFeed, 0);
    window.GridView()->Sync();
    window.GridView()->setFocus();
    QTest::keyClick(window.GridView(), Qt::Key_Y);
    EXPECT_TRUE(data.FindRow("VBALLCR")->m_bUse);
    EXPECT_EQ(window.Label(1)->text(), " 2 Rows");
    QTest::keyClick(window.GridView(), Qt::Key_N);
    EXPECT_FALSE(data.FindRow("VBALLCR")->m_bUse);
}

TEST_F(CalculatorOfARun, ResolveSaysWhatItFilled)
{
    CSubmodelCalculatorDoc document;
    CSubmodelCalculatorWidget window(document);
    ASSERT_TRUE(window.Initialize());
    QTest::mouseClick(window.Button(SMC_BUTTON_RESOLVE), Qt::LeftButton);
    EXPECT_TRUE(window.Calculator().GetLastResolve().Find("nothing to fill") >= 0)
        << window.Calculator().GetLastResolve().str();

    // A FIX row gives the activities.
    CSmcFile& data = *window.Calculator().Data();
    auto fix = std::make_unique<CSubmodCalcRow>("FIX");
    auto rate = std::make_unique<CSubmodCalcCol>("SCDULCR");
    rate->m_dValue = rate->m_dTableValue = 80;
    rate->m_nState = SMC_STATE_TABLE;
    fix->AddEntry(std::move(rate));
    data.m_rows.push_back(std::move(fix));
    window.Calculator().FillGrid();
    QTest::mouseClick(window.Button(SMC_BUTTON_RESOLVE), Qt::LeftButton);
    EXPECT_EQ(data.FindColumn("SCDULCR")->m_dValue, 80);
    EXPECT_TRUE(window.Calculator().GetLastResolve().Find("1 activity taken from the FIX row") >= 0)
        << window.Calculator().GetLastResolve().str();
}

TEST_F(CalculatorOfARun, TheCaseBoxOffersTheDataTheCalculatorShows)
{
    CStringList names, labels;
    ASSERT_TRUE(PrepareSubmodelCalculator(names, labels));
    EXPECT_NE(names.Find("SCDU"), nullptr);
    CStringList chosen;
    CSelectSubmodelsDlg rules;
    rules.m_pSubmodelNames = &names;
    rules.m_pSelectedSubmodels = &chosen;
    rules.m_pCaseLabels = &labels;
    theApp.m_nSubmodelCalcCase = 7;
    rules.OnInitDialog();
    CSelectSubmodelsDialog dialog(rules);
    ASSERT_EQ(dialog.CaseBox()->count(), 1);
    EXPECT_EQ(dialog.CaseBox()->currentText(), "base model");
    EXPECT_EQ(theApp.m_nSubmodelCalcCase, 0);
}

} // namespace

// The pool of examples/Pooling: Resolve gives its -999 qualities the values
// the run stored, and Calc is no longer held back by them.
TEST_F(CalculatorOfARun, ResolveFillsThePoolsPlaceholdersFromTheRun)
{
    const testsupport::TempFolder home("smc-gui-pool");
    ASSERT_TRUE(testsupport::RunExampleModel("Pooling", home.path(), QUOR_PROGRAM_PATH, QUOR_ENGINE_LIBRARY_PATH));
    CString error;
    ASSERT_TRUE(OpenApplicationModel(CString((home.path() / "Pooling").string().c_str()), error)) << error.str();
    theApp.m_lstCalcSubmodels.RemoveAll();
    theApp.m_lstCalcSubmodels.AddTail("SPOL");
    CSubmodelCalculatorDoc document;
    CSubmodelCalculatorWidget window(document);
    ASSERT_TRUE(window.Initialize());
    ASSERT_GT(window.Calculator().Data()->m_nPlaceholderCount, 0);
    EXPECT_TRUE(window.CalcState()->text().startsWith("Calc needs every -999"))
        << window.CalcState()->text().toStdString();

    QTest::mouseClick(window.Button(SMC_BUTTON_RESOLVE), Qt::LeftButton);
    EXPECT_EQ(window.Calculator().Data()->m_nPlaceholderCount, 0);
    EXPECT_EQ(window.Label(2)->text(), " 0 -999");
    EXPECT_TRUE(window.Calculator().GetLastResolve().Find("filled from the stored values") >= 0)
        << window.Calculator().GetLastResolve().str();
    int imported = 0;
    for (const auto& row : window.Calculator().Data()->m_rows)
        for (const auto& entry : row->m_entries)
            imported += entry->m_nState == SMC_STATE_IMPORTED ? 1 : 0;
    EXPECT_GT(imported, 0);
    EXPECT_TRUE(m_presenter.GetMessages().empty());
}
