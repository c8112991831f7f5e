// The window's model selector and tree set, the File menu's Open dialog and
// recent entries, and the Tools dialog, acting as a user.
#include "appcore/QUOR32App.h"
#include "app/gui/GuiStartup.h"
#include "app/gui/MainFrame.h"
#include "app/gui/ModelSelector.h"
#include "app/gui/SplashWindow.h"
#include "app/gui/ToolsDialog.h"
#include "run/FileOpening.h"
#include "model/ProgramSettings.h"
#include "modeldb/ProductBanner.h"
#include "model/QuorModelFile.h"
#include "model/QuorWinGlobalOptions.h"
#include "gui/framework/CommandActions.h"
#include "gui/framework/NewDirDialog.h"
#include "platform/uicore/DocTemplate.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <fstream>
#include <map>

namespace
{
QMenu* TopMenu(CMainFrame& frame, const QString& title)
{
    for (QAction* action : frame.menuBar()->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

QStringList MenuTexts(CMainFrame& frame, QMenu* menu)
{
    frame.Actions().UpdateMenu(menu);
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            texts << action->text();
    return texts;
}
} // namespace

TEST_F(RefineryGuiTest, SelectorAndTreeSetFollowTheModel)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->ModelCombo()->count(), 1);
    EXPECT_EQ(frame->ModelCombo()->currentText(), QStringLiteral("Refinery"));
    EXPECT_EQ(theApp.m_strSelectedModel.str(), "Refinery");
    ASSERT_NE(frame->ModelTrees().GetActiveModelTree(), nullptr);
    EXPECT_EQ(frame->ModelTrees().GetActiveModelTree()->BasePaneId(), 0);

    // Refresh Model Tree keeps the one set; Model > Close drops it and the entry.
    EXPECT_EQ(frame->Actions().Execute(ID_REFRESH_MODEL_TREE), RouteResult::Executed);
    EXPECT_EQ(frame->ModelCombo()->count(), 1);
    frame->Actions().Execute(ID_MODEL_CLOSE);
    EXPECT_EQ(frame->ModelTrees().GetActiveModelTree(), nullptr);
    EXPECT_EQ(frame->ModelCombo()->count(), 0);
    EXPECT_EQ(frame->Actions().Execute(ID_REFRESH_MODEL_TREE), RouteResult::Disabled);

    // The model comes back from the recent-model list of the Model menu.
    QMenu* model = TopMenu(*frame, QStringLiteral("&Model"));
    ASSERT_NE(model, nullptr);
    const QStringList texts = MenuTexts(*frame, model);
    const QString entry = QStringLiteral("&1 ");
    bool listed = false;
    for (const QString& text : texts)
        listed = listed || (text.startsWith(entry) && text.contains(QStringLiteral("Refinery")));
    EXPECT_TRUE(listed) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(frame->Actions().Execute(ID_MODEL_MRU_FIRST), RouteResult::Executed);
    EXPECT_EQ(frame->ModelCombo()->currentText(), QStringLiteral("Refinery"));
    EXPECT_NE(frame->ModelTrees().GetActiveModelTree(), nullptr);
    frame.reset();
    ShutDownWindow();
}

TEST_F(RefineryGuiTest, FileOpenShowsTheDialogInTheModelFolderOnTheKeptFilter)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    GetProgramOptions().FileOpenPosition = 5;
    QString folder;
    QString filter;
    QTimer::singleShot(0,
                       [&]()
                       {
                           auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                           ASSERT_NE(dialog, nullptr);
                           folder = dialog->directory().absolutePath();
                           filter = dialog->selectedNameFilter();
                           dialog->reject();
                       });
    EXPECT_EQ(frame->Actions().Execute(ID_FILE_OPEN), RouteResult::Executed);
    EXPECT_EQ(folder, FolderText());
    EXPECT_EQ(filter, QStringLiteral("Flowsheets (*.flo)"));
    EXPECT_EQ(GetProgramOptions().FileOpenPosition, 5);

    // The Qt filters of the program's filter text.
    const QStringList filters = QtNameFilters("Reports (*.lst;*.txt)|*.lst;*.txt|All Files (*.*)|*.*||");
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Reports (*.lst *.txt)"), QStringLiteral("All Files (*.*)")}));
    frame.reset();
    ShutDownWindow();
}

TEST_F(GuiTest, ToolsDialogEditsACopyKeptOnlyOnOk)
{
    CUserToolList tools;
    tools.m_nMaxTools = 16;
    CUserToolMenuItem tool;
    tool.m_strCommand = "/usr/bin/env";
    tool.m_strMenuText = "&Env";
    tool.m_bRunAfterModelExecution = TRUE;
    tool.m_bControlsExecution = TRUE;
    tools.Add(tool);
    tool.m_strMenuText = "&Second";
    tools.Add(tool);

    {
        CToolsDialog dialog(tools);
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("id7206"));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("id7216"))->isEnabled()) << "first: no Move Up";
        auto* menuText = dialog.findChild<QLineEdit*>(QStringLiteral("id7208"));
        menuText->selectAll();
        QTest::keyClicks(menuText, QStringLiteral("&Environment"));
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("&Environment"));
        // Unchecking Run After Model Execution clears and disables the control switch.
        auto* controls = dialog.findChild<QCheckBox*>(QStringLiteral("id7222"));
        EXPECT_TRUE(controls->isChecked());
        dialog.findChild<QCheckBox*>(QStringLiteral("id7221"))->click();
        EXPECT_FALSE(controls->isChecked());
        EXPECT_FALSE(controls->isEnabled());
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id7217")), Qt::LeftButton);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("&Environment"));
        EXPECT_EQ(list->currentRow(), 1);
        dialog.reject();
        EXPECT_EQ(tools.GetAt(0).m_strMenuText.str(), "&Env") << "the application's list is untouched";
        dialog.accept();
        tools.CopyFrom(dialog.Tools());
    }
    EXPECT_EQ(tools.GetAt(0).m_strMenuText.str(), "&Second");
    EXPECT_EQ(tools.GetAt(1).m_strMenuText.str(), "&Environment");
    EXPECT_FALSE(tools.GetAt(1).m_bControlsExecution);
    EXPECT_EQ(tools.m_nMaxTools, 16);
}

TEST_F(RefineryGuiTest, SplashShowsTheBannerAndEndsWithStartUp)
{
    CSplashWindow splash;
    SetSplashBanner(&splash);
    ShowProductBanner("Tarvo Quor(TM)", "Refinery and petrochemical planning", "", 1985);
    EXPECT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.BannerText().contains(QStringLiteral("Tarvo Quor(TM)")));
    EXPECT_TRUE(splash.BannerText().contains(QStringLiteral("V12")));
    EXPECT_TRUE(splash.BannerText().contains(QStringLiteral("1985-")));
    SetSplashBanner(nullptr);

    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame);
    EXPECT_EQ(GetSplashBanner(), nullptr) << "the start-up's splash is gone once the window is ready";
    frame.reset();
    ShutDownWindow();
}

TEST_F(GuiTest, FilesOpenByTypeInTheWindowsOfTheirTemplates)
{
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({}));
    ASSERT_TRUE(frame);
    testsupport::TempFolder folder("open-by-type");
    const std::string listing = folder.File("Summary.lst");
    {
        std::ofstream out(listing);
        out << "Case 1 solved\n";
    }
    CDocTemplate* text = CDocTemplateRegistry::Get().ByMember("m_pTextDocTemplate");
    ASSERT_NE(text, nullptr);
    const size_t before = text->Documents().size();
    EXPECT_TRUE(OpenFileByType(CString(listing.c_str())));
    EXPECT_EQ(text->Documents().size(), before + 1) << "a listing opens in a text window";
    frame.reset();
    ShutDownWindow();
    EXPECT_FALSE(OpenFileByType(CString(listing.c_str()))) << "after shut-down nothing is shown";
}

namespace
{
std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of a folder and below it, by its path there, with its bytes.
std::map<std::string, std::string> FolderBytes(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), folder).string()] = FileBytes(entry.path());
    return files;
}
} // namespace

// A window session with no edit and no save: Model > Compare Models (which
// saves the model first, model saving being on), Tools > SQL Server
// Management Tool, a Range Analysis dialog cancelled and File > Exit leave
// the model file byte for byte as it was and its saved copy as the open made
// it, with no backup beside them. Model > Save Model As (which saves the
// model first too) leaves every file of the source folder as it was and gives
// the new folder the model file as the planner had it.
TEST_F(RefineryGuiTest, ASessionWithNoEditLeavesTheModelFileAndItsSavedCopyAsTheyWere)
{
    // Shows the input: CloseModelonExit
    ASSERT_TRUE(testsupport::CopyExampleModel("PoolingAO", m_home.path() / "PoolingAO"));
    for (const std::filesystem::path& folder : {Folder(), m_home.path() / "PoolingAO"})
    {
        SCOPED_TRACE(folder.filename().string());
        const std::string file = FileBytes(folder / "QuorModel.qorx");
        ASSERT_FALSE(file.empty());
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({QString::fromStdString(folder.string())}));
        ASSERT_TRUE(frame);
        const std::string original = FileBytes(folder / "QuorModel.original");
        std::map<std::string, std::string> sourceFiles;
        {
            // The comparison dialog is confirmed as it comes up; every other
            // box (the tool that cannot start here) is closed.
            QTimer timer;
            timer.setInterval(20);
            const QString home = QString::fromStdString(m_home.path().string());
            const QString copyName = QString::fromStdString(folder.filename().string() + "Copy");
            QObject::connect(&timer, &QTimer::timeout,
                             [home, copyName]()
                             {
                                 QWidget* modal = QApplication::activeModalWidget();
                                 if (auto* box = qobject_cast<QMessageBox*>(modal))
                                     box->done(QMessageBox::Cancel);
                                 else if (auto* newFolder = qobject_cast<NewDirDlg*>(modal))
                                 {
                                     // Save Model As: the new folder under the home directory.
                                     auto* files = static_cast<QFileSystemModel*>(newFolder->FolderList()->model());
                                     newFolder->FolderList()->setCurrentIndex(files->index(home));
                                     newFolder->NameEdit()->setText(copyName);
                                     newFolder->accept();
                                 }
                                 else if (auto* dialog = qobject_cast<QDialog*>(modal))
                                 {
                                     if (dialog->objectName() != QStringLiteral("id273"))
                                         dialog->reject();
                                     else if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("id1")))
                                         QTimer::singleShot(0, ok, &QAbstractButton::click);
                                 }
                             });
            timer.start();
            frame->Actions().Execute(ID_COMPARE_MODELS);
            frame->Actions().Execute(ID_SQL_SERVER_MANAGEMENT_TOOL);
            // Ranging Analysis > Perform, its dialog cancelled.
            frame->Actions().Execute(ID_RANGING_PERFORM);
            // Save Model As through the folder dialog; the copy stays open.
            sourceFiles = FolderBytes(folder);
            GetProgramOptions().AlternateFileDialogs = 0;
            frame->Actions().Execute(ID_SAVE_MODEL_AS);
            EXPECT_EQ(GetProgramOptions().Model.str(), copyName.toStdString());
            // Closing the model at the exit saves it.
            GetProgramOptions().CloseModelonExit = 1;
            frame->Actions().Execute(ID_APP_EXIT);
        }
        frame.reset();
        EXPECT_TRUE(FileBytes(folder / "QuorModel.qorx") == file) << "the model file was rewritten";
        EXPECT_TRUE(FileBytes(folder / "QuorModel.original") == original) << "the saved copy was replaced";
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_NE(entry.path().extension().string(), ".Bak") << entry.path().filename();
        const std::map<std::string, std::string> sourceAfter = FolderBytes(folder);
        EXPECT_EQ(sourceAfter.size(), sourceFiles.size()) << "files came or went in the source folder";
        for (const auto& [name, bytes] : sourceFiles)
        {
            auto after = sourceAfter.find(name);
            EXPECT_TRUE(after != sourceAfter.end() && after->second == bytes) << name << " of the source changed";
        }
        const std::filesystem::path copy = m_home.path() / (folder.filename().string() + "Copy");
        EXPECT_TRUE(FileBytes(copy / "QuorModel.qorx") == file) << "the new folder's model file differs";
    }
}

namespace
{
// Answers each message box that comes up with the button of the next text
// in `answers` ("Yes" and "No" name the standard buttons); keeps every
// box's text. A box beyond the answers is cancelled.
class ButtonAnswerer
{
public:
    explicit ButtonAnswerer(QStringList answers) : m_answers(std::move(answers))
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this]()
                         {
                             auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                             if (!box || box == m_last)
                                 return;
                             m_last = box;
                             texts << box->text();
                             const QString answer = m_answers.isEmpty() ? QString() : m_answers.takeFirst();
                             QAbstractButton* button = answer == QStringLiteral("Yes")  ? box->button(QMessageBox::Yes)
                                                       : answer == QStringLiteral("No") ? box->button(QMessageBox::No)
                                                                                        : nullptr;
                             for (QAbstractButton* b : box->buttons())
                                 if (!button && b->text() == answer)
                                     button = b;
                             if (button)
                                 QTimer::singleShot(0, button, &QAbstractButton::click);
                             else
                                 box->done(QMessageBox::Cancel);
                         });
        m_timer.start();
    }
    QStringList texts;

private:
    QStringList m_answers;
    QTimer m_timer;
    QPointer<QMessageBox> m_last;
};

std::vector<std::string> DatedBackups(const std::filesystem::path& folder)
{
    std::vector<std::string> texts;
    for (const auto& e : std::filesystem::directory_iterator(folder))
    {
        const std::string name = e.path().filename().string();
        if (name.rfind("QuorModel.20", 0) == 0 && e.path().extension() == ".Bak")
            texts.push_back(FileBytes(e.path()));
    }
    return texts;
}
} // namespace

// Exit asks only when the model holds a change its file does not: Don't
// Save leaves the file as it was, Save writes it with the file it replaced
// kept as QuorModel.Bak and a dated copy. A file another program changed
// while the window was open is kept when the session changed nothing, and
// replaced only when the planner agrees.
TEST_F(RefineryGuiTest, ExitAsksForAnUnsavedChangeAndKeepsAFileChangedOnDisk)
{
    const std::filesystem::path file = Folder() / "QuorModel.qorx";
    const std::string original = FileBytes(file);
    std::string theirs = original;
    theirs.insert(theirs.find("<Settings>") + 10, "<Setting><Name>MAXIPASS</Name><Value>7</Value></Setting>");
    struct Case
    {
        const char* name;
        bool change;       // the session changes MAXPASS
        bool otherProgram; // another program writes the file meanwhile
        QStringList answers;
        int questions;
        const char* kept;   // "original", "theirs" or "ours"
        const char* backup; // what QuorModel.Bak holds ("" none)
    };
    const Case cases[] = {
        {"no change", false, false, {}, 0, "original", ""},
        {"don't save", true, false, {"Don't Save"}, 1, "original", ""},
        {"save", true, false, {"Save"}, 1, "ours", "original"},
        {"their change alone", false, true, {}, 0, "theirs", ""},
        {"keep theirs", true, true, {"Save", "No"}, 2, "theirs", ""},
        {"replace theirs", true, true, {"Save", "Yes"}, 2, "ours", "theirs"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            if (entry.path().extension() == ".Bak")
                std::filesystem::remove(entry.path());
        {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
        }
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(frame && theApp.m_model);
        if (c.change)
            theApp.m_model->m_settings.m_MAXPASS.SetValue(23);
        if (c.otherProgram)
            std::ofstream(file, std::ios::binary | std::ios::trunc) << theirs;
        ButtonAnswerer answers(c.answers);
        GetProgramOptions().CloseModelonExit = 1;
        frame->Actions().Execute(ID_APP_EXIT);
        frame.reset();
        EXPECT_EQ(answers.texts.size(), c.questions) << answers.texts.join('\n').toStdString();
        const std::string now = FileBytes(file);
        const std::string kept = c.kept == std::string("original") ? original
                                 : c.kept == std::string("theirs") ? theirs
                                                                   : std::string();
        if (kept.empty())
        {
            EXPECT_NE(now.find("<Name>MAXPASS</Name>"), std::string::npos) << "the change was not saved";
            EXPECT_NE(now, original);
        }
        else
            EXPECT_TRUE(now == kept) << "the model file holds " << now.substr(0, 300);
        const std::string backup = c.backup == std::string("original") ? original
                                   : c.backup == std::string("theirs") ? theirs
                                                                       : std::string();
        EXPECT_EQ(std::filesystem::exists(Folder() / "QuorModel.Bak"), !backup.empty());
        if (!backup.empty())
        {
            EXPECT_TRUE(FileBytes(Folder() / "QuorModel.Bak") == backup);
            EXPECT_EQ(DatedBackups(Folder()), std::vector<std::string>{backup});
        }
        ShutDownWindow();
    }
}

// Run > Reports..., its dialog cancelled, then Exit: the model's Generate
// and Solve switches are as they were, Exit asks nothing and the model file
// is left as it was.
TEST_F(RefineryGuiTest, ReportsCancelledChangesNothing)
{
    const std::string original = FileBytes(Folder() / "QuorModel.qorx");
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
    ASSERT_TRUE(frame && theApp.m_model);
    {
        ModalAnswerer cancel;
        frame->Actions().Execute(ID_REPORTS);
        EXPECT_FALSE(cancel.texts.isEmpty()) << "the run dialog was not shown";
    }
    EXPECT_EQ(theApp.m_model->m_settings.m_GenerateOn.GetValue(), 1);
    EXPECT_EQ(theApp.m_model->m_settings.m_SolveOn.GetValue(), 1);
    ButtonAnswerer answers({});
    GetProgramOptions().CloseModelonExit = 1;
    frame->Actions().Execute(ID_APP_EXIT);
    frame.reset();
    EXPECT_TRUE(answers.texts.isEmpty()) << answers.texts.join('\n').toStdString();
    EXPECT_TRUE(FileBytes(Folder() / "QuorModel.qorx") == original);
    ShutDownWindow();
}

// File > Save Model File on a file another program changed since the open
// asks Exit's question: No keeps their file and says why nothing was saved,
// Yes replaces it (their file kept as the backup).
TEST_F(RefineryGuiTest, SaveModelFileAsksBeforeReplacingAFileChangedOnDisk)
{
    const std::filesystem::path file = Folder() / "QuorModel.qorx";
    const std::string original = FileBytes(file);
    std::string theirs = original;
    theirs.insert(theirs.find("<Settings>") + 10, "<Setting><Name>MAXIPASS</Name><Value>7</Value></Setting>");
    for (const bool replace : {false, true})
    {
        SCOPED_TRACE(replace ? "replace" : "keep theirs");
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            if (entry.path().extension() == ".Bak")
                std::filesystem::remove(entry.path());
        {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
        }
        std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(frame && theApp.m_model);
        theApp.m_model->m_settings.m_MAXPASS.SetValue(23);
        {
            std::ofstream(file, std::ios::binary | std::ios::trunc) << theirs;
        }
        {
            ButtonAnswerer answers({replace ? "Yes" : "No"});
            frame->Actions().Execute(ID_SAVE_MODEL_FILE);
            ASSERT_EQ(answers.texts.size(), replace ? 1 : 2) << answers.texts.join('\n').toStdString();
            EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("Replace it"))) << answers.texts[0].toStdString();
            if (!replace)
            {
                EXPECT_TRUE(answers.texts[1].contains(QStringLiteral("was changed by another program")) &&
                            answers.texts[1].contains(QStringLiteral("not overwritten")))
                    << answers.texts[1].toStdString();
            }
        }
        if (replace)
        {
            EXPECT_NE(FileBytes(file).find("<Name>MAXPASS</Name>"), std::string::npos) << "the change was not saved";
            EXPECT_TRUE(FileBytes(Folder() / "QuorModel.Bak") == theirs);
        }
        else
        {
            EXPECT_TRUE(FileBytes(file) == theirs);
            EXPECT_FALSE(std::filesystem::exists(Folder() / "QuorModel.Bak"));
        }
        theApp.m_model->DropUnsavedChanges();
        ButtonAnswerer exiting({});
        GetProgramOptions().CloseModelonExit = 1;
        frame->Actions().Execute(ID_APP_EXIT);
        frame.reset();
        ShutDownWindow();
    }
}

// An analysis's dialog choices are the analysis's: after a run and three
// analyses of the nonlinear pooling model, each confirmed with its dialog's
// choices, the session keeps the choices for the next analysis but Exit asks
// nothing and the model file is as it was, byte for byte.
TEST_F(RefineryGuiTest, AnAnalysisIsNoChangeOfTheModel)
{
#ifdef QUOR_SOLVFARM_DIR
    // The parallel case solver of the nonlinear run, where an installed
    // window finds it.
    struct PathBack
    {
        std::string path = ::getenv("PATH") ? ::getenv("PATH") : "";
        ~PathBack() { ::setenv("PATH", path.c_str(), 1); }
    } pathBack;
    ::setenv("PATH", (std::string(QUOR_SOLVFARM_DIR) + ":" + pathBack.path).c_str(), 1);
#endif
    const std::filesystem::path folder = m_home.path() / "PoolingAO";
    ASSERT_TRUE(testsupport::CopyExampleModel("PoolingAO", folder));
    const std::string file = FileBytes(folder / "QuorModel.qorx");
    ASSERT_FALSE(file.empty());
    std::unique_ptr<CMainFrame> frame = StartWindow(TestCommandLine({QString::fromStdString(folder.string())}));
    ASSERT_TRUE(frame && theApp.m_model);
    {
        ExecutionDialogAnswerer confirm;
        frame->Actions().Execute(ID_RUN_START);
        ASSERT_EQ(confirm.shown, 1);
    }
    QStringList shown, boxes;
    {
        // Each analysis's dialog is confirmed with the choices it shows;
        // every other box is closed and kept.
        // A dialog that stays open after its OK (it refused the choice with
        // a box) is cancelled.
        QTimer timer;
        timer.setInterval(20);
        QPointer<QDialog> confirmed;
        qsizetype boxesAtConfirm = 0;
        QObject::connect(&timer, &QTimer::timeout,
                         [&]()
                         {
                             QWidget* modal = QApplication::activeModalWidget();
                             if (auto* box = qobject_cast<QMessageBox*>(modal))
                             {
                                 boxes << box->text();
                                 box->done(QMessageBox::Cancel);
                                 return;
                             }
                             auto* dialog = qobject_cast<QDialog*>(modal);
                             if (!dialog)
                                 return;
                             if (dialog == confirmed)
                             {
                                 if (boxes.size() > boxesAtConfirm)
                                     dialog->reject();
                                 return;
                             }
                             confirmed = dialog;
                             boxesAtConfirm = boxes.size();
                             shown << dialog->objectName();
                             // The goal's column, as the planner types it.
                             if (auto* column = dialog->findChild<QLineEdit*>(QStringLiteral("id1316")))
                                 column->setText(QStringLiteral("PURCHSA"));
                             if (auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("id1")))
                                 QTimer::singleShot(0, ok, &QAbstractButton::click);
                             else
                                 dialog->reject();
                         });
        timer.start();
        for (const UINT id : {ID_GOAL_PROGRAMMING_PERFORM, ID_RANGING_PERFORM, ID_BASKET_REDUCTION_PERFORM})
            frame->Actions().Execute(id);
    }
    // The analyses' dialogs, with the results window the goal programming opens.
    shown.removeAll(QStringLiteral("AnalysisResults"));
    EXPECT_EQ(shown, (QStringList{"id310", "id16200", "id16216"})) << shown.join(' ').toStdString();
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
    EXPECT_EQ(theApp.m_model->m_settings.m_GP_SecondaryCol.GetValue(), "PURCHSA")
        << "the goal's column is kept for the session";
    EXPECT_FALSE(theApp.m_model->HasUnsavedChanges());
    ButtonAnswerer exiting({});
    GetProgramOptions().CloseModelonExit = 1;
    frame->Actions().Execute(ID_APP_EXIT);
    frame.reset();
    EXPECT_TRUE(exiting.texts.isEmpty()) << "Exit asked: " << exiting.texts.join('\n').toStdString();
    EXPECT_TRUE(FileBytes(folder / "QuorModel.qorx") == file) << "the model file was rewritten";
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().extension().string(), ".Bak") << entry.path().filename();
    ShutDownWindow();
}
