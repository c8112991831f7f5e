// The assistants' saves in the real window on a refinery whose workbooks
// LibreOffice saved, with a commented-out row and formulas that read the
// changed cells (tests/data/wizard/dress_refinery.py): after each save
// LibreOffice, recalculating on loading, shows the formulas' new results,
// and the run reaches the optimum recorded for the change.
#include "appcore/QUOR32App.h"
#include "platform/workbook/XlsxEditor.h"
#include "tests/ui/assistants/gui/AssistantGuiSupport.h"
#include "ui/assistants/gui/BlendView.h"
#include "ui/assistants/gui/SDView.h"
#include "gui/views/WizGridView.h"

#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstdlib>

using namespace assistgui;

namespace
{
// The script path stands in single quotes so the shell takes a path with spaces as one word.
// Callers append the arguments: the model folder and an office profile to dress the workbooks, or
// --csv with a book, a sheet and a profile to print a sheet.
std::string DressScript()
{
    return "/usr/bin/python3 '" + testsupport::TestDataFile("wizard/dress_refinery.py").string() + "'";
}

// Finds the first "Optimal" in the printed run and then the first "objective" after it; the 9
// skips that word's own length, and atof passes over the blanks before the number. When either
// word is missing the result is NaN, which fails EXPECT_NEAR at any tolerance.
double CaseOneObjective(const std::filesystem::path& folder)
{
    const std::string out = Output(std::string(QUOR_PROGRAM) + " run --cases 1 '" + folder.string() + "' 2>&1");
    const size_t at = out.find("Optimal");
    const size_t objective = at == std::string::npos ? at : out.find("objective", at);
    return objective == std::string::npos ? std::nan("") : std::atof(out.c_str() + objective + 9);
}

// The first character goes to the view, which opens the cell's editor; the rest goes to that
// editor, and Return ends the entry. For "76" the view gets the 7 and the editor the 6. The text
// must not be empty, since its first character is read without a check.
void TypeInto(CWizGridView& view, int row, int column, const QString& text)
{
    view.Grid().SelectCell(row, column);
    view.Sync();
    view.setFocus();
    QTest::keyClick(&view, text.at(0).toLatin1());
    auto* editor = qobject_cast<QLineEdit*>(view.Editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}

class AssistantOfficeTest : public AssistantWindowTest
{
protected:
    // GTEST_SKIP and a failed ASSERT leave only this function, so a test has to look at
    // IsSkipped() and HasFatalFailure() right after the call before it touches the window.
    void StartDressed()
    {
        if (CXlsxEditor::FindOfficeProgram().IsEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
        Start("Refinery", {},
              [this](const std::filesystem::path& folder)
              {
                  // Error output is merged into the text, so a script that went well prints
                  // nothing and any complaint appears in the failed comparison.
                  const std::string dressed = Output(DressScript() + " '" + folder.string() + "' '" +
                                                     (m_home.path() / "office-profile").string() + "' 2>&1");
                  ASSERT_EQ(dressed, "");
              });
    }
    // The sheet name is passed without quotes and so must be a single shell word, such as BUY.
    std::string RecalculatedCsv(const char* book, const char* sheet)
    {
        return Output(DressScript() + " --csv '" + (m_folder / book).string() + "' " + sheet + " '" +
                      (m_home.path() / "csv-profile").string() + "' 2>&1");
    }
};

TEST_F(AssistantOfficeTest, SupplyDemandCostRecalculatesAndReachesCaseTwo)
{
    StartDressed();
    if (IsSkipped() || HasFatalFailure())
        return;
    Run(ID_DATA_ASSISTANT_SUPPLY_DEMAND);
    CSDView* view = FindSD(false);
    ASSERT_NE(view, nullptr);
    // The value is typed by row position, so the row is first confirmed to be HCR.
    ASSERT_EQ(view->Grid(0).GetCellText(1, SDC_CODE), "HCR");
    TypeInto(*view->GridView(0), 1, SDC_VALUE, QStringLiteral("76"));
    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    const std::string csv = RecalculatedCsv("Refinery.xlsx", "BUY");
    // The last field is twice the 76 just typed, so the formula was worked out anew from the saved
    // cell.
    EXPECT_NE(csv.find("HCR,Heavy sour crude,76,20,100,,152\n"), std::string::npos) << csv;
    EXPECT_NE(csv.find("*MCR,"), std::string::npos) << "the commented-out row is kept";
    // The tolerance is relative, one part in a million: about 0.00033 here.
    EXPECT_NEAR(CaseOneObjective(m_folder), 333.2087188, 1e-6 * 333.2087188);
}

TEST_F(AssistantOfficeTest, BlendSpecificationRecalculatesAndReachesCaseFour)
{
    StartDressed();
    if (IsSkipped() || HasFatalFailure())
        return;
    Run(ID_DATA_ASSISTANT_BLENDING);
    CBlendView* view = Find<CBlendView>();
    ASSERT_NE(view, nullptr);
    CWizGridView& blends = *view->GridView(BLEND_GRID_BLENDS);
    // The specifications belong to the selected blend, so the second grid has to follow the row
    // before its XSUL line is checked and edited.
    blends.Grid().SelectCell(2, 0);
    ASSERT_TRUE(view->Binding().FollowBlendsRow());
    ASSERT_EQ(view->GridView(BLEND_GRID_SPECS)->Grid().GetCellText(2, 0), "XSUL");
    TypeInto(*view->GridView(BLEND_GRID_SPECS), 2, 2, QStringLiteral("3000"));
    BoxAnswerer yes;
    Press(view, 15111);
    ASSERT_TRUE(WaitAllClosed()) << yes.All().toStdString();
    const std::string csv = RecalculatedCsv("Blending.xlsx", "BLNSPEC");
    // The closing 3 is the typed 3000 divided by 1000, again a result that depends on the new
    // cell.
    EXPECT_NE(csv.find("XSUL,\"Sulfur ppm by weight, maximum\",100,100,3000,,3\n"), std::string::npos) << csv;
    EXPECT_NEAR(CaseOneObjective(m_folder), 611.0841557, 1e-6 * 611.0841557);
}
} // namespace
