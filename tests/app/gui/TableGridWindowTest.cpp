// The matrix generator's table grid in the window, acting as a user: the
// AO toggle loads the tables and opens the grid, the model tree's item
// "BUY -- Purchases" shows BUY, Find marks the cell, closing the grid
// enables Restore Table Grid, the grid prints.
#include "appcore/MatrixGenerator.h"
#include "appcore/QUOR32App.h"
#include "ui/commands/AppCommands.h"
#include "ui/commands/ModelCommands.h"
#include "app/gui/MainFrame.h"
#include "app/gui/TableGridView.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/CommandActions.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "util/HeadlessMessagePresenter.h"
#include "util/MessageBoxes.h"
#include "util/grid/WizGrid.h"
#include "util/text/QuorTxtDoc.h"
#include "platform/uicore/DocTemplate.h"
#include <fstream>

#include <QComboBox>
#include <QCheckBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QPrinter>
#include <QTest>

namespace
{

class PoolingAoGuiTest : public GuiTest
{
protected:
    void SetUp() override
    {
        ::setenv("QUOR_ENGINE_LIBRARY", QUOR_ENGINE_LIBRARY_PATH, 1);
        ASSERT_TRUE(testsupport::CopyExampleModel("PoolingAO", Folder()));
    }
    std::filesystem::path Folder() const { return m_home.path() / "PoolingAO"; }
    QString FolderText() const { return QString::fromStdString(Folder().string()); }

    testsupport::TempFolder m_home{"gui-grid"};
};

bool Enabled(CMainFrame& frame, UINT id)
{
    frame.Actions().UpdateAction(id);
    return frame.Actions().FindAction(id)->isEnabled();
}

// Answers the grid's Find dialog with a text, once it is up.
void AnswerFind(const QString& text, bool matchCase)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout,
                     [timer, text, matchCase]()
                     {
                         QWidget* dialog = QApplication::activeModalWidget();
                         if (dialog == nullptr || dialog->objectName() != QStringLiteral("id1820"))
                             return;
                         timer->stop();
                         timer->deleteLater();
                         auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("id1372"));
                         auto* match = dialog->findChild<QCheckBox*>(QStringLiteral("id1525"));
                         EXPECT_TRUE(match != nullptr && match->isChecked()) << "Match case is checked at opening";
                         if (combo != nullptr)
                             combo->setEditText(text);
                         if (match != nullptr)
                             match->setChecked(matchCase);
                         dialog->findChild<QAbstractButton*>(QStringLiteral("id1"))->click();
                     });
    timer->start();
}

// A command of the grid's view, as its window routes it.
void RunViewCommand(CTableGridHostView& view, UINT id)
{
    const CommandEntry* entry = view.FindCommandEntry(id);
    ASSERT_NE(entry, nullptr) << id;
    entry->handler(id);
}

} // namespace

TEST_F(PoolingAoGuiTest, TheGridShowsTheLoadedTablesAndFollowsTheTree)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->show();
    ASSERT_TRUE(theApp.m_model);
    CModelSettingValues& s = theApp.m_model->m_settings;
    s.m_UseQlavOn.SetValue(0);
    s.m_UseVenkMGOn.SetValue(0);
    EXPECT_FALSE(Enabled(*frame, ID_RELOAD_TABLE_GRID)) << "offered only while the model uses the generator";

    // Switching the advanced optimisation on loads the tables and shows them.
    frame->Actions().Execute(ID_TOGGLE_AO);
    ASSERT_EQ(s.m_UseVenkMGOn.GetValue(), 1);
    EXPECT_TRUE(theApp.m_bMatrixGeneratorModelLoaded);
    CTableGridHostView* view = OpenTableGridView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(theApp.m_bTableGridLoaded);
    EXPECT_FALSE(Enabled(*frame, ID_RESTORE_TABLE_GRID)) << "the grid is loaded";
    EXPECT_TRUE(Enabled(*frame, ID_RELOAD_TABLE_GRID));
    EXPECT_TRUE(Enabled(*frame, ID_SHOW_SUBMODELS));

    MatrixGeneratorOperations().ShowTableInGrid("BUY -- Purchases");
    EXPECT_EQ(view->TableName(), QStringLiteral("BUY"));
    ASSERT_NE(view->Grid(), nullptr);
    EXPECT_EQ(view->Grid()->GetRowCount(), 3);
    EXPECT_EQ(view->Grid()->GetCellText(1, 0), "LSB");
    EXPECT_TRUE(view->Grid()->IsCellReadOnly(1, 2));
    auto* title = view->findChild<QLabel*>(QStringLiteral("tableTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->text().contains(QStringLiteral("read-only"))) << title->text().toStdString();
    frame->Actions().Execute(ID_SHOW_SUBMODELS);
    EXPECT_EQ(view->TableName(), QStringLiteral("SUBMODS"));
    // Shift+Left and Shift+Right page through the tables in their order.
    RunViewCommand(*view, 33341);
    EXPECT_NE(view->TableName(), QStringLiteral("SUBMODS"));
    RunViewCommand(*view, 33339);
    EXPECT_EQ(view->TableName(), QStringLiteral("SUBMODS"));

    // Find: the text typed in the dialog, the found row current, the history kept.
    frame->Actions().Execute(ID_SHOW_MATERIALS);
    AnswerFind(QStringLiteral("  lsb "), false);
    RunViewCommand(*view, ID_EDIT_FIND);
    EXPECT_EQ(view->Grid()->GetCurrentRow(), 1);
    ASSERT_EQ(MatrixGeneratorHold().m_strFindHistory.size(), 1u);
    EXPECT_EQ(MatrixGeneratorHold().m_strFindHistory[0], "lsb");
    AnswerFind(QStringLiteral("lsb"), true);
    RunViewCommand(*view, ID_EDIT_FIND);
    EXPECT_EQ(view->Grid()->GetCurrentRow(), 0) << "match case: LSB is not lsb";

    // The grid on paper (a PDF file here).
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((Folder() / "grid.pdf").string()));
    view->PrintTo(printer);
    EXPECT_GT(std::filesystem::file_size(Folder() / "grid.pdf"), 0u);

    // Closing the grid's window enables Restore, which opens it again.
    for (QWidget* w = view->parentWidget(); w != nullptr; w = w->parentWidget())
        if (auto* child = qobject_cast<QMdiSubWindow*>(w))
        {
            child->close();
            break;
        }
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenTableGridView() == nullptr; }, 2000));
    EXPECT_FALSE(theApp.m_bTableGridLoaded);
    EXPECT_TRUE(Enabled(*frame, ID_RESTORE_TABLE_GRID));
    frame->Actions().Execute(ID_RESTORE_TABLE_GRID);
    ASSERT_NE(OpenTableGridView(), nullptr);
    EXPECT_TRUE(theApp.m_bTableGridLoaded);
    EXPECT_FALSE(Enabled(*frame, ID_RESTORE_TABLE_GRID));

    // Reload Table Grid saves the model file and keeps the tables loaded
    // once (a load without faults is not read again: no new load log).
    std::filesystem::remove(Folder() / "TableLoadLog.lst");
    std::filesystem::remove(Folder() / "QuorModel.qorx");
    frame->Actions().Execute(ID_RELOAD_TABLE_GRID);
    EXPECT_TRUE(std::filesystem::exists(Folder() / "QuorModel.qorx"));
    EXPECT_FALSE(std::filesystem::exists(Folder() / "TableLoadLog.lst"));
    ASSERT_NE(OpenTableGridView(), nullptr);
    EXPECT_TRUE(theApp.m_bTableGridLoaded);
    EXPECT_FALSE(OpenTableGridView()->TableName().isEmpty());
    // The table-load log, when a load wrote one, is shown in its window, once.
    auto loadLogWindows = []
    {
        int windows = 0;
        for (const auto& tmpl : CDocTemplateRegistry::Get().Templates())
            for (const auto& document : tmpl->Documents())
                if (auto* log = dynamic_cast<CQuorTxtDoc*>(document.get());
                    log && log->m_nLogKind == 3 && log->GetPathName().Right(16) == "TableLoadLog.lst")
                    ++windows;
        return windows;
    };
    EXPECT_EQ(loadLogWindows(), 0);
    {
        std::ofstream(Folder() / "TableLoadLog.lst") << "Load Start: now\n";
    }
    frame->Actions().Execute(ID_RELOAD_TABLE_GRID);
    EXPECT_EQ(loadLogWindows(), 1);
    frame->Actions().Execute(ID_RELOAD_TABLE_GRID);
    EXPECT_TRUE(QTest::qWaitFor([&] { return loadLogWindows() == 1; }, 2000));
    EXPECT_NE(OpenTableGridView(), nullptr);

    // A model name too long for a full path: the message, no grid.
    {
        CHeadlessMessagePresenter presenter;
        IMessagePresenter* previous = SetMessagePresenter(&presenter);
        CQuorWinGlobalOptions& options = GetProgramOptions();
        const CString home = options.HomeDirectory;
        options.HomeDirectory = CString(std::string(5000, 'h').c_str());
        EXPECT_FALSE(MatrixGeneratorOperations().ConnectTableGrid());
        options.HomeDirectory = home;
        SetMessagePresenter(previous);
        ASSERT_EQ(presenter.GetMessages().size(), 1u);
        EXPECT_EQ(presenter.GetMessages()[0].text, "Please Reduce the Length of the Model Name");
    }

    // Switching it off closes the grid.
    frame->Actions().Execute(ID_TOGGLE_AO);
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenTableGridView() == nullptr; }, 2000));
    frame.reset();
    ShutDownWindow();
}

// A model that uses the nonlinear matrix generator shows its table grid as it
// opens, and the Table Grid Assistant's lists are offered at once.
TEST_F(PoolingAoGuiTest, OpeningTheModelOpensItsTableGrid)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->show();
    ASSERT_TRUE(theApp.m_model);
    EXPECT_TRUE(theApp.m_bMatrixGeneratorModelLoaded);
    CTableGridHostView* view = OpenTableGridView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(theApp.m_bTableGridLoaded);
    frame->Actions().Action(ID_TABLE_GRID_ASSISTANT_MENU);
    EXPECT_TRUE(Enabled(*frame, ID_TABLE_GRID_ASSISTANT_MENU));
    for (UINT id : {ID_SHOW_MATERIALS, ID_SHOW_SUBMODELS, ID_SHOW_QUALITIES, ID_SHOW_UTILITIES, ID_SHOW_CAPACITIES})
        EXPECT_TRUE(Enabled(*frame, id)) << id;
    frame->Actions().Execute(ID_SHOW_SUBMODELS);
    EXPECT_EQ(view->TableName(), QStringLiteral("SUBMODS"));

    // Opened after another model, whose windows close, it keeps its grid.
    ASSERT_TRUE(testsupport::CopyExampleModel("Refinery", m_home.path() / "Refinery"));
    ASSERT_TRUE(OpenModelFolder(CString((m_home.path() / "Refinery").string().c_str())));
    AppCommands().Hooks().modelChanged();
    EXPECT_TRUE(QTest::qWaitFor([] { return OpenTableGridView() == nullptr; }, 2000));
    ASSERT_TRUE(OpenModelFolder(CString(Folder().string().c_str())));
    AppCommands().Hooks().modelChanged();
    QTest::qWait(50);
    EXPECT_NE(OpenTableGridView(), nullptr);
    EXPECT_TRUE(theApp.m_bTableGridLoaded);
    frame.reset();
    ShutDownWindow();
}

// On a linear model the greyed commands say what they need.
TEST_F(RefineryGuiTest, DisabledCommandsSayWhatTheyNeed)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    frame->show();
    ASSERT_TRUE(theApp.m_model);
    const struct
    {
        UINT id;
        const char* needs;
    } cases[] = {
        {ID_PARAMETRIC_PERFORM, "needs a nonlinear model"},
        {ID_PARAMETRIC_VIEW, "needs a nonlinear model"},
        {ID_RANGING_PERFORM, "needs a nonlinear model"},
        {ID_RANGING_VIEW, "needs a nonlinear model"},
        {ID_GOAL_PROGRAMMING_PERFORM, "needs a nonlinear model"},
        {ID_BASKET_REDUCTION_VIEW, "needs a nonlinear model"},
        {ID_CREATE_INPUT_SOLUTION_FILE, "UseQlavOn"},
        {ID_TABLE_GRID_ASSISTANT_MENU, "UseVenkMGOn"},
        {ID_SHOW_MATERIALS, "table grid"},
        {ID_SHOW_CAPACITIES, "table grid"},
        {ID_RELOAD_TABLE_GRID, "UseVenkMGOn"},
        {ID_DATA_ASSISTANT_PERIODS, "needs a periodic model"},
        {ID_QUOR_SX_CONFIGURATION, "needs a periodic model"},
        {ID_GENERATE_GLOBAL_MODEL_TABLES, "needs a global model"},
        {ID_RUN_STOP, "needs a run in progress"},
        // Commands of outside products and commands waiting for something of
        // the planner's.
        {ID_ERROR_ASSISTANT, "needs error or warning messages from a run (none are held"},
        {ID_MATRIX_COMPARISON, "needs the matrix comparison program, an outside product this platform lacks"},
        {ID_SCENARIO_EVALUATION_TOOL, "needs the scenario evaluation tool, an outside product this platform lacks"},
        {ID_PLANNING_MODEL_UPDATE, "needs the utility component's planning side, an outside product"},
        {ID_USER_TOOL_FIRST, "needs a tool added with Tools > Edit User Tools Menu"},
        {ID_RUN_ASSAY_MANAGEMENT, "needs the assay-management product, an outside product this platform lacks"},
        {ID_TOOLS_ASSAY_MANAGEMENT, "needs the assay-management product, an outside product this platform lacks"},
    };
    for (const auto& c : cases)
    {
        ASSERT_NE(frame->Actions().Action(c.id), nullptr);
        EXPECT_FALSE(Enabled(*frame, c.id)) << c.id;
        const QString tip = frame->Actions().FindAction(c.id)->statusTip();
        EXPECT_TRUE(tip.contains(QString::fromLatin1(c.needs))) << c.id << ": " << tip.toStdString();
        EXPECT_TRUE(frame->Actions().FindAction(c.id)->toolTip().contains(QStringLiteral("needs"))) << c.id;
    }
    // The Advanced Optimization submenu says it in its first, greyed entry.
    QMenu* runMenu = nullptr;
    for (QAction* popup : frame->menuBar()->actions())
        if (popup->text() == QStringLiteral("&Run"))
            runMenu = popup->menu();
    ASSERT_NE(runMenu, nullptr);
    QMenu* advanced = nullptr;
    for (QAction* entry : runMenu->actions())
        if (entry->text() == QStringLiteral("&Advanced Optimization"))
            advanced = entry->menu();
    ASSERT_NE(advanced, nullptr);
    Q_EMIT advanced->aboutToShow();
    QAction* note = advanced->actions().front();
    EXPECT_FALSE(note->isEnabled());
    EXPECT_TRUE(note->text().startsWith(QStringLiteral("Needs a nonlinear model"))) << note->text().toStdString();
    EXPECT_TRUE(note->text().contains(QStringLiteral("UseQlavOn")));
    // An enabled command's tip is its prompt alone.
    EXPECT_TRUE(Enabled(*frame, ID_RUN_START));
    EXPECT_FALSE(frame->Actions().FindAction(ID_RUN_START)->statusTip().contains(QStringLiteral("needs")));

    // The pointer over a greyed menu item shows its tip in the status bar.
    QMenu menu;
    frame->Actions().FillMenu(&menu, {MenuItemResource{ID_RANGING_PERFORM, "Perform"}});
    frame->Actions().UpdateMenu(&menu);
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    QAction* item = frame->Actions().FindAction(ID_RANGING_PERFORM);
    QTest::mouseMove(&menu, menu.actionGeometry(item).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->statusBar()->currentMessage() == item->statusTip(); }, 2000))
        << frame->statusBar()->currentMessage().toStdString();
    menu.hide();
    frame.reset();
    ShutDownWindow();
}
