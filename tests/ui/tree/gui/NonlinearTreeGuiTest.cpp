// Servers, property formulas and user equations edited in the window: the
// commands chosen from the items' context menus ("cmd<id>"), the dialogs
// filled by their controls ("id<control id>"), and the saved model file.
#include "app/core/ExternalModels.h"
#include "app/core/Services.h"
#include "app/gui/MainFrame.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "nonlinear/externalmodels/ZEQAInstance.h"
#include "platform/os/Registry.h"
#include "platform/gui/CommandActions.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/gui/ModelTreeView.h"
#include "ui/tree/gui/QuorModelTree.h"
#include "util/RegistryHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
// Answers what comes up modally, in order: each step names the dialog it
// expects and acts on it; message boxes are read and closed with OK.
class ModalScript
{
public:
    struct Step
    {
        QString dialog;
        std::function<void(QWidget&)> act;
    };
    ModalScript()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { Tick(); });
        m_timer.start();
    }
    void Add(const QString& dialog, std::function<void(QWidget&)> act) { m_steps.push_back({dialog, std::move(act)}); }
    QStringList boxes;

private:
    void Tick()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal))
        {
            boxes << box->text();
            box->accept();
        }
        else if (modal != nullptr && !m_steps.empty() && modal->objectName() == m_steps.front().dialog)
        {
            // Acted on outside this timer's slot, so that the timer keeps
            // answering the boxes the step brings up.
            Step step = m_steps.front();
            m_steps.pop_front();
            QPointer<QWidget> target(modal);
            QTimer::singleShot(0,
                               [target, act = step.act]()
                               {
                                   if (target)
                                       act(*target);
                               });
        }
    }
    QTimer m_timer;
    std::deque<Step> m_steps;
};

template <class W>
W* Control(QWidget& dialog, int id)
{
    W* widget = dialog.findChild<W*>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

void Type(QWidget& dialog, int id, const QString& text)
{
    if (auto* edit = Control<QLineEdit>(dialog, id))
        edit->setText(text);
}

void Click(QWidget& dialog, int id)
{
    if (auto* button = Control<QPushButton>(dialog, id))
        QTest::mouseClick(button, Qt::LeftButton);
}

void MakeCurrent(CModelTreeView& view, CTreeNode* node)
{
    ASSERT_NE(node, nullptr);
    view.setFocus();
    view.setCurrentIndex(static_cast<CTreeItemModel*>(view.model())->IndexOf(node));
}

// Chooses the command from the current item's context menu.
void ChooseFromMenu(CModelTreeView& view, UINT id)
{
    bool found = false;
    QTimer::singleShot(50,
                       [&]()
                       {
                           auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           QAction* action =
                               menu ? menu->findChild<QAction*>(QStringLiteral("cmd%1").arg(id)) : nullptr;
                           found = action != nullptr;
                           if (action)
                           {
                               menu->setActiveAction(action);
                               QTest::keyClick(menu, Qt::Key_Return);
                           }
                           else if (menu)
                               menu->close();
                       });
    view.ShowContextMenu(view.mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(found) << "cmd" << id;
}

std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class NonlinearTreeGuiTest : public RefineryGuiTest
{
protected:
    void SetUp() override
    {
        RefineryGuiTest::SetUp();
        // A nonlinear model, so that the equations pane shows.
        const std::filesystem::path file = Folder() / "QuorModel.qorx";
        std::string text = ReadAll(file);
        text.replace(text.find("</Settings>"), 0,
                     "  <Setting>\n      <Name>UseQlavOn</Name>\n      <Value>1</Value>\n    </Setting>\n  ");
        std::ofstream(file, std::ios::binary) << text;
        frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(frame);
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        ShutDownWindow();
        RefineryGuiTest::TearDown();
    }
    CModelTreeView* View(ExplorerTreeKind kind)
    {
        auto* set = dynamic_cast<CQuorModelTree*>(frame->ModelTrees().GetActiveModelTree());
        return set ? set->View(kind) : nullptr;
    }
    CTreeNode* Find(CModelTreeView& view, const char* label)
    {
        return view.Tree().Tree().Root().Child(0)->FindByLabel(label);
    }
    std::unique_ptr<CQuorModelFile> SaveAndReload()
    {
        EXPECT_EQ(frame->Actions().Execute(ID_SAVE_MODEL_FILE), RouteResult::Executed);
        auto model = std::make_unique<CQuorModelFile>();
        model->m_bUnattended = true;
        EXPECT_TRUE(model->LoadFromDirectory("Refinery", Folder().string().c_str()));
        return model;
    }

    std::unique_ptr<CMainFrame> frame;
};
} // namespace

TEST_F(NonlinearTreeGuiTest, ServersThroughTheirDialog)
{
    CModelTreeView* tables = View(ExplorerTreeKind::Tables);
    ASSERT_NE(tables, nullptr);
    MakeCurrent(*tables, Find(*tables, "SERVERS"));
    ModalScript script;
    script.Add("dialog211",
               [](QWidget& d)
               {
                   auto* type = Control<QComboBox>(d, 16168);
                   type->setCurrentIndex(type->findData(5));
                   EXPECT_TRUE(Control<QLineEdit>(d, 274)->isEnabled());
                   EXPECT_FALSE(Control<QLineEdit>(d, 1211)->isEnabled());
                   Type(d, 1201, "sovra.xls");
                   Type(d, 1205, "plant.mdl");
                   Type(d, 274, "hidden-word");
                   Click(d, 1); // refused: no machine
                   Type(d, 1206, "rto1");
                   Type(d, 1203, "planner");
                   Type(d, 1210, "4.2");
                   Click(d, 1);
               });
    ChooseFromMenu(*tables, ID_TREE_ADD_SERVER);
    EXPECT_EQ(script.boxes, QStringList{QStringLiteral("A machine must be specified.")});
    CTreeNode* server = Find(*tables, "sovra");
    ASSERT_NE(server, nullptr);

    MakeCurrent(*tables, server);
    ChooseFromMenu(*tables, ID_TREE_SUPPRESS_SERVER);
    EXPECT_EQ(Find(*tables, "sovra")->Image(), IMG_SERVER_DISABLED);
    MakeCurrent(*tables, Find(*tables, "sovra"));
    ChooseFromMenu(*tables, ID_TREE_COPY_SERVER);

    auto model = SaveAndReload();
    ASSERT_EQ(model->m_servers.GetSize(), 2);
    EXPECT_EQ(model->m_servers[0]->m_nEnabled, 0);
    EXPECT_STREQ(model->m_servers[1]->m_strPassword, "hidden-word");
    EXPECT_EQ(ReadAll(Folder() / "QuorModel.qorx").find("hidden-word"), std::string::npos);

    // Type 2 is always refused; the server keeps its values.
    MakeCurrent(*tables, Find(*tables, "sovra"));
    script.Add("dialog211",
               [](QWidget& d)
               {
                   auto* type = Control<QComboBox>(d, 16168);
                   type->setCurrentIndex(type->findData(2));
                   Click(d, 1);
                   static_cast<QDialog&>(d).reject();
               });
    ChooseFromMenu(*tables, ID_TREE_EDIT_SERVER);
    ASSERT_EQ(script.boxes.size(), 2);
    EXPECT_TRUE(script.boxes[1].startsWith(QStringLiteral("The OLE Server option is currently not available.")));
    MakeCurrent(*tables, Find(*tables, "sovra"));
    ChooseFromMenu(*tables, ID_TREE_REMOVE_SERVER);
    EXPECT_EQ(SaveAndReload()->m_servers.GetSize(), 1);
}

TEST_F(NonlinearTreeGuiTest, EquationsAndGroupsThroughTheirDialogs)
{
    CModelTreeView* equations = View(ExplorerTreeKind::NLEquations);
    ASSERT_NE(equations, nullptr);
    CTreeNode* top = equations->Tree().Tree().Root().Child(0);
    MakeCurrent(*equations, top);
    ModalScript script;
    script.Add("dialog842",
               [](QWidget& d)
               {
                   Type(d, 1504, "Reactor");
                   Type(d, 1505, "the reactor");
                   Click(d, 1);
               });
    ChooseFromMenu(*equations, ID_TREE_CREATE_EQUATION_GROUP);
    CTreeNode* group = Find(*equations, "Reactor -- the reactor");
    ASSERT_NE(group, nullptr);

    MakeCurrent(*equations, group);
    script.Add("dialog16212",
               [](QWidget& d)
               {
                   Type(d, 1487, "R1");
                   Type(d, 1489, "FEED*TEMP");
                   Control<QComboBox>(d, 1499)->setCurrentText(QStringLiteral("LE"));
                   Type(d, 1494, "40");
                   Click(d, 1290);
                   EXPECT_EQ(Control<QLineEdit>(d, 1291)->text(), QStringLiteral("(No Errors Detected)"));
                   EXPECT_EQ(Control<QComboBox>(d, 1491)->count(), 2);
                   Type(d, 1496, "100");
                   Click(d, 1);
               });
    ChooseFromMenu(*equations, ID_TREE_ADD_EQUATION);
    ASSERT_EQ(group->ChildCount(), 1);
    EXPECT_EQ(group->Child(0)->Label(), "R1 : FEED*TEMP <= 40");

    // A second group of the same name is refused with the warning.
    MakeCurrent(*equations, top);
    script.Add("dialog842",
               [](QWidget& d)
               {
                   Type(d, 1504, "R1");
                   Click(d, 1);
                   static_cast<QDialog&>(d).reject();
               });
    ChooseFromMenu(*equations, ID_TREE_CREATE_EQUATION_GROUP);
    EXPECT_EQ(script.boxes.value(0),
              QStringLiteral("Failed to create equation. The name 'R1' has been used by other group or equation"));

    // A formula too long for its row is refused in the Status box.
    MakeCurrent(*equations, group->Child(0));
    script.Add("dialog16212",
               [](QWidget& d)
               {
                   Type(d, 1487, "R123456789");
                   // "x", 240 times "+1" and "1": 482 characters, 500 with the row.
                   Type(d, 1489, QStringLiteral("x") + QStringLiteral("+1").repeated(240) + QStringLiteral("1"));
                   Click(d, 1);
                   EXPECT_EQ(Control<QLineEdit>(d, 1291)->text(),
                             QStringLiteral("Equation R123456789 exceeds maximum character length."));
                   static_cast<QDialog&>(d).reject();
               });
    ChooseFromMenu(*equations, ID_TREE_EDIT_EQUATION);
    EXPECT_EQ(group->Child(0)->Label(), "R1 : FEED*TEMP <= 40") << "Cancel puts the equation back";

    // A suppressed group suppresses its children's images.
    MakeCurrent(*equations, group);
    ChooseFromMenu(*equations, ID_TREE_SUPPRESS_EQUATION_GROUP);
    EXPECT_EQ(group->Image(), IMG_EQUATION_GROUP_SUPPRESSED);
    EXPECT_EQ(group->Child(0)->Image(), IMG_EQUATION_SUPPRESSED);

    auto model = SaveAndReload();
    auto* r1 = dynamic_cast<CUserDefinedEquation*>(model->m_userEquations.FindByName("R1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_TRUE(r1->IsSuppressed(true));
    EXPECT_STREQ(r1->GetParent()->GetName(), "Reactor");
    EXPECT_DOUBLE_EQ(model->m_userEquationVariables.FindByName("FEED")->m_dMax, 100);
}

TEST_F(NonlinearTreeGuiTest, PropertyFormulasThroughTheirDialog)
{
    CModelTreeView* formulas = View(ExplorerTreeKind::Formulas);
    ASSERT_NE(formulas, nullptr);
    MakeCurrent(*formulas, formulas->Tree().Tree().Root().Child(0));
    ModalScript script;
    script.Add("dialog282",
               [](QWidget& d)
               {
                   EXPECT_EQ(Control<QLineEdit>(d, 16169)->maxLength(), 3);
                   Type(d, 16169, "RVI");
                   Type(d, 16170, "RVP^1.25");
                   Click(d, 1290);
                   Type(d, 16172, "1");
                   Type(d, 16173, "20");
                   Click(d, 1);
               });
    ChooseFromMenu(*formulas, ID_TREE_ADD_FORMULA);
    CTreeNode* item = Find(*formulas, "RVI = RVP^1.25");
    ASSERT_NE(item, nullptr);
    MakeCurrent(*formulas, item);
    ChooseFromMenu(*formulas, ID_TREE_SUPPRESS_FORMULA);
    EXPECT_EQ(item->Image(), IMG_FORMULA_SUPPRESSED);

    auto model = SaveAndReload();
    ASSERT_EQ(model->m_formulas.GetSize(), 1);
    const CPropertyCalculation& formula = *model->m_formulas[0];
    EXPECT_TRUE(formula.m_bSuppressed);
    ASSERT_EQ(formula.m_startingValues.GetSize(), 1);
    EXPECT_DOUBLE_EQ(formula.m_endingValues[0], 20);
}

// An external model added through "&Add External Model" on the test engine of
// tests/support/zeqa, then changed, saved and read back by a new model file.
TEST_F(NonlinearTreeGuiTest, AddExternalModelThroughItsDialogAndSaveIt)
{
    namespace fs = std::filesystem;
    const fs::path engine = Folder() / "engine";
    fs::create_directories(engine / "xeq");
    fs::copy_file(fs::path(QUOR_ZEQA_TEST_DATA) / "yield.blk", Folder() / "yield.blk");
    WriteRegistryString(engine.string().c_str(), kZeqaEngineKey, "zeqatop", HKEY_LOCAL_MACHINE);
    WriteRegistryString(FolderText().toStdString().c_str(), kZeqaProgramKey, "Directory", HKEY_LOCAL_MACHINE);
    ::setenv(kZeqaHostLibraryEnv, QUOR_ZEQA_TEST_ENGINE, 1);

    CModelTreeView* view = View(ExplorerTreeKind::ExternalModels);
    ASSERT_NE(view, nullptr);
    MakeCurrent(*view, view->Tree().Tree().Root().Child(0));
    ModalScript script;
    script.Add("dialog843",
               [&](QWidget& d)
               {
                   EXPECT_EQ(Control<QComboBox>(d, 1372)->currentText(), QStringLiteral("TEV Exported Model"));
                   Control<QComboBox>(d, 1372)->setCurrentText(QStringLiteral("Marlo Exported Model"));
                   Type(d, 1384, QString::fromStdString((Folder() / "yield.blk").string()));
                   Type(d, 1316, QStringLiteral("y1"));
                   Click(d, 1);
               });
    ChooseFromMenu(*view, 33168);
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    CQuorModelFile* model = view->Tree().GetModelFile();
    ASSERT_NE(model, nullptr);
    CZEQAInstance* instance = FindZeqaInstance();
    ASSERT_NE(instance, nullptr);
    CZEQABlock* block = instance->FindBlock("Y1", model->m_strModelName);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(Find(*view, "Y1 -- yield.blk"), nullptr);

    // A bound and a parameter changed, the block suppressed, the model saved.
    instance->FindVariable("Y1.FEED.TEMP")->m_dMax = 550;
    block->FindParameter("GAIN")->m_dParameterValue = 0.003;
    block->SetSuppressed(true);
    EXPECT_EQ(frame->Actions().Execute(ID_SAVE_MODEL_FILE), RouteResult::Executed);
    const std::string data = ReadAll(Folder() / "externalmodel18.qorb");
    EXPECT_FALSE(data.empty());
    EXPECT_EQ(std::system(("xmllint --noout '" + (Folder() / "QuorModel.qorx").string() + "'").c_str()), 0);
    // Saved again unchanged: the same bytes.
    EXPECT_EQ(frame->Actions().Execute(ID_SAVE_MODEL_FILE), RouteResult::Executed);
    EXPECT_EQ(ReadAll(Folder() / "externalmodel18.qorb"), data);

    // A new program run reads the blocks back in the engine's order.
    Services::Get().externalModels().ReleaseInstance();
    auto reloaded = std::make_unique<CQuorModelFile>();
    reloaded->m_bUnattended = true;
    ASSERT_TRUE(reloaded->LoadFromDirectory("Refinery", FolderText().toStdString().c_str()));
    instance = FindZeqaInstance();
    ASSERT_NE(instance, nullptr);
    block = instance->FindBlock("Y1", model->m_strModelName);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->m_bSuppressed);
    EXPECT_EQ(instance->FindVariable("Y1.FEED.TEMP")->m_dMax, 550.0);
    EXPECT_EQ(block->FindParameter("GAIN")->m_dParameterValue, 0.003);
    ::unsetenv(kZeqaHostLibraryEnv);
}
