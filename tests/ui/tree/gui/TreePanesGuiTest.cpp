#include "app/gui/MainFrame.h"
#include "platform/gui/CommandActions.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/gui/ModelTreeView.h"
#include "ui/tree/gui/QuorModelTree.h"

#include <QDockWidget>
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
    return dynamic_cast<CQuorModelTree*>(frame.ModelTrees().GetActiveModelTree());
}

// The source item of a table in the tables pane, made current.
CTreeNode* SelectSource(CModelTreeView& view, const char* table)
{
    CTreeNode* item = view.Tree().Tree().Root().Child(0)->FindByLabel(table);
    if (item == nullptr || item->ChildCount() == 0)
        return nullptr;
    CTreeNode* source = item->Child(0);
    view.setFocus();
    view.setCurrentIndex(static_cast<CTreeItemModel*>(view.model())->IndexOf(source));
    return source;
}

// The model file as our loader reads it again.
std::unique_ptr<CQuorModelFile> Reload(const std::filesystem::path& folder)
{
    auto model = std::make_unique<CQuorModelFile>();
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
    if (!CQuorModelFile::ReadModelFileText(modelFile.string().c_str(), text, error))
        return "not read: " + error.str();
    const std::filesystem::path file = modelFile.parent_path() / "xmllint-check.xml";
    std::ofstream(file, std::ios::binary) << text;
    const std::string command = "xmllint --noout '" + file.string() + "' 2>&1";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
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
    QTimer::singleShot(50,
                       [act]()
                       {
                           QWidget* shown = QApplication::activePopupWidget();
                           if (shown == nullptr)
                               shown = QApplication::activeModalWidget();
                           if (shown != nullptr)
                               act(*shown);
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
    WhenShown(
        [&](QWidget& popup)
        {
            menuName = popup.objectName();
            auto* menu = qobject_cast<QMenu*>(&popup);
            QAction* action = popup.findChild<QAction*>(QStringLiteral("cmd32904"));
            if (menu != nullptr && action != nullptr)
            {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
            }
            else
                popup.close();
        });
    view->ShowContextMenu(view->mapToGlobal(QPoint(5, 5)));
    EXPECT_EQ(menuName, QStringLiteral("menu184"));
    EXPECT_EQ(view->Tree().Tree().Root().FindByLabel("BUY")->Child(0)->Image(), IMG_DISABLED_SOURCE);
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);

    auto model = Reload(Folder());
    ASSERT_NE(model, nullptr);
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
    QTest::keyClick(view, Qt::Key_F2);
    auto* editor = view->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("Refinery.xlsx[SELL2]"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_NE(view->Tree().Tree().Root().FindByLabel("Refinery.xlsx[SELL2]"), nullptr);

    // Rename a Workbook: every table reading Refinery.xlsx reads the copy.
    std::filesystem::copy_file(Folder() / "Refinery.xlsx", Folder() / "Plant.xlsx");
    const QString oldPath = FolderText() + QStringLiteral("/Refinery.xlsx");
    WhenShown(
        [&](QWidget& dialog)
        {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("id1181"));
            const auto found = list->findItems(QStringLiteral("Refinery.xlsx"), Qt::MatchEndsWith);
            if (!found.isEmpty())
                list->setCurrentItem(found.front());
            dialog.findChild<QLineEdit*>(QStringLiteral("id1182"))
                ->setText(FolderText() + QStringLiteral("/Plant.xlsx"));
            static_cast<QDialog&>(dialog).accept();
        });
    view->RunCommand(ID_TREE_RENAME_WORKBOOK);
    EXPECT_EQ(frame->Actions().Execute(ID_SAVE_MODEL_FILE), RouteResult::Executed);

    auto model = Reload(Folder());
    ASSERT_NE(model, nullptr);
    int plant = 0;
    for (const char* table : {"BUY", "SELL", "CAPS", "UTILBUY"})
    {
        const CTableFile* source = model->FindTableLinear(table)->GetSource(0);
        EXPECT_EQ(source->GetFilePart().CompareNoCase("Plant.xlsx"), 0) << table << " " << source->m_strSource.str();
        plant += source->GetFilePart().CompareNoCase("Plant.xlsx") == 0 ? 1 : 0;
    }
    EXPECT_EQ(plant, 4);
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
        EXPECT_FALSE(blending->IsExpanded());
        view->setExpanded(static_cast<CTreeItemModel*>(view->model())->IndexOf(blending), true);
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
        EXPECT_TRUE(blending->IsExpanded());
        EXPECT_TRUE(view->isExpanded(static_cast<CTreeItemModel*>(view->model())->IndexOf(blending)));
        frame.reset();
        ShutDownWindow();
    }
}
