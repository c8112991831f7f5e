// The Edit Bounds dialog acting as a user: the rows in the grid, a bound typed
// into a cell read back as a change, Find marking and scrolling, a crossed
// bound refused on OK with the dialog kept open, and the files written on OK.
#include "matrixtools/gui/EditBoundsDialog.h"

#include "appcore/Services.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Solved columns SUNIT001 to SUNIT040 (activity n, bounds 0 and 100 + n).
std::vector<CSolCol> Solved()
{
    std::vector<CSolCol> solved;
    for (int i = 1; i <= 40; ++i)
    {
        CSolCol c;
        c.name.Format("SUNIT%03d", i);
        c.activity = i;
        c.lower = 0;
        c.upper = 100 + i;
        solved.push_back(c);
    }
    return solved;
}

class EditBoundsDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto presenter = std::make_unique<CHeadlessMessagePresenter>();
        presenter->SetLogSink({});
        presenter->SetHasActiveWindow(TRUE);
        messages = presenter.get();
        Services::Get().SetMessages(std::move(presenter));
        sources.readSolved = [](const CString&, std::vector<CSolCol>& solved)
        {
            solved = Solved();
            return TRUE;
        };
        // The default list: every solved column.
        sources.readDefaults = [](std::vector<CEdtBndScrtch>& defaults, const std::vector<CSolCol>& solved)
        {
            for (const CSolCol& c : solved)
                defaults.push_back({c.name, ""});
            return TRUE;
        };
    }
    void TearDown() override { Services::Get().ResetToHeadless(); }

    CString Dir() const { return folder.str().c_str(); }
    std::string Read(const char* name) const
    {
        std::ifstream in(folder.File(name));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    testsupport::TempFolder folder{"editbounds-dialog"};
    CEditBoundsList::Sources sources;
    CHeadlessMessagePresenter* messages = nullptr;
};

// Types a value into a cell as a user: the cell chosen, its first character
// typed into the grid (which opens the cell's editor), the rest into the
// editor, and Enter.
void TypeIntoCell(CWizGridView& view, int row, int column, const QString& text)
{
    view.Grid().SelectCell(row, column);
    view.Sync();
    QTest::keyClick(&view, text.at(0).toLatin1());
    auto* editor = qobject_cast<QLineEdit*>(view.Editor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}
} // namespace

TEST_F(EditBoundsDialog, TypedBoundsFindAndOkWriteTheFiles)
{
    CEditBoundsDlg dialog(Dir(), nullptr, sources);
    dialog.show();
    CWizGrid& grid = dialog.Grid();
    ASSERT_EQ(dialog.List().Rows().size(), 40u) << "no saved list: the default list's solved columns";
    EXPECT_EQ(grid.GetCellText(0, 1).str(), "SUNIT001");
    EXPECT_TRUE(grid.IsCellReadOnly(0, 3));
    EXPECT_FALSE(grid.IsCellReadOnly(0, 5));
    EXPECT_FALSE(grid.IsCellReadOnly(27, 4)) << "every line shows a row, bounds editable";
    EXPECT_TRUE(dialog.ScrollBar()->isEnabled());

    // A new upper bound typed into the grid changes the row and shows Modified.
    TypeIntoCell(*dialog.GridView(), 1, 5, QStringLiteral("250"));
    EXPECT_EQ(dialog.List().Rows()[1].upper, 250);
    EXPECT_TRUE(dialog.List().IsChanged());
    EXPECT_TRUE(grid.IsCellYes(1, 0));
    EXPECT_TRUE(dialog.isVisible()) << "Enter in a cell does not close the dialog";

    // Find with a pattern marks the rows and moves the top row above the first.
    QTest::keyClicks(dialog.FindBox(), QStringLiteral("SUNIT03*"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id1331")), Qt::LeftButton);
    EXPECT_EQ(dialog.List().TopRow(), 28) << "the row above SUNIT030";
    EXPECT_EQ(dialog.ScrollBar()->value(), 28);
    EXPECT_EQ(grid.GetCellText(1, 1).str(), "SUNIT030");
    EXPECT_TRUE(dialog.List().Rows()[29].marked);
    EXPECT_TRUE(dialog.FindBox()->text().isEmpty());

    // A crossed bound: OK refuses, the dialog stays with the row marked.
    TypeIntoCell(*dialog.GridView(), 2, 4, QStringLiteral("500"));
    EXPECT_EQ(dialog.List().Rows()[30].lower, 500);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id1335")), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_FALSE(std::filesystem::exists(folder.File("Target_Out.Txt")));
    ASSERT_FALSE(messages->GetMessages().empty());
    EXPECT_EQ(messages->GetMessages().back().caption.str(), "Minimum Values Greater Than Maximum");
    EXPECT_TRUE(dialog.List().Rows()[30].marked);

    // Cleared again, OK writes the changed row's bounds and every row.
    TypeIntoCell(*dialog.GridView(), 2, 4, QStringLiteral("0"));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id1335")), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string target = Read("Target_Out.Txt");
    EXPECT_NE(target.find("UPBND     SUNIT002"), std::string::npos) << target;
    EXPECT_NE(target.find("2.500000E+02"), std::string::npos) << target;
    std::string old = Read("Target_user.old");
    EXPECT_EQ(std::count(old.begin(), old.end(), '\n'), 39) << "40 rows, the last without a line end";
}

TEST_F(EditBoundsDialog, CancelAsksOnlyAfterAChangeAndShiftClickMarksARange)
{
    {
        CEditBoundsDlg dialog(Dir(), nullptr, sources);
        dialog.show();
        // Shift-click on line 5 with no anchor, then on line 2: rows 2 to 5.
        CWizGridView& view = *dialog.GridView();
        auto click = [&](int row, Qt::KeyboardModifiers modifiers)
        {
            QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers,
                              view.visualRect(view.model()->index(row, 1)).center());
        };
        click(5, Qt::ShiftModifier);
        click(2, Qt::ShiftModifier);
        int marked = 0;
        for (const CEdtBndTblRow& row : dialog.List().Rows())
            marked += row.marked ? 1 : 0;
        EXPECT_EQ(marked, 4);
        EXPECT_TRUE(dialog.Grid().GetCell(3, 1).textColor == RGB(255, 255, 255));
        messages->Clear();
        dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_TRUE(messages->GetMessages().empty()) << "nothing changed: no question";
    }
    CEditBoundsDlg dialog(Dir(), nullptr, sources);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id1328")), Qt::LeftButton); // Sort
    TypeIntoCell(*dialog.GridView(), 0, 4, QStringLiteral("3"));
    messages->Clear();
    dialog.reject(); // the headless presenter answers the question No
    ASSERT_EQ(messages->GetMessages().size(), 1u);
    EXPECT_EQ(messages->GetMessages()[0].text.str(), "Do You Want to Save Changes?");
    EXPECT_FALSE(std::filesystem::exists(folder.File("Target_user.old")));
}
