// The listing window acting as a user: a listing opened through the text
// template, its folds, Find with the history in the profile, Go To, Copy,
// printing to PDF, the context menu and the listings that change on disk.
#include "gui/views/QuorTxtView.h"

#include "appcore/QUOR32App.h"
#include "appcore/RunLog.h"
#include "gui/framework/ChildFrame.h"
#include "platform/os/AppProfile.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/text/QuorTxtDoc.h"
#include "util/text/TxtPrintLayout.h"
#include "util/RegistryHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace
{
// Gives each test a program with registered templates, a visible document area and a presenter
// that records messages instead of showing boxes. Open() takes a file through the text template to
// its view, and Run() and Enabled() then act on that view's command table. The templates, the
// document area and the presenter are global, so TearDown undoes what SetUp installed.
class TxtWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The former presenter is kept because m_presenter lives only as long as the fixture;
        // TearDown has to put the old one back.
        m_previous = SetMessagePresenter(&m_presenter);
        // Every message line is collected in m_messages, which SaidSomething() searches and some
        // tests clear before a step.
        m_presenter.SetLogSink([this](const CString& line) { m_messages.push_back(line); });
        CDocTemplateRegistry::Get().RegisterProgramTemplates([](UINT id) { return LoadResourceString(id); });
        RegisterTextWindows(nullptr);
        m_area.resize(900, 700);
        m_area.show();
        SetDocumentArea(&m_area);
        // Idle means that no run is active. Find, Go To and printing are enabled only in this
        // state.
        theApp.m_bIdle = TRUE;
    }
    // The order matters. Windows close first, then the documents of each template, and only then
    // are the templates dropped. The presenter is swapped back after that, so a message given
    // while closing is still recorded and opens no box.
    void TearDown() override
    {
        m_area.closeAllSubWindows();
        for (const auto& tmpl : CDocTemplateRegistry::Get().Templates())
            tmpl->CloseAllDocuments();
        CDocTemplateRegistry::Get().Clear();
        SetDocumentArea(nullptr);
        SetMessagePresenter(m_previous);
        // Objects handed to deleteLater() are destroyed now, while the fixture still exists, and
        // not during a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns null when the template is missing, when the file does not open, or when the active
    // frame holds another kind of widget; callers check this with ASSERT_NE. Events are processed
    // first, so that the new window is laid out before its cell sizes and rows are used.
    CQuorTxtView* Open(const std::string& path)
    {
        CDocTemplate* tmpl = CDocTemplateRegistry::Get().ByMember("m_pTextDocTemplate");
        if (!tmpl || !tmpl->OpenDocumentFile(CString(path.c_str())))
            return nullptr;
        QApplication::processEvents();
        CChildFrame* frame = ActiveChildFrame();
        return frame ? qobject_cast<CQuorTxtView*>(frame->widget()) : nullptr;
    }
    std::string Listing() const { return testsupport::TestDataFile("util/listing/listing.lst").string(); }

    // Runs the command as the router would: only when its rule enables it.
    static bool Run(CTxtView* view, UINT id)
    {
        // An unknown id and a disabled command both give false, so a true result means that the
        // handler has really run.
        const CommandEntry* entry = view->FindCommandEntry(id);
        if (!entry)
            return false;
        CCmdUI ui(id);
        entry->update(ui);
        if (!ui.m_bEnabled)
            return false;
        entry->handler(id);
        return true;
    }
    // Asks the same rule as Run() but starts nothing. The id must be in the view's command table,
    // since the entry is used without a test.
    static bool Enabled(CTxtView* view, UINT id)
    {
        CCmdUI ui(id);
        view->FindCommandEntry(id)->update(ui);
        return ui.m_bEnabled;
    }
    // Looks for part of a text in all messages since the last clear, not just in the latest one.
    bool SaidSomething(const char* part) const
    {
        for (const CString& line : m_messages)
            if (line.Find(part) >= 0)
                return true;
        return false;
    }

    testsupport::AppStateGuard m_guard;
    CHeadlessMessagePresenter m_presenter;
    IMessagePresenter* m_previous = nullptr;
    std::vector<CString> m_messages;
    QMdiArea m_area;
};

// Line numbers of the fixture (tests/data/util/listing/make_listing.py).
constexpr int kOuterRegion = 16;
constexpr int kInnerRegion = 18;
constexpr int kInclude = 20;
constexpr int kInnerEnd = 22;
// The first line of page 4. The last page starts at kRedLine - 1, which is 127.
constexpr int kBalancesPage = 66;
constexpr int kRedLine = 128;
constexpr int kNeedleLine = 201;

TEST_F(TxtWindowTest, FoldsOfANestedListingAndAClickOnTheInnerBox)
{
    CQuorTxtView* view = Open(Listing());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Document().GetLineCount(), 202);
    EXPECT_EQ(view->Document().GetPageCount(), 5);
    // A reference to the view's own fold state, so the checks after each click see the change
    // without fetching it again.
    CTxtLineFolds& folds = view->State().GetFolds();
    // The outer region is open, the inner start shown collapsed, its lines and its end hidden.
    EXPECT_TRUE(folds.IsStart(kOuterRegion));
    EXPECT_FALSE(folds.IsCollapsed(kOuterRegion));
    EXPECT_TRUE(folds.IsCollapsed(kInnerRegion));
    EXPECT_FALSE(folds.IsHidden(kInnerRegion));
    EXPECT_TRUE(folds.IsHidden(kInnerRegion + 1));
    EXPECT_TRUE(folds.IsHidden(kInnerEnd));
    // "#REGION 3, Totals": indented 3 more; "#include x" has no mark and no
    // indent (only hidden with its collapsed neighbours).
    EXPECT_EQ(folds.GetIndent(kInnerRegion + 1), 3);
    // The whole word is compared, which shows that the hidden flag is the only thing set. After
    // the inner region opens it must be exactly 0.
    EXPECT_EQ(folds.GetWord(kInclude), TXT_FOLD_HIDDEN);

    // A click on the inner region's box shows its lines.
    const int margin = std::max(view->CellWidth(), view->CellHeight());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(margin / 2, kInnerRegion * view->CellHeight() + view->CellHeight() / 2));
    EXPECT_FALSE(folds.IsHidden(kInnerRegion + 1));
    EXPECT_FALSE(folds.IsHidden(kInnerEnd));
    EXPECT_EQ(folds.GetWord(kInclude), 0);
    // Collapsing the outer region hides its end line too.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(margin / 2, kOuterRegion * view->CellHeight() + view->CellHeight() / 2));
    EXPECT_TRUE(folds.IsHidden(kOuterRegion + 8));
    EXPECT_FALSE(folds.IsHidden(kOuterRegion + 9));
}

TEST_F(TxtWindowTest, FindDialogSearchesWrapsAndKeepsItsHistoryInTheProfile)
{
    CQuorTxtView* view = Open(Listing());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(Enabled(view, ID_EDIT_FIND_NEXT)); // no search text yet
    ASSERT_TRUE(Run(view, ID_EDIT_FIND));
    CQuorTxtFindDlg* dialog = view->FindDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    // A second Find while the dialog is open opens nothing new.
    Run(view, ID_EDIT_FIND);
    // The same pointer proves that the open dialog was kept.
    EXPECT_EQ(view->FindDialog(), dialog);

    // Records the status texts from here on, so that last() is the text of the latest search.
    QSignalSpy status(view, &CTxtView::StatusTextChanged);
    QTest::keyClicks(dialog->Combo()->lineEdit(), "needle here");
    auto* next = dialog->findChild<QPushButton*>("id7269");
    ASSERT_NE(next, nullptr);
    QTest::mouseClick(next, Qt::LeftButton);
    // The match is stored as line and column in the view's state, and the view has scrolled so
    // that the top line is not below it.
    EXPECT_EQ(view->State().GetFoundLine(), kNeedleLine);
    EXPECT_EQ(view->State().GetFoundColumn(), 10);
    EXPECT_LE(view->State().GetTopLine(), kNeedleLine);
    EXPECT_TRUE(dialog->isVisible());
    // Entry 0 holds a blank, so it is stored between quotes.
    CAppProfile profile = ProgramProfile();
    EXPECT_EQ(profile.GetProfileString("Find", "String0"), "\"needle here\"");
    EXPECT_EQ(profile.GetProfileInt("Find", "String Count", 0), 1);

    // The only match again: the search passes the end of the file.
    QTest::mouseClick(next, Qt::LeftButton);
    // With a single match in the file the search wraps and arrives at the same line. Only the
    // status text tells this from a search that did not move.
    EXPECT_EQ(view->State().GetFoundLine(), kNeedleLine);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Passed the end of the file"));

    // Find Previous (Shift+F3's command) from the top of the file passes its start.
    view->State().ForgetFound();
    view->State().SetTopLine(0);
    ASSERT_TRUE(Run(view, ID_EDIT_FIND_PREVIOUS));
    EXPECT_EQ(status.last().at(0).toString(), QStringLiteral("Passed the start of the file"));

    // A text found nowhere: the message names it and the match is forgotten.
    dialog->Combo()->setEditText(QStringLiteral("no such text"));
    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_EQ(view->State().GetFoundLine(), -1);
    EXPECT_TRUE(SaidSomething("The string 'no such text' was not found."));
    // A text that was not found goes into the history too, so there are two entries, the newest
    // first.
    EXPECT_EQ(profile.GetProfileInt("Find", "String Count", 0), 2);

    // Cancel closes it; the next Find opens a fresh one showing the history.
    QTest::mouseClick(dialog->findChild<QPushButton*>("id2"), Qt::LeftButton);
    // Lets the closing of the dialog finish before the view is asked for it again.
    QApplication::processEvents();
    EXPECT_EQ(view->FindDialog(), nullptr);
    ASSERT_TRUE(Run(view, ID_EDIT_FIND));
    ASSERT_NE(view->FindDialog(), nullptr);
    EXPECT_EQ(view->FindDialog()->Combo()->itemText(0), QStringLiteral("no such text"));
    EXPECT_EQ(view->FindDialog()->Combo()->itemText(1), QStringLiteral("needle here"));
}

TEST_F(TxtWindowTest, GoToReachesAPageAndCopyCarriesNoFormFeedOrMarker)
{
    CQuorTxtView* view = Open(Listing());
    ASSERT_NE(view, nullptr);
    QString lineRange, pageRange;
    // Go To is modal, so Run() does not return until the dialog closes. The timer is queued first
    // and its lambda runs inside the dialog.
    QTimer::singleShot(0,
                       [&]()
                       {
                           auto* dialog = qobject_cast<CGoToDlg*>(QApplication::activeModalWidget());
                           if (!dialog)
                               return;
                           lineRange = dialog->findChild<QLabel*>("id7244")->text();
                           pageRange = dialog->findChild<QLabel*>("id7243")->text();
                           auto* page = dialog->findChild<QLineEdit*>("id7245");
                           // Selects what the box already holds, so the typed 4 replaces it
                           // instead of being added to it.
                           page->selectAll();
                           QTest::keyClicks(page, "4");
                           QTest::keyClick(page, Qt::Key_Return); // leaves the box and presses OK
                       });
    ASSERT_TRUE(Run(view, ID_EDIT_GOTO));
    EXPECT_EQ(lineRange, QStringLiteral("1-202"));
    EXPECT_EQ(pageRange, QStringLiteral("1-5"));
    EXPECT_EQ(view->State().GetTopLine(), kBalancesPage);

    // A section chosen in the list: the contents entry "Errors" starts page 5.
    int sectionCount = -1;
    QTimer::singleShot(0,
                       [&]()
                       {
                           auto* dialog = qobject_cast<CGoToDlg*>(QApplication::activeModalWidget());
                           if (!dialog)
                               return;
                           auto* sections = dialog->findChild<QListWidget*>("id7242");
                           sectionCount = sections->count();
                           // Closes the dialog when the list is not as expected. Otherwise row 4
                           // might not exist, and the count check after Run() reports the
                           // difference.
                           if (sectionCount != 5)
                               return dialog->reject();
                           sections->setCurrentRow(4);
                           QTest::mouseClick(dialog->findChild<QPushButton*>("id1"), Qt::LeftButton);
                       });
    ASSERT_TRUE(Run(view, ID_EDIT_GOTO));
    EXPECT_EQ(sectionCount, 5);
    EXPECT_EQ(view->State().GetTopLine(), kRedLine - 1);

    // Copy of lines over a page break and coloured lines.
    EXPECT_FALSE(Enabled(view, ID_EDIT_COPY));
    view->State().SetSelection(kRedLine - 2, kRedLine + 1);
    ASSERT_TRUE(Run(view, ID_EDIT_COPY));
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("balance line 59\r\nERRORS\r\n14:02:11 E001  Infeasible row SULFUR\r\n"
                             "14:02:12 W007  Bound relaxed\r\n"));
}

// Counts the pages of a PDF with the pdfinfo program. It takes the number after "Pages:", whose
// six characters are cut off, and returns -1 when there is no such line, for instance because the
// program did not start or wrote nothing in 20 seconds.
int PdfPages(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"), {path});
    process.waitForFinished(20000);
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

TEST_F(TxtWindowTest, PrintedSelectionHasThePagesThePrintLayoutPredicts)
{
    ASSERT_TRUE(testsupport::HasProgram("pdfinfo", "poppler-utils"));
    testsupport::TempFolder folder("txt-print");
    CQuorTxtView* view = Open(Listing());
    ASSERT_NE(view, nullptr);
    const struct
    {
        int first, last, pages; // -1: everything
    } cases[] = {
        {30, 140, 3}, // a paged listing prints the pages the selection touches
        {-1, -1, 5},  // all of it: one printed page per form-feed page
        {kBalancesPage + 1, kBalancesPage + 2, 1},
    };
    int n = 0;
    for (const auto& c : cases)
    {
        // Names the case by its first line in a failure message, since the checks in the loop look
        // alike.
        SCOPED_TRACE(c.first);
        if (c.first < 0)
            view->State().ClearSelection();
        else
            view->State().SetSelection(c.first, c.last);
        // Each case gets a new printer and a file of its own, so a count cannot come from the
        // output of an earlier case.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QString path = QString::fromStdString(folder.File("print" + std::to_string(n++) + ".pdf"));
        printer.setOutputFileName(path);
        // The second argument limits printing to the selection; it is false only for the case that
        // prints everything.
        ASSERT_TRUE(view->Print(printer, c.first >= 0));
        EXPECT_EQ(PdfPages(path), c.pages);
    }

    // An unpaged listing: 120 selected lines at the lines a page holds.
    const std::string plain = folder.File("plain.lst");
    {
        std::ofstream out(plain, std::ios::binary);
        for (int i = 0; i < 300; ++i)
            out << "plain line " << i << "\r\n";
    }
    CQuorTxtView* unpaged = Open(plain);
    ASSERT_NE(unpaged, nullptr);
    // Both ends count: 129 - 10 + 1 = 120 lines.
    unpaged->State().SetSelection(10, 129);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = QString::fromStdString(folder.File("plain.pdf"));
    printer.setOutputFileName(path);
    ASSERT_TRUE(unpaged->Print(printer, true));
    // The metrics are made for the printer, so the line height is in printer pixels like the
    // height of the paint area it is divided into. Screen metrics would give a wrong number of
    // lines.
    const QFontMetrics metrics(TextViewPrintFont(), &printer);
    const int perPage = CTxtPrintLayout::LinesPerPage(
        printer.pageLayout().paintRectPixels(printer.resolution()).height(), metrics.height());
    // Division rounded up, as a last page that is partly filled counts. With 50 lines a page this
    // would be (120 + 49) / 50 = 3.
    EXPECT_EQ(PdfPages(path), (120 + perPage - 1) / perPage);
}

TEST_F(TxtWindowTest, ContextMenuAndErrorTextFollowTheLineAndTheRunState)
{
    CQuorTxtView* view = Open(Listing());
    ASSERT_NE(view, nullptr);
    view->State().SetTopLine(kRedLine - 1);
    // The top line was set directly in the state, so the scroll bars have to be brought into line
    // with it.
    view->SyncScrollBars();
    const int h = view->CellHeight();
    // Actions are found by the object name "cmd" plus the id. A command that is not in the menu
    // counts as not enabled.
    auto enabled = [](QMenu* menu, UINT id)
    {
        QAction* action = menu->findChild<QAction*>(QStringLiteral("cmd%1").arg(id));
        return action && action->isEnabled();
    };
    const QPoint red(40, 1 * h + 1), orange(40, 2 * h + 1), plain(40, 3 * h + 1);
    // The error text is what remains after the time and the code: "14:02:11 E001  Infeasible row
    // SULFUR" gives the last three words.
    EXPECT_EQ(view->ErrorTextAt(red), "Infeasible row SULFUR");
    EXPECT_EQ(view->ErrorTextAt(orange), "Bound relaxed");
    EXPECT_EQ(view->ErrorTextAt(plain), "");

    // The caller owns the menu. It is built for one point and one state, so a new one is made
    // after each change, and reset() deletes the one before.
    std::unique_ptr<QMenu> menu(view->BuildContextMenu(red));
    EXPECT_TRUE(enabled(menu.get(), ID_ERROR_ASSISTANT));
    EXPECT_FALSE(enabled(menu.get(), ID_EDIT_COPY));
    EXPECT_TRUE(enabled(menu.get(), ID_EDIT_FIND));
    EXPECT_TRUE(enabled(menu.get(), ID_EDIT_GOTO));
    EXPECT_FALSE(enabled(menu.get(), ID_SHORTTAG_TO_EXTENDEDTAG)); // no tag dictionaries
    menu.reset(view->BuildContextMenu(plain));
    EXPECT_FALSE(enabled(menu.get(), ID_ERROR_ASSISTANT));

    // While a run is active, find, go-to and printing are greyed; a double click on a red line beeps.
    EXPECT_TRUE(Enabled(view, ID_FILE_PRINT));
    theApp.m_bIdle = FALSE;
    // A selection enables Copy, which stays available during a run, unlike the commands checked
    // after it.
    view->State().SetSelection(kRedLine, kRedLine);
    menu.reset(view->BuildContextMenu(red));
    EXPECT_TRUE(enabled(menu.get(), ID_EDIT_COPY));
    for (UINT id : {ID_EDIT_FIND, ID_EDIT_FIND_NEXT, ID_EDIT_FIND_PREVIOUS, ID_EDIT_GOTO})
        EXPECT_FALSE(enabled(menu.get(), id)) << id;
    EXPECT_FALSE(Enabled(view, ID_FILE_PRINT));
    // The flag is global; a test that turns it off turns it on again before leaving.
    theApp.m_bIdle = TRUE;
}

// Menu 201, the listing view's context menu (id, text, key shown at the right).
TEST_F(TxtWindowTest, ContextMenuHoldsMenu201)
{
    const struct
    {
        UINT id;
        const char* text;
        const char* key;
    } kMenu201[] = {
        {32920, "Error Assis&tant", ""}, {32934, "&Report Settings...", ""},   {57603, "&Save", "Ctrl+S"},
        {57604, "Save &As...", ""},      {57634, "&Copy", "Ctrl+C"},           {57636, "&Find...", "Ctrl+F"},
        {7401, "Find &Next", "F3"},      {7402, "Find &Previous", "Shift+F3"}, {33316, "ShortTag to ExtendedTag", ""},
        {7403, "&Go To...", "Ctrl+G"},
    };
    CQuorTxtView* view = Open(Listing());
    ASSERT_NE(view, nullptr);
    std::unique_ptr<QMenu> menu(view->BuildContextMenu(QPoint(1, 1)));
    std::vector<QAction*> items;
    // Separators are menu actions too and are left out, so the index matches the rows of the
    // table.
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            items.push_back(action);
    // Must hold before the loop, which uses one index for both lists.
    ASSERT_EQ(items.size(), std::size(kMenu201));
    for (size_t i = 0; i < items.size(); ++i)
    {
        const auto& row = kMenu201[i];
        EXPECT_EQ(items[i]->objectName(), QStringLiteral("cmd%1").arg(row.id)) << i;
        QString text = QString::fromLatin1(row.text);
        // Qt shows what follows a tab in an action's text at the right of the menu. Commands
        // without a key have no tab at all.
        if (*row.key)
            text += QLatin1Char('\t') + QString::fromLatin1(row.key);
        EXPECT_EQ(items[i]->text(), text) << row.id;
    }
    EXPECT_EQ(menu->defaultAction(), items[0]);
}

TEST_F(TxtWindowTest, SynchronizedScrollingMovesEveryListingWindow)
{
    // Opening the same file twice gives two views, each with its own top line.
    CQuorTxtView* first = Open(Listing());
    CQuorTxtView* second = Open(Listing());
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(theApp.m_bSeveralTextWindows);
    // One notch of the wheel towards the user: an angle of -120 and no pixel distance. The view
    // moves by three lines. The event goes to the viewport, where a real one would arrive.
    auto wheel = [](CTxtView* view)
    {
        QWheelEvent event(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    wheel(first);
    EXPECT_EQ(first->State().GetTopLine(), 3);
    EXPECT_EQ(second->State().GetTopLine(), 0);
    theApp.m_bSyncScrollTextWindows = true;
    wheel(first);
    EXPECT_EQ(first->State().GetTopLine(), 6);
    // Synchronizing passes on the step, not the position. The first view goes from 3 to 6 and the
    // second from 0 to 3, so the distance between them stays.
    EXPECT_EQ(second->State().GetTopLine(), 3);
    // Ctrl+End reaches both; a letter key only the active one (and moves nothing).
    QTest::keyClick(second, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(first->State().GetTopLine(), second->State().GetTopLine());
    // Without this the comparison above would also hold if neither view had moved.
    EXPECT_GT(first->State().GetTopLine(), 100);
    theApp.m_bSyncScrollTextWindows = false;
    m_area.closeAllSubWindows();
    // A closed window is deleted later, so the live count reaches 0 only after these events have
    // been sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(CQuorTxtView::LiveCount(), 0);
    EXPECT_FALSE(theApp.m_bSeveralTextWindows);
}

TEST_F(TxtWindowTest, EmptyNulAndBomListingsAndAListingChangedOnDisk)
{
    testsupport::TempFolder folder("txt-open");
    const std::string empty = folder.File("empty.lst"), nul = folder.File("nul.lst"), bom = folder.File("bom.lst");
    std::ofstream(empty, std::ios::binary).flush();
    // The length of 13 is given because the NUL would otherwise end the string after "ab".
    std::ofstream(nul, std::ios::binary) << std::string("ab\0cd\r\nsecond", 13);
    // The literal is split because a hex escape takes in every hex digit that follows, and "caf"
    // consists of hex digits.
    std::ofstream(bom, std::ios::binary) << "\xEF\xBB\xBF"
                                            "caf\xC3\xA9\r\nline";

    CQuorTxtView* view = Open(empty);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Document().GetLineCount(), 0);
    // With no lines there is nothing to search or to go to, so the commands are off although the
    // view is open.
    for (UINT id : {ID_EDIT_FIND, ID_EDIT_FIND_NEXT, ID_EDIT_GOTO})
        EXPECT_FALSE(Enabled(view, id)) << id;
    view->viewport()->repaint(); // paints nothing, without touching a line

    view = Open(nul);
    ASSERT_NE(view, nullptr);
    CString text;
    BOOL pageBreak = FALSE;
    int colour = -1;
    view->Document().GetLineText(0, text, pageBreak, colour);
    // The NUL is shown as a dot, so the text after it is not lost.
    EXPECT_EQ(text, "ab.cd");
    EXPECT_FALSE(m_messages.empty()); // the replaced NUL is reported

    view = Open(bom);
    ASSERT_NE(view, nullptr);
    view->Document().GetLineText(0, text, pageBreak, colour);
    // The byte order mark is dropped, and the two UTF-8 bytes of the last letter become the single
    // byte E9.
    EXPECT_EQ(text, "caf\xE9");

    // The file changes on disk: the view shows the new text whole, from its start.
    view->State().SetTopLine(1);
    std::ofstream(bom, std::ios::binary | std::ios::trunc) << "one\r\ntwo\r\nthree\r\n#region r\r\nin\r\n#endregion";
    // Both writes may fall within one tick of the file clock. Moving the time on by two seconds
    // makes the change certain to show.
    std::filesystem::last_write_time(bom, std::filesystem::last_write_time(bom) + std::chrono::seconds(2));
    EXPECT_TRUE(view->CheckDiskChange());
    EXPECT_EQ(view->Document().GetLineCount(), 6);
    EXPECT_EQ(view->State().GetTopLine(), 0);
    EXPECT_TRUE(view->State().GetFolds().IsStart(3));
    // Gone from disk: the text shown stays whole and the user is told.
    m_messages.clear();
    std::filesystem::remove(bom);
    // True means that a new text was loaded; a missing file gives false and leaves the document
    // alone.
    EXPECT_FALSE(view->CheckDiskChange());
    EXPECT_EQ(view->Document().GetLineCount(), 6);
    EXPECT_FALSE(m_messages.empty());
}
} // namespace

// The run log holds plain text, each warning and error saying its level in
// words; the window draws those lines in the warning and error colours.
TEST_F(TxtWindowTest, TheRunLogsLevelsAreWordsTheWindowColours)
{
    testsupport::TempFolder folder("txt-runlog");
    const std::filesystem::path path = folder.path() / "ExecutionLog.lst";
    {
        // The log is closed and out of scope before the file is read back.
        CHeadlessRunLog log;
        ASSERT_TRUE(log.Open(CString(path.string().c_str()), 1));
        // The four lines cover the cases: information is written as it is; a warning that starts
        // with "***" gets the word after the stars; an error without stars gets it in front; an
        // error that already says its level is not marked twice.
        log.AppendLine("Matrix generated", RUNMSG_INFO);
        log.AppendLine("*** Infeasible problem due to row EVBLGS2", RUNMSG_WARNING);
        log.AppendLine("Execution aborted", RUNMSG_ERROR);
        log.AppendLine("*** Error: text where a number belongs", RUNMSG_ERROR);
        log.Close();
    }
    std::ifstream in(path);
    // The extra parentheses keep the compiler from reading this as the declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Matrix generated\n*** Warning: Infeasible problem due to row EVBLGS2\nError: Execution aborted\n"
                    "*** Error: text where a number belongs\n");

    CQuorTxtView* view = Open(path.string());
    ASSERT_NE(view, nullptr);
    // Draws the view into an image, so the colours are checked as painted.
    const QImage image = view->viewport()->grab().toImage();
    int orange = 0, red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
        {
            const QColor c = image.pixelColor(x, y);
            // Ranges are used because smoothed letters have mixed colours at their edges. Green
            // tells the two apart: 71 to 189 counts as orange and below 50 as red. A white
            // background fails on its blue part.
            if (c.red() > 200 && c.blue() < 80 && c.green() > 70 && c.green() < 190)
                ++orange;
            else if (c.red() > 200 && c.blue() < 80 && c.green() < 50)
                ++red;
        }
    // More than 20 pixels asks for drawn letters and not just a few stray points.
    EXPECT_GT(orange, 20);
    EXPECT_GT(red, 20);
}
