/*
 * Drives the main window on a refinery model folder and checks the result both in the explorer
 * trees and in the files or settings left behind. Each test starts a window with StartWindow and
 * destroys the frame before it calls ShutDownWindow. Menus and dialogs block the command that
 * opens them, so their answers are queued with a timer or a hook before the command runs. Edits
 * are checked by saving, loading the folder into a separate model and passing the file text to
 * xmllint. The restart tests call RestartSettings between two windows, so that the second depends
 * on what the first one stored.
 */
#include "ui/commands/FileCommands.h"
#include "app/gui/MainFrame.h"
#include "gui/framework/QtText.h"
#include "gui/framework/CommandActions.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "tests/support/TestData.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/gui/ModelTreeView.h"
#include "ui/tree/gui/QuorModelTree.h"

#include <QDockWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <cstdio>
#include <fstream>

namespace
{
CQuorModelTree* ActiveSet(CMainFrame& frame)
{
    // The result is null when the active tree is of another class, as well as when there is none.
    return dynamic_cast<CQuorModelTree*>(frame.ModelTrees().GetActiveModelTree());
}

// The source item of a table in the tables pane, made current.
CTreeNode* SelectSource(CModelTreeView& view, const char* table)
{
    // The root's first child is the "Tables" folder. The table may lie in a folder further down,
    // since FindByLabel searches below the direct children.
    CTreeNode* item = view.Tree().Tree().Root().Child(0)->FindByLabel(table);
    // A table without a source has no child to select. Callers assert on the null result before
    // they go on.
    if (item == nullptr || item->ChildCount() == 0)
        return nullptr;
    CTreeNode* source = item->Child(0);
    view.setFocus();
    // Commands work on the current item, so the node has to be translated into an index of the
    // view's model. The cast relies on the view using a CTreeItemModel.
    view.setCurrentIndex(static_cast<CTreeItemModel*>(view.model())->IndexOf(source));
    return source;
}

// The model file as our loader reads it again.
std::unique_ptr<CQuorModelFile> Reload(const std::filesystem::path& folder)
{
    auto model = std::make_unique<CQuorModelFile>();
    // Set before LoadFromDirectory so that the load itself already runs unattended.
    model->m_bUnattended = true;
    if (!model->LoadFromDirectory("Refinery", folder.string().c_str()))
        return nullptr;
    return model;
}

// xmllint's verdict on the model file's text (opened first when the model's
// settings keep it protected): empty when it is well formed.
std::string XmlProblems(const std::filesystem::path& modelFile)
{
    std::string text;
    CString error;
    // A read failure comes back as non-empty text. A caller comparing with "" then fails and shows
    // the reason, instead of taking an unread file for a well-formed one.
    if (!CQuorModelFile::ReadModelFileText(modelFile.string().c_str(), text, error))
        return "not read: " + error.str();
    const std::filesystem::path file = modelFile.parent_path() / "xmllint-check.xml";
    // The stream is a temporary and closes at the end of this statement, so the whole text is on
    // disk before xmllint opens it.
    std::ofstream(file, std::ios::binary) << text;
    const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        // An exit code other than zero with no message would otherwise return "", which means well
        // formed, so a text is put in its place.
        if (pclose(pipe) != 0 && output.empty())
            output = "xmllint failed";
    }
    else
        output = "xmllint could not be started";
    return output;
}

// Runs `act` once the next popup menu or modal dialog shows.
void WhenShown(std::function<void(QWidget&)> act)
{
    // Arm this before the call that opens the menu or dialog, because that call blocks. There is
    // one shot and no retry: if nothing is up after 50 ms, the action does not run.
    QTimer::singleShot(50,
                       [act]()
                       {
                           // A popup is looked for first, so an open menu wins over a modal dialog
                           // that may be up at the same time.
                           QWidget* shown = QApplication::activePopupWidget();
                           if (shown == nullptr)
                               shown = QApplication::activeModalWidget();
                           if (shown != nullptr)
                               act(*shown);
                       });
}
// Runs `act` once a modal dialog of that object name shows (polled, so the
// work before it may take its time); gives up after ten seconds.
void WhenDialogShown(const QString& name, std::function<void(QWidget&)> act, int triesLeft = 500)
{
    // Each miss arms a new timer with one try fewer, and 500 tries of 20 ms make the ten seconds.
    // The name and the action are captured by value because every retry runs after the call that
    // armed it has returned. Whatever the action itself refers to must still exist when it runs.
    QTimer::singleShot(20,
                       [=]()
                       {
                           QWidget* shown = QApplication::activeModalWidget();
                           // Another modal widget, such as a message box raised on the way, counts
                           // as a miss, and the polling goes on until the named dialog is up.
                           if (shown != nullptr && shown->objectName() == name)
                               act(*shown);
                           else if (triesLeft > 0)
                               WhenDialogShown(name, act, triesLeft - 1);
                       });
}
} // namespace

TEST_F(RefineryGuiTest, PanesOfTheModelAreTabbedUnderTheirIds)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    CQuorModelTree* set = ActiveSet(*frame);
    ASSERT_NE(set, nullptr);
    QDockWidget* first = frame->findChild<QDockWidget*>(QStringLiteral("39239"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Model Settings"));
    for (int id = 39240; id <= 39244; ++id)
        EXPECT_NE(frame->findChild<QDockWidget*>(QString::number(id)), nullptr) << id;
    // A model that does not solve nonlinearly has no equations or external models pane.
    EXPECT_EQ(frame->findChild<QDockWidget*>(QStringLiteral("39245")), nullptr);
    // tabifiedDockWidgets leaves out the pane it is asked about, so 39239 together with 39240 to
    // 39244 gives five. A further pane in the group would break this count.
    EXPECT_EQ(frame->tabifiedDockWidgets(first).size(), 5);
    // The tables pane shows the model's tables.
    const CTreeNode& tables = *set->View(ExplorerTreeKind::Tables)->Tree().Tree().Root().Child(0);
    EXPECT_EQ(tables.Label(), "Tables");
    EXPECT_NE(const_cast<CTreeNode&>(tables).FindByLabel("BUY"), nullptr);
    frame.reset();
    ShutDownWindow();
}

TEST_F(RefineryGuiTest, SuppressFromTheContextMenuAndSaveWithCtrlS)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    frame->show();
    CModelTreeView* view = ActiveSet(*frame)->View(ExplorerTreeKind::Tables);
    ASSERT_NE(SelectSource(*view, "BUY"), nullptr);
    QString menuName;
    // Queued before ShowContextMenu, which does not return until the menu is gone.
    WhenShown(
        [&](QWidget& popup)
        {
            menuName = popup.objectName();
            auto* menu = qobject_cast<QMenu*>(&popup);
            QAction* action = popup.findChild<QAction*>(QStringLiteral("cmd32904"));
            // When the menu or the action is missing, the popup is closed. ShowContextMenu can
            // then return, and the expectations fail instead of the test hanging.
            if (menu != nullptr && action != nullptr)
            {
                // Return triggers the active action, so the action is made active first.
                // Triggering it also closes the menu.
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
            }
            else
                popup.close();
        });
    // The point lies in the view's corner and not on the row of BUY. The command is expected to
    // act on the source that SelectSource made current.
    view->ShowContextMenu(view->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(menuName, QStringLiteral("menu184"));
    // The icon changes in the tree at once, while the model file follows only with the save below.
    EXPECT_EQ(view->Tree().Tree().Root().FindByLabel("BUY")->Child(0)->Image(), IMG_DISABLED_SOURCE);
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);

    auto model = Reload(Folder());
    ASSERT_NE(model, nullptr);
    // Read from a separately loaded model, so this shows that the disabled state reached the file
    // and not just the window's memory.
    EXPECT_FALSE(model->FindTableLinear("BUY")->GetSource(0)->m_bEnabled);
    EXPECT_EQ(XmlProblems(Folder() / "QuorModel.qorx"), "");
    frame.reset();
    ShutDownWindow();
}

TEST_F(RefineryGuiTest, F2GivesASourceANewSheetAndRenameAWorkbookRewritesItsTables)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    frame->show();
    CModelTreeView* view = ActiveSet(*frame)->View(ExplorerTreeKind::Tables);
    ASSERT_NE(SelectSource(*view, "SELL"), nullptr);
    // The source is shown as the model file spells it, sheet name and all.
    const CTreeNode* buy = view->Tree().Tree().Root().FindByLabel("BUY");
    ASSERT_NE(buy, nullptr);
    ASSERT_GT(buy->ChildCount(), 0);
    EXPECT_EQ(buy->Child(0)->Label(), CString("Refinery.xlsx[BUY]"));
    // F2 opens an inline editor on the current item. It is a line edit created as a descendant of
    // the view, which is how it is found next.
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Refinery.xlsx[SELL2]"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates commit an edit ended with Return through a queued call. Pending events
    // are run first so that the new label is in the tree when it is looked up.
    QApplication::processEvents();
    EXPECT_NE(view->Tree().Tree().Root().FindByLabel("Refinery.xlsx[SELL2]"), nullptr);

    // Rename a Workbook: every table reading Refinery.xlsx reads the copy.
    std::filesystem::copy_file(Folder() / "Refinery.xlsx", Folder() / "Plant.xlsx");
    const QString oldPath = FolderText() + QStringLiteral("/Refinery.xlsx");
    WhenShown(
        [&](QWidget& dialog)
        {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("id1181"));
            // Matched by the end of the text, so an entry is found whether it is the bare file
            // name or a path ending in it.
            const auto found = list->findItems(QStringLiteral("Refinery.xlsx"), Qt::MatchEndsWith);
            if (!found.isEmpty())
                list->setCurrentItem(found.front());
            dialog.findChild<QLineEdit*>(QStringLiteral("id1182"))
                ->setText(FolderText() + QStringLiteral("/Plant.xlsx"));
            // The cast holds because RunCommand opens a modal dialog here and not a menu.
            // Accepting it ends the dialog's loop and lets the command go on.
            static_cast<QDialog&>(dialog).accept();
        });
    view->RunCommand(ID_TREE_RENAME_WORKBOOK);
    // Nothing is on disk until this save, so Reload has to come after it.
    EXPECT_EQ(frame->Actions().Execute(ID_SAVE_MODEL_FILE), RouteResult::Executed);

    auto model = Reload(Folder());
    ASSERT_NE(model, nullptr);
    int plant = 0;
    for (const char* table : {"BUY", "SELL", "CAPS", "UTILBUY"})
    {
        const CTableFile* source = model->FindTableLinear(table)->GetSource(0);
        // The message names the table and its source text, so a failure tells which table was left
        // on the old workbook. File names are compared without regard to case.
        EXPECT_EQ(source->GetFilePart().CompareNoCase("Plant.xlsx"), 0) << table << " " << source->m_strSource.str();
        plant += source->GetFilePart().CompareNoCase("Plant.xlsx") == 0 ? 1 : 0;
    }
    EXPECT_EQ(plant, 4);
    // Renaming the workbook replaces only the file part. The sheet typed earlier stays, so
    // Refinery.xlsx[SELL2] becomes Plant.xlsx[SELL2].
    EXPECT_EQ(model->FindTableLinear("SELL")->GetSource(0)->GetBracketPart().CompareNoCase("SELL2"), 0);
    EXPECT_EQ(XmlProblems(Folder() / "QuorModel.qorx"), "");
    frame.reset();
    ShutDownWindow();
}

TEST_F(RefineryGuiTest, ExpandedFoldersSurviveARestart)
{
    {
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(frame);
        CModelTreeView* view = ActiveSet(*frame)->View(ExplorerTreeKind::Tables);
        CTreeNode* blending = view->Tree().Tree().Root().FindByLabel("Blending");
        ASSERT_NE(blending, nullptr);
        // Collapsed is the starting state, so the expansion found after the restart can only come
        // from the change made here.
        EXPECT_FALSE(blending->IsExpanded());
        view->setExpanded(static_cast<CTreeItemModel*>(view->model())->IndexOf(blending), true);
        // The window is closed before the settings restart, so that the expansion is stored by the
        // time the second window starts.
        frame.reset();
        ShutDownWindow();
    }
    testsupport::AppStateGuard::RestartSettings();
    {
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(frame);
        CModelTreeView* view = ActiveSet(*frame)->View(ExplorerTreeKind::Tables);
        CTreeNode* blending = view->Tree().Tree().Root().FindByLabel("Blending");
        ASSERT_NE(blending, nullptr);
        // The flag on the node and the state of the view are kept separately, so both are checked:
        // the restored flag also has to reach the widget.
        EXPECT_TRUE(blending->IsExpanded());
        EXPECT_TRUE(view->isExpanded(static_cast<CTreeItemModel*>(view->model())->IndexOf(blending)));
        frame.reset();
        ShutDownWindow();
    }
}

// View > Show Unused Tables is a program option: the tables without a
// source the planner hid stay hidden after a restart, and come back with the
// command.
TEST_F(RefineryGuiTest, TheUnusedTablesChoiceSurvivesARestart)
{
    // Shows the input: ShowAllTables
    const auto shown = [](CMainFrame& frame)
    { return ActiveSet(frame)->View(ExplorerTreeKind::Tables)->Tree().Tree().Root().FindByLabel("DORF") != nullptr; };
    {
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(frame);
        EXPECT_TRUE(shown(*frame)) << "shown at first";
        // The command is a toggle: the first run hides DORF, and the same command after the
        // restart shows it again.
        ActiveSet(*frame)->View(ExplorerTreeKind::Tables)->RunCommand(ID_SHOW_UNUSED_TABLES);
        EXPECT_FALSE(shown(*frame));
        frame.reset();
        ShutDownWindow();
    }
    // Only the stored option can bring the choice back.
    GetProgramOptions().ShowAllTables = 1;
    // The option in memory was just set to 1, the opposite of the stored 0. If the stored value
    // were not read again, DORF would be visible and the test would fail.
    testsupport::AppStateGuard::RestartSettings();
    {
        // A separate options object is loaded, so the check reads the settings store itself and
        // leaves the program's own options as they are.
        CQuorWinGlobalOptions stored;
        stored.Load();
        EXPECT_EQ(stored.ShowAllTables, 0) << "the choice is in the settings store";
    }
    {
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(frame);
        EXPECT_FALSE(shown(*frame)) << "still hidden after the restart";
        ActiveSet(*frame)->View(ExplorerTreeKind::Tables)->RunCommand(ID_SHOW_UNUSED_TABLES);
        EXPECT_TRUE(shown(*frame));
        frame.reset();
        ShutDownWindow();
    }
}

TEST_F(RefineryGuiTest, AddTablesInAWorkbookClassifiesItsSheetsAndSavesTheChosenOnes)
{
    // The workbook has to be in the model folder before the command runs, because the file hook
    // answers with its path there.
    std::filesystem::copy_file(testsupport::TestDataDir() / "trees" / "AddWorkbook" / "Plant.xlsx",
                               Folder() / "Plant.xlsx");
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    frame->show();
    CModelTreeView* view = ActiveSet(*frame)->View(ExplorerTreeKind::Tables);
    ASSERT_NE(SelectSource(*view, "SELL"), nullptr);

    // The Open dialog answers with the workbook; dialog 201 lists its sheets.
    SetChooseFilesHook(
        [&](const FileDialogRequest& request, int&)
        {
            EXPECT_EQ(request.filterIndex, 4);
            // The hook stands in for the file dialog, so no dialog opens for this step and the
            // command gets the path at once.
            return std::vector<CString>{FromQPath(FolderText() + QStringLiteral("/Plant.xlsx"))};
        });
    QStringList rows;
    // Waits by name because the workbook is read first and a message box may be up before the
    // sheet list. It is armed before RunCommand, which blocks while the dialog is open.
    WhenDialogShown(QStringLiteral("dialog201"),
                    [&](QWidget& dialog)
                    {
                        if (auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("id1172")))
                            for (int i = 0; i < list->topLevelItemCount(); ++i)
                            {
                                const QTreeWidgetItem* row = list->topLevelItem(i);
                                // Each row becomes one text of sheet, type and action, for example
                                // "BLNRVP | BLNPROP | Adding", which can be compared with the
                                // expected list below.
                                rows << row->text(0) + " | " + row->text(1) + " | " + row->text(2);
                            }
                        // Without an OK button the dialog is closed anyway, so that RunCommand
                        // returns and the test can fail on its expectations.
                        if (auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("id1")))
                            ok->click();
                        else
                            dialog.close();
                    });
    // Warnings are answered and kept.
    QStringList warnings;
    // This timer repeats, unlike the helpers above, because the number of warnings is not known
    // beforehand. It keeps answering during the wait after the command as well.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout,
                     [&]()
                     {
                         // Only message boxes are answered here. The sheet dialog fails the cast
                         // and is left to the action waiting for it.
                         if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                         {
                             warnings << box->text();
                             box->close();
                         }
                     });
    answerer.start(50);
    view->RunCommand(ID_TREE_ADD_WORKBOOK_TABLES);
    // The model is saved and loaded again once the command is over.
    QTest::qWait(200);

    // The classification written by hand from the workbook's sheet list.
    EXPECT_EQ(rows.join('\n').toStdString(),
              QStringList({"ARL | ASSAYS | Adding via ASSAYLIB", "ASSAYLIB | ASSAYLIB | Adding",
                           "BLN | Unknown Type | Ignoring", "BLNPROPERTY | Unknown Type | Ignoring",
                           "BLNRVP | BLNPROP | Adding", "BRENTBLEND | ASSAYS | Adding via ASSAYLIB",
                           "Notes | Unknown Type | Ignoring", "SALK | Sxxx | Adding via SUBMODS",
                           "SCDU | Sxxx | Adding via SUBMODS", "Sell | SELL | Adding", "SUBMODS | SUBMODS | Adding"})
                  .join('\n')
                  .toStdString());
    auto model = Reload(Folder());
    ASSERT_NE(model, nullptr);
    // Gives the sources of a table in their stored order, in lower case so that spelling does not
    // matter. A missing table gives an empty text, which fails the comparison instead of crashing.
    const auto sources = [&](const char* table)
    {
        QStringList texts;
        if (const CQuorModelFileTable* entry = model->FindTableLinear(table))
            for (int s = 0; s < entry->GetSourceCount(); ++s)
                texts << QString::fromStdString(entry->GetSource(s)->m_strSource.str()).toLower();
        return texts.join(' ').toStdString();
    };
    // The new source goes behind those the table already has, so SELL keeps its refinery sheet
    // first. SALK, ASSAYLIB and ARL end up with the plant workbook as their only source.
    EXPECT_EQ(sources("SELL"), "refinery.xlsx[sell] plant.xlsx[sell]");
    EXPECT_EQ(sources("SUBMODS"), "refinery.xlsx[submods] plant.xlsx[submods]");
    EXPECT_EQ(sources("SCDU"), "submodels.xlsx[scdu] plant.xlsx[scdu]");
    EXPECT_EQ(sources("SALK"), "plant.xlsx[salk]");
    // Asserted first because the next line uses the table directly, while the helper above accepts
    // a missing one.
    ASSERT_NE(model->FindTableLinear("SALK"), nullptr);
    EXPECT_EQ(model->FindTableLinear("SALK")->m_nKind, TABLEKIND_SUBMODEL_TABLE);
    // The type decides the table and not the sheet's name: the sheet BLNRVP was classified as
    // BLNPROP and becomes a second source there.
    EXPECT_EQ(sources("BLNPROP"), "blending.xlsx[blnprop] plant.xlsx[blnrvp]");
    EXPECT_EQ(sources("ASSAYLIB"), "plant.xlsx[assaylib]");
    EXPECT_EQ(sources("ARL"), "plant.xlsx[arl]");
    // BRENTBLEND has ten characters, over the limit of eight, and exactly one warning must say so.
    EXPECT_EQ(warnings.filter(QStringLiteral("BRENTBLEND is ASSAYLIB is greater than 8 characters")).size(), 1);
    EXPECT_EQ(XmlProblems(Folder() / "QuorModel.qorx"), "");
    // The window shows the model as loaded again.
    view = ActiveSet(*frame)->View(ExplorerTreeKind::Tables);
    // The view was fetched again because loading the model anew may replace the tree. The label
    // keeps the workbook's own spelling, "Sell".
    EXPECT_NE(view->Tree().Tree().Root().FindByLabel("Plant.xlsx[Sell]"), nullptr);
    frame.reset();
    ShutDownWindow();
}

TEST_F(RefineryGuiTest, TheDockLayoutOfThePanesSurvivesARestart)
{
    {
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(frame);
        frame->show();
        QDockWidget* tables = frame->findChild<QDockWidget*>(QStringLiteral("39240"));
        ASSERT_NE(tables, nullptr);
        EXPECT_EQ(frame->dockWidgetArea(tables), Qt::LeftDockWidgetArea);
        // Docking the pane on the other side also takes it out of the tab group it shared with the
        // other panes.
        frame->addDockWidget(Qt::RightDockWidgetArea, tables);
        frame.reset();
        ShutDownWindow();
    }
    testsupport::AppStateGuard::RestartSettings();
    {
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(frame);
        frame->show();
        QDockWidget* tables = frame->findChild<QDockWidget*>(QStringLiteral("39240"));
        ASSERT_NE(tables, nullptr);
        EXPECT_EQ(frame->dockWidgetArea(tables), Qt::RightDockWidgetArea);
        // Only the moved pane may change sides. The settings pane staying on the left shows that
        // the layout was restored pane by pane and not shifted as a whole.
        EXPECT_EQ(frame->dockWidgetArea(frame->findChild<QDockWidget*>(QStringLiteral("39239"))),
                  Qt::LeftDockWidgetArea);
        // Restore Default View forgets it.
        frame->RestoreDefaultView();
        // Closing the window after the reset must not store the right-hand layout again. The third
        // window, with the pane back on the left, checks that.
        frame.reset();
        ShutDownWindow();
    }
    testsupport::AppStateGuard::RestartSettings();
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    frame->show();
    EXPECT_EQ(frame->dockWidgetArea(frame->findChild<QDockWidget*>(QStringLiteral("39240"))), Qt::LeftDockWidgetArea);
    frame.reset();
    ShutDownWindow();
}
