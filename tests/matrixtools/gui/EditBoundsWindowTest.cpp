// The Edit Bounds document window acting as a user, in a tabbed document
// area: a bound typed after a double-click read back on the grid's Enter, a
// move below the last line scrolling one line, Delete from the grid's current
// line after one question, Find without scrolling, OK that stays open on a
// refused write and closes after a sound one, and the frame's close request.
#include "matrixtools/gui/EditBoundsWindow.h"

#include "appcore/Services.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "matrixtools/gui/EditBoundsGrid.h"
#include "tests/support/TempFolder.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/ModelFolderFiles.h"
#include "gui/views/WizGridView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace
{
class ScriptedPresenter : public CHeadlessMessagePresenter
{
public:
    std::deque<int> answers;
    int ShowMessageBox(const MessageBoxRequest& request) override
    {
        const int headless = CHeadlessMessagePresenter::ShowMessageBox(request);
        const UINT type = request.style & MB_TYPEMASK;
        if ((type != MB_YESNO && type != MB_YESNOCANCEL) || answers.empty())
            return headless;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

class EditBoundsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto presenter = std::make_unique<ScriptedPresenter>();
        presenter->SetLogSink({});
        presenter->SetHasActiveWindow(TRUE);
        messages = presenter.get();
        Services::Get().SetMessages(std::move(presenter));
        sources.readSolved = [](const CString&, std::vector<CSolCol>& solved)
        {
            for (int i = 1; i <= 10; ++i)
            {
                CSolCol c;
                c.name.Format("SUNIT%03d", i);
                c.activity = i;
                c.lower = 0;
                c.upper = 100 + i;
                solved.push_back(c);
            }
            return TRUE;
        };
        sources.readDefaults = [](std::vector<CEdtBndScrtch>& defaults, const std::vector<CSolCol>& solved)
        {
            for (const CSolCol& c : solved)
                defaults.push_back({c.name, ""});
            return TRUE;
        };
        area.resize(1200, 900);
        area.show();
        SetDocumentArea(&area);
    }
    void TearDown() override
    {
        area.closeAllSubWindows();
        SetDocumentArea(nullptr);
        Services::Get().ResetToHeadless();
    }

    // A window of five grid lines over ten rows, in the document area.
    CEditBoundsView* Open()
    {
        view = new CEditBoundsView(document, folder.str().c_str(), 5, nullptr, sources);
        frame = new CEditBoundsFrame(document, view);
        EXPECT_TRUE(AddChildFrame(frame));
        return view;
    }
    void Press(int id)
    {
        QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("id%1").arg(id)), Qt::LeftButton);
    }
    void DoubleClickAndType(int line, int column, const QString& text)
    {
        CWizGridView& grid = *view->GridView();
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                           grid.visualRect(grid.model()->index(line, column)).center());
        auto* editor = qobject_cast<QLineEdit*>(grid.Editor());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    testsupport::TempFolder folder{"editbounds-window"};
    CEditBoundsList::Sources sources;
    ScriptedPresenter* messages = nullptr;
    CEditBoundsDoc document;
    QMdiArea area;
    QPointer<CEditBoundsView> view;
    QPointer<CEditBoundsFrame> frame;
};
} // namespace

TEST_F(EditBoundsWindow, EditsScrollingDeleteFindAndOk)
{
    Open();
    CWizGrid& grid = view->Grid();
    ASSERT_EQ(view->List().Rows().size(), 10u);
    EXPECT_EQ(grid.GetRowCount(), 5);
    EXPECT_EQ(view->ScrollBar()->pageStep(), 5);
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("id57670"))->isEnabled()) << "Help";
    EXPECT_EQ(view->findChild<QPushButton*>(QStringLiteral("id1336")), nullptr) << "no Undo";

    // A double-click edit is stored, read back as a change and shown Modified.
    DoubleClickAndType(1, EB_COL_UPPER, QStringLiteral("250"));
    EXPECT_EQ(view->List().Rows()[1].upper, 250);
    EXPECT_TRUE(view->List().IsChanged());
    EXPECT_TRUE(grid.IsCellYes(1, EB_COL_MODIFIED));

    // Down on the last line scrolls one line.
    grid.SelectCell(4, EB_COL_LOWER);
    view->GridView()->Sync();
    QTest::keyClick(view->GridView(), Qt::Key_Down);
    EXPECT_EQ(view->List().TopRow(), 1);
    EXPECT_EQ(grid.GetCellText(4, EB_COL_VARIABLE).str(), "SUNIT006");
    EXPECT_EQ(view->ScrollBar()->value(), 1);

    // Delete with an empty find box: the row of the grid's current line, after one question naming it.
    grid.SelectCell(2, EB_COL_LOWER);
    messages->Clear();
    messages->answers = {IDYES};
    Press(129);
    ASSERT_EQ(messages->GetMessages().size(), 1u);
    EXPECT_EQ(messages->GetMessages()[0].caption.str(), "Delete the Following Variables?");
    EXPECT_NE(messages->GetMessages()[0].text.Find("SUNIT004"), -1);
    ASSERT_EQ(view->List().Rows().size(), 9u);
    EXPECT_EQ(view->List().Rows()[3].name.str(), "SUNIT005");
    EXPECT_EQ(view->List().TopRow(), 0);

    // Find with an exact name marks that row without scrolling to it.
    QTest::keyClicks(view->FindBox(), QStringLiteral("SUNIT009"));
    Press(122);
    EXPECT_TRUE(view->List().Rows()[7].marked);
    EXPECT_EQ(view->List().TopRow(), 0);
    EXPECT_TRUE(view->FindBox()->text().isEmpty());

    // A crossed bound: OK refuses the write and the window stays with the row marked.
    DoubleClickAndType(0, EB_COL_LOWER, QStringLiteral("500"));
    Press(130);
    ASSERT_FALSE(frame.isNull());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(std::filesystem::exists(folder.File("Target_Out.Txt")));
    EXPECT_TRUE(view->List().Rows()[0].marked);

    // Mended, OK writes and closes the window and its document's view.
    DoubleClickAndType(0, EB_COL_LOWER, QStringLiteral("1"));
    messages->Clear();
    Press(130);
    QApplication::processEvents();
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    EXPECT_TRUE(messages->GetMessages().empty()) << "OK asks nothing";
    EXPECT_TRUE(std::filesystem::exists(folder.File("Target_Out.Txt")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("Target_user.old")));
}

TEST_F(EditBoundsWindow, FrameCloseAsksOnlyAfterAChange)
{
    Open();
    messages->Clear();
    frame->close();
    QApplication::processEvents();
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    EXPECT_TRUE(messages->GetMessages().empty()) << "unchanged: no question";

    Open();
    DoubleClickAndType(0, EB_COL_UPPER, QStringLiteral("7"));
    messages->Clear();
    messages->answers = {IDCANCEL, IDNO};
    frame->close();
    EXPECT_TRUE(frame->isVisible()) << "Cancel keeps the window";
    frame->close();
    QApplication::processEvents();
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
    ASSERT_EQ(messages->GetMessages().size(), 2u);
    EXPECT_EQ(messages->GetMessages()[0].text.str(), "Do You Want to Save Changes?");
    EXPECT_FALSE(std::filesystem::exists(folder.File("Target_user.old")));
}

TEST(EditBoundsTemplate, TheWindowOpensThroughItsTemplate)
{
    testsupport::TempFolder folder{"editbounds-template"};
    CDocTemplateRegistry::Get().RegisterProgramTemplates([](UINT) { return CString("\nEdit Bounds\nEdit Bounds"); });
    RegisterEditBoundsWindow();
    QMdiArea area;
    area.show();
    SetDocumentArea(&area);
    EXPECT_FALSE(IsEditBoundsWindowOpen());
    ASSERT_TRUE(OpenEditBoundsWindow());
    EXPECT_TRUE(IsEditBoundsWindowOpen());
    auto* frame = qobject_cast<CEditBoundsFrame*>(ActiveChildFrame());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Edit Bounds"));
    // The grid's lines come from the screen's width.
    auto* shown = frame->findChild<CEditBoundsView*>();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->List().VisibleLines(),
              CEditBoundsList::WindowLinesForScreen(QGuiApplication::primaryScreen()->geometry().width()));
    frame->close();
    QApplication::processEvents();
    EXPECT_FALSE(IsEditBoundsWindowOpen());
    SetDocumentArea(nullptr);
    CDocTemplateRegistry::Get().Clear();
}
