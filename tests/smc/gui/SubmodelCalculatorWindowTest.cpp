// The submodel calculator's window on Qt's offscreen platform: the selection
// dialog's rules through its widgets, a .smc file shown in the grid, values
// typed into cells, Calc pressed, the block copied to the clipboard, and the
// file saved and shown again.
#include "smc/gui/SubmodelCalculatorWindow.h"

#include "appcore/QUOR32App.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "gui/views/WizGridView.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

// The window and its rules read application-wide state, so the fixture owns everything the tests
// lend to it. Members are destroyed after TearDown, in reverse order of declaration, which is why
// the presenter must be unregistered in TearDown and not left to its destructor.
class SubmodelCalculatorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        m_presenter.SetLogSink(nullptr);
        SetMessagePresenter(&m_presenter);
        // Emptied first, so the list holds SCDU alone whatever ran before.
        theApp.m_lstCalcSubmodels.RemoveAll();
        theApp.m_lstCalcSubmodels.AddTail("SCDU");
    }
    void TearDown() override
    {
        // The presenter is a member about to be destroyed; leaving it registered would keep a
        // dangling pointer for the next message.
        SetMessagePresenter(nullptr);
        theApp.m_lstCalcSubmodels.RemoveAll();
    }

    // x + y = 3 and x - y = 1, both used; x and y unknown.
    CString WriteBlock()
    {
        CSmcFile data;
        for (const char* name : {"X", "Y", "RHS"})
        {
            auto column = std::make_unique<CSubmodCalcCol>(name);
            column->m_nState = SMC_STATE_UNSET;
            data.m_columns.push_back(std::move(column));
            data.m_columnNames.AddTail(name);
        }
        // Both rows have an X coefficient of 1 and differ in Y and RHS alone: row("E2", -1, 1)
        // becomes 1x - 1y = 1.
        const auto row = [&data](const char* name, double y, double rhs)
        {
            auto r = std::make_unique<CSubmodCalcRow>(name);
            r->m_bUse = true;
            for (auto [column, value] : {std::pair<const char*, double>{"X", 1}, {"Y", y}, {"RHS", rhs}})
            {
                auto e = std::make_unique<CSubmodCalcCol>(column);
                // Value and table value start equal, so a later edit shows as a difference between
                // the two.
                e->m_dValue = e->m_dTableValue = value;
                e->m_nState = SMC_STATE_TABLE;
                r->AddEntry(std::move(e));
            }
            data.m_rows.push_back(std::move(r));
        };
        row("E1", 1, 3);
        row("E2", -1, 1);
        data.m_submodelNames.AddTail("SCDU");
        const CString path = m_folder.File("block.smc").c_str();
        CString error;
        // EXPECT is needed here, since ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(data.Save(path, error)) << error.str();
        return path;
    }

    testsupport::AppStateGuard m_guard;
    testsupport::TempFolder m_folder{"smcgui"};
    CHeadlessMessagePresenter m_presenter;
};

TEST_F(SubmodelCalculatorWindow, TheSelectionDialogSortsChoosesTheCaseAndGuardsOk)
{
    CStringList names, labels, chosen;
    for (const char* name : {"SRFM", "SCDU", "SFCC"})
        names.AddTail(name);
    for (const char* label : {"1", "10", "2", "base model"})
        labels.AddTail(label);
    // No label matches 7, so the dialog has to fall back to the base model and write 0 back.
    theApp.m_nSubmodelCalcCase = 7;
    CSelectSubmodelsDlg rules;
    // The rules hold pointers to these local lists; the choice comes back through chosen, so all
    // three lists must outlive the dialog.
    rules.m_pSubmodelNames = &names;
    rules.m_pSelectedSubmodels = &chosen;
    rules.m_pCaseLabels = &labels;
    rules.OnInitDialog();
    CSelectSubmodelsDialog dialog(rules);
    ASSERT_EQ(dialog.SubmodelList()->count(), 3);
    EXPECT_EQ(dialog.SubmodelList()->item(0)->text(), "SCDU");
    ASSERT_EQ(dialog.CaseBox()->count(), 4);
    EXPECT_EQ(dialog.CaseBox()->itemText(1), "10");
    EXPECT_EQ(dialog.CaseBox()->currentText(), "base model");
    EXPECT_EQ(theApp.m_nSubmodelCalcCase, 0);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());

    // Index 1 is the label "10", which becomes the case number 10 before OK is pressed.
    dialog.CaseBox()->setCurrentIndex(1);
    EXPECT_EQ(theApp.m_nSubmodelCalcCase, 10) << "the case is taken at once";
    dialog.SubmodelList()->item(0)->setSelected(true);
    dialog.SubmodelList()->item(2)->setSelected(true);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // Clearing both picks must disable OK again, not just leave it as it was at the start.
    dialog.SubmodelList()->item(0)->setSelected(false);
    dialog.SubmodelList()->item(2)->setSelected(false);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // The sorted order is SCDU, SFCC, SRFM, so item 2 is SRFM although that name was added first.
    dialog.SubmodelList()->item(2)->setSelected(true);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    ASSERT_EQ(chosen.GetCount(), 1);
    EXPECT_EQ(chosen.GetHead(), "SRFM");
}

TEST_F(SubmodelCalculatorWindow, TypedValuesCalcClipboardAndSaveAs)
{
    const CString path = WriteBlock();
    CSubmodelCalculatorDoc document;
    document.SetPathName(path, FALSE);
    CSubmodelCalculatorWidget window(document);
    ASSERT_TRUE(window.Initialize());
    window.resize(1200, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The file has three columns, X, Y and RHS; the label doesn't count RHS.
    EXPECT_EQ(window.Label(0)->text(), " 2 Cols");
    EXPECT_TRUE(window.Button(SMC_BUTTON_CALC)->isEnabled());

    // A value typed over E2's X coefficient: Table becomes Changed.
    CWizGridView* grid = window.GridView();
    CSubmodelCalculatorGrid& cells = window.Calculator().Grid();
    cells.SelectCell(2, CSubmodelCalculatorGrid::kFixedColumns);
    grid->Sync();
    grid->setFocus();
    QTest::keyClicks(grid, "2");
    // Return goes to the cell editor if typing opened one, otherwise to the grid; the cast gives
    // both branches one pointer type.
    QTest::keyClick(grid->Editor() ? grid->Editor() : static_cast<QWidget*>(grid), Qt::Key_Return);
    const CSubmodCalcCol* typed = window.Calculator().Data()->FindRow("E2")->FindEntry("X");
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->m_dValue, 2);
    EXPECT_EQ(typed->m_nState, SMC_STATE_CHANGED);
    // Typing replaces only the current value; the 1 read from the file stays as the table value.
    EXPECT_EQ(typed->m_dTableValue, 1);

    // x + y = 3, 2x - y = 1: x = 4/3, y = 5/3.
    QTest::mouseClick(window.Button(SMC_BUTTON_CALC), Qt::LeftButton);
    // Adding the rows gives 3x = 4. With the file's own coefficient the answer would be x = 2, y =
    // 1, so this also shows that Calc used the typed 2.
    EXPECT_NEAR(window.Calculator().Data()->FindColumn("X")->m_dValue, 4.0 / 3, 1e-12);
    EXPECT_NEAR(window.Calculator().Data()->FindColumn("Y")->m_dValue, 5.0 / 3, 1e-12);

    QTest::mouseClick(window.Button(SMC_BUTTON_CLIPBOARD), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    // Four fixed columns come before X, hence the four tabs; the results have six decimals and the
    // RHS cell of that line is empty.
    EXPECT_TRUE(copied.startsWith("Use\tBalance\tRow\tText\tX\tY\tRHS\n\t\t\t\t1.333333\t1.666667\t\n"))
        << copied.toStdString();

    // The name has no extension; saving adds .smc, which is why the file is reopened under saved +
    // ".smc".
    const CString saved = m_folder.File("again").c_str();
    // This stands in for the file prompt. The lambda refers to saved, which must live until the
    // command has run.
    window.m_chooseFile = [&saved](bool) { return saved; };
    window.Calculator().OnCommand(SMC_CMD_FILE_SAVE_AS);
    CSubmodelCalculatorDoc reopenedDocument;
    reopenedDocument.SetPathName(saved + ".smc", FALSE);
    CSubmodelCalculatorWidget reopened(reopenedDocument);
    ASSERT_TRUE(reopened.Initialize());
    // The first window is still open, so cells gives the texts to match; three lines reach down to
    // E2, the last row.
    for (int line = 0; line < 3; ++line)
        for (int column = 0; column < cells.GetColumnCount(); ++column)
            EXPECT_EQ(reopened.Calculator().Grid().GetCellText(line, column), cells.GetCellText(line, column))
                << line << "," << column;
}

} // namespace
