// Servers, property formulas and user equations edited in the window: the
// commands chosen from the items' context menus ("cmd<id>"), the dialogs
// filled by their controls ("id<control id>"), and the saved model file.
#include "appcore/ExternalModels.h"
#include "appcore/MatrixGenerator.h"
#include "appcore/Services.h"
#include "app/gui/MainFrame.h"
#include "model/QuorModelFile.h"
#include "model/nonlinear/UserDefinedEquationVariable.h"
#include "nonlinear/externalmodels/ZEQAInstance.h"
#include "platform/os/Registry.h"
#include "platform/workbook/SheetCells.h"
#include "platform/workbook/Workbook.h"
#include "gui/framework/CommandActions.h"
#include "resources/CommandIds.h"
#include "tests/app/gui/GuiTestSupport.h"
#include "ui/tree/AddExternalModel.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/gui/ModelTreeView.h"
#include "ui/tree/gui/NonlinearDialogs.h"
#include "ui/tree/gui/QuorModelTree.h"
#include "gui/framework/QtText.h"
#include "platform/os/Path.h"
#include "util/RegistryHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace
{
// Answers what comes up modally, in order: each step names the dialog it
// expects and acts on it; message boxes are read and closed with OK.
class ModalScript
{
public:
    // One expected dialog, by object name, and what to do with it. The call that opened a dialog
    // returns when the dialog closes, so the last step for it has to accept or reject it.
    struct Step
    {
        QString dialog;
        std::function<void(QWidget&)> act;
    };
    // A modal dialog blocks the test inside the call that opened it. The timer still fires in the
    // dialog's own event loop, so the answers come from there.
    ModalScript()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this]() { Tick(); });
        m_timer.start();
    }
    // Steps are used in the order added and wait until their dialog is up, so a step has to be
    // added before the command that opens the dialog. A step that is not used raises no failure by
    // itself.
    void Add(const QString& dialog, std::function<void(QWidget&)> act) { m_steps.push_back({dialog, std::move(act)}); }
    // Texts of the message boxes in the order they came. The list grows until a test clears it, so
    // later checks must count the earlier boxes.
    QStringList boxes;

private:
    // Does one thing per tick. A message box goes first, because it lies on top of the dialog
    // whose step brought it up. A dialog other than the one the front step names is left alone.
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
            // Taken off before it is run: the dialog may still be open at the next tick, and the
            // same step would otherwise be started again.
            m_steps.pop_front();
            // Becomes null if the dialog is destroyed before the queued call runs.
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

// Finds a control at any depth of the dialog by its "id<number>" name and the widget class W. A
// control that is missing or of another class is reported with its number and returned as null, on
// which Type and Click do nothing.
template <class W>
W* Control(QWidget& dialog, int id)
{
    W* widget = dialog.findChild<W*>(QStringLiteral("id%1").arg(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

// Replaces the whole text at once, without key events, so an empty string clears the box.
void Type(QWidget& dialog, int id, const QString& text)
{
    if (auto* edit = Control<QLineEdit>(dialog, id))
        edit->setText(text);
}

// The click returns after the button's handlers have run. If a handler shows a message box, the
// step waits here until ModalScript closes the box, and then goes on with its next line.
void Click(QWidget& dialog, int id)
{
    if (auto* button = Control<QPushButton>(dialog, id))
        QTest::mouseClick(button, Qt::LeftButton);
}

// A null node, as from a label not found, is reported and the current item stays as it was. The
// ASSERT leaves just this helper, not the test that called it.
void MakeCurrent(CModelTreeView& view, CTreeNode* node)
{
    ASSERT_NE(node, nullptr);
    view.setFocus();
    view.setCurrentIndex(static_cast<CTreeItemModel*>(view.model())->IndexOf(node));
}

// Chooses the command from the current item's context menu.
void ChooseFromMenu(CModelTreeView& view, UINT id)
{
    // Tells that the command is in the menu, not that it ran. Written by the timer's lambda
    // through a reference and read after the menu has closed.
    bool found = false;
    // Set before the menu is shown, since the popup is worked from the event loop that runs while
    // it is open.
    QTimer::singleShot(50,
                       [&]()
                       {
                           auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                           // Menu actions are found by object name. When the command is missing
                           // the menu is closed, so that the test goes on to report it and does
                           // not hang on an open popup.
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

// Binary, so comparisons see the bytes as stored. A file that cannot be opened gives an empty
// string.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the real main window on the fixture's model folder, and gives the tests their way to the
// trees and to the saved file.
class NonlinearTreeGuiTest : public RefineryGuiTest
{
protected:
    // The settings are edited before StartWindow, because the window gets the folder on its
    // command line and the equations pane depends on the setting.
    void SetUp() override
    {
        RefineryGuiTest::SetUp();
        // A nonlinear model, so that the equations pane shows.
        const std::filesystem::path file = Folder() / "QuorModel.qorx";
        std::string text = ReadAll(file);
        // Inserts the setting in front of the closing tag. The tag has to exist: replace throws
        // when find returns npos.
        text.replace(text.find("</Settings>"), 0,
                     "  <Setting>\n      <Name>UseQlavOn</Name>\n      <Value>1</Value>\n    </Setting>\n  ");
        // The stream is a temporary, destroyed at the end of this statement, so the text is on
        // disk before the window starts.
        std::ofstream(file, std::ios::binary) << text;
        frame = StartWindow(TestCommandLine({FolderText()}));
        ASSERT_TRUE(frame);
        frame->show();
    }
    // Takes things down in reverse: the window first, then what StartWindow set up, and the base
    // fixture last.
    void TearDown() override
    {
        frame.reset();
        ShutDownWindow();
        RefineryGuiTest::TearDown();
    }
    // Null when the active tree is not a CQuorModelTree, so the tests assert on the result before
    // using it.
    CModelTreeView* View(ExplorerTreeKind kind)
    {
        auto* set = dynamic_cast<CQuorModelTree*>(frame->ModelTrees().GetActiveModelTree());
        return set ? set->View(kind) : nullptr;
    }
    // Starts at the first item below the root. The label must be the full text shown, such as "Y1
    // -- yield.blk".
    CTreeNode* Find(CModelTreeView& view, const char* label)
    {
        return view.Tree().Tree().Root().Child(0)->FindByLabel(label);
    }
    // Reads the saved file into a second model object, so the checks see what was written and not
    // what the window holds in memory. m_bUnattended is set before the load for which it counts.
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

// Adds, suppresses, copies, edits and removes a server. The counts follow from that order: one
// added and one copied makes two in the first reload, and one removal leaves one in the last.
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
                   // Chooses the type by the data stored with the entry, so the order of the list
                   // does not matter. Type 5 has box 274 enabled and box 1211 disabled.
                   type->setCurrentIndex(type->findData(5));
                   EXPECT_TRUE(Control<QLineEdit>(d, 274)->isEnabled());
                   EXPECT_FALSE(Control<QLineEdit>(d, 1211)->isEnabled());
                   Type(d, 1201, "sovra.xls");
                   Type(d, 1205, "plant.mdl");
                   Type(d, 274, "hidden-word");
                   // The refusal leaves the dialog open, so the same step can fill in the machine
                   // and press OK again.
                   Click(d, 1); // refused: no machine
                   Type(d, 1206, "rto1");
                   Type(d, 1203, "planner");
                   Type(d, 1210, "4.2");
                   Click(d, 1);
               });
    ChooseFromMenu(*tables, ID_TREE_ADD_SERVER);
    // Exactly one box: the second OK was accepted without a message.
    EXPECT_EQ(script.boxes, QStringList{QStringLiteral("A machine must be specified.")});
    CTreeNode* server = Find(*tables, "sovra");
    ASSERT_NE(server, nullptr);

    MakeCurrent(*tables, server);
    ChooseFromMenu(*tables, ID_TREE_SUPPRESS_SERVER);
    // Looked up again by label after the command, as the command may have rebuilt the items.
    EXPECT_EQ(Find(*tables, "sovra")->Image(), IMG_SERVER_DISABLED);
    MakeCurrent(*tables, Find(*tables, "sovra"));
    ChooseFromMenu(*tables, ID_TREE_COPY_SERVER);

    auto model = SaveAndReload();
    ASSERT_EQ(model->m_servers.GetSize(), 2);
    EXPECT_EQ(model->m_servers[0]->m_nEnabled, 0);
    // The word comes back on loading while its plain text is not found in the file, so the file
    // holds it in another form.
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
                   // The refused OK leaves the dialog open, and without this the menu command
                   // would not return.
                   static_cast<QDialog&>(d).reject();
               });
    ChooseFromMenu(*tables, ID_TREE_EDIT_SERVER);
    // Two, because the box about the machine is still in the list.
    ASSERT_EQ(script.boxes.size(), 2);
    EXPECT_TRUE(script.boxes[1].startsWith(QStringLiteral("The OLE Server option is currently not available.")));
    MakeCurrent(*tables, Find(*tables, "sovra"));
    ChooseFromMenu(*tables, ID_TREE_REMOVE_SERVER);
    EXPECT_EQ(SaveAndReload()->m_servers.GetSize(), 1);
}

// Builds a group with one equation, tries two refused edits, suppresses the group and reads the
// result back from disk. The group's node is kept in a variable and used after later commands, so
// those commands must not replace it in the tree.
TEST_F(NonlinearTreeGuiTest, EquationsAndGroupsThroughTheirDialogs)
{
    CModelTreeView* equations = View(ExplorerTreeKind::NLEquations);
    ASSERT_NE(equations, nullptr);
    CTreeNode* top = equations->Tree().Tree().Root().Child(0);
    MakeCurrent(*equations, top);
    ModalScript script;
    // Box 1504 takes the name and 1505 the description; the tree joins them as "Reactor -- the
    // reactor".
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
    // The relation is chosen as "LE" and shown in the label as "<=", with the right-hand side 40
    // from box 1494. Button 1290 checks the formula and writes its verdict into box 1291.
    script.Add("dialog16212",
               [](QWidget& d)
               {
                   Type(d, 1487, "R1");
                   Type(d, 1489, "FEED*TEMP");
                   Control<QComboBox>(d, 1499)->setCurrentText(QStringLiteral("LE"));
                   Type(d, 1494, "40");
                   Click(d, 1290);
                   EXPECT_EQ(Control<QLineEdit>(d, 1291)->text(), QStringLiteral("(No Errors Detected)"));
                   // The two entries are the variables of the formula, FEED and TEMP.
                   EXPECT_EQ(Control<QComboBox>(d, 1491)->count(), 2);
                   // A limit of a variable and not of the equation: the reload at the end finds it
                   // as the m_dMax of FEED.
                   Type(d, 1496, "100");
                   Click(d, 1);
               });
    ChooseFromMenu(*equations, ID_TREE_ADD_EQUATION);
    ASSERT_EQ(group->ChildCount(), 1);
    EXPECT_EQ(group->Child(0)->Label(), "R1 : FEED*TEMP <= 40");

    // A second group of the same name is refused with the warning.
    MakeCurrent(*equations, top);
    // R1 is the name of the equation added above, so this shows that groups and equations share
    // one set of names.
    script.Add("dialog842",
               [](QWidget& d)
               {
                   Type(d, 1504, "R1");
                   Click(d, 1);
                   static_cast<QDialog&>(d).reject();
               });
    ChooseFromMenu(*equations, ID_TREE_CREATE_EQUATION_GROUP);
    // value(0) gives an empty string for an empty list, so a missing box fails the comparison and
    // does not stop the program.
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
    // The step had already typed a new name and formula, so the old label shows that nothing of
    // them stayed in the tree.
    EXPECT_EQ(group->Child(0)->Label(), "R1 : FEED*TEMP <= 40") << "Cancel puts the equation back";

    // A suppressed group suppresses its children's images.
    MakeCurrent(*equations, group);
    ChooseFromMenu(*equations, ID_TREE_SUPPRESS_EQUATION_GROUP);
    EXPECT_EQ(group->Image(), IMG_EQUATION_GROUP_SUPPRESSED);
    EXPECT_EQ(group->Child(0)->Image(), IMG_EQUATION_SUPPRESSED);

    auto model = SaveAndReload();
    // Null when the name is missing and also when the object found is not an equation, so the
    // ASSERT covers both.
    auto* r1 = dynamic_cast<CUserDefinedEquation*>(model->m_userEquations.FindByName("R1"));
    ASSERT_NE(r1, nullptr);
    EXPECT_TRUE(r1->IsSuppressed(true));
    EXPECT_STREQ(r1->GetParent()->GetName(), "Reactor");
    EXPECT_DOUBLE_EQ(model->m_userEquationVariables.FindByName("FEED")->m_dMax, 100);
}

// Adds one formula with one range, suppresses it and reads it back from the saved file.
TEST_F(NonlinearTreeGuiTest, PropertyFormulasThroughTheirDialog)
{
    CModelTreeView* formulas = View(ExplorerTreeKind::Formulas);
    ASSERT_NE(formulas, nullptr);
    MakeCurrent(*formulas, formulas->Tree().Tree().Root().Child(0));
    ModalScript script;
    script.Add("dialog282",
               [](QWidget& d)
               {
                   // The tag box takes three characters, as in "RVI". The label in the tree is
                   // then tag, equals sign and formula.
                   EXPECT_EQ(Control<QLineEdit>(d, 16169)->maxLength(), 3);
                   Type(d, 16169, "RVI");
                   Type(d, 16170, "RVP^1.25");
                   Click(d, 1290);
                   // Box 16172 starts the range and 16173 ends it, so 1 and 20 make one pair,
                   // found after the reload in the arrays of starting and ending values.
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
    // The engine folder and the program folder are read from the registry, and the library from
    // the environment. They have to be set before the add command needs the engine.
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
                   // The entry shown when the dialog opens; the step then chooses another kind,
                   // for which the file name is a .blk file.
                   EXPECT_EQ(Control<QComboBox>(d, 1372)->currentText(), QStringLiteral("TEV Exported Model"));
                   Control<QComboBox>(d, 1372)->setCurrentText(QStringLiteral("Marlo Exported Model"));
                   Type(d, 1384, QString::fromStdString((Folder() / "yield.blk").string()));
                   Type(d, 1316, QStringLiteral("y1"));
                   Click(d, 1);
               });
    ChooseFromMenu(*view, 33168);
    // On failure the text of the unexpected boxes is printed, which usually tells why the add was
    // refused.
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    CQuorModelFile* model = view->Tree().GetModelFile();
    ASSERT_NE(model, nullptr);
    CZEQAInstance* instance = FindZeqaInstance();
    ASSERT_NE(instance, nullptr);
    // The name was typed as "y1" and is found as "Y1". The model's name is part of the search,
    // since the instance is not owned by the model object.
    CZEQABlock* block = instance->FindBlock("Y1", model->m_strModelName);
    ASSERT_NE(block, nullptr);
    EXPECT_NE(Find(*view, "Y1 -- yield.blk"), nullptr);

    // Only the flagged internal variables (none of the yield block's are):
    // its "Internal Variables" folder is empty after the refill; all again.
    for (const auto& v : instance->m_variables)
        v->m_bDisplayFlag = false;
    MakeCurrent(*view, Find(*view, "Y1 -- yield.blk"));
    ChooseFromMenu(*view, 33275);
    EXPECT_FALSE(block->m_bDisplayAllVariables);
    // The command refilled the tree, so the item is searched again; a node kept from before must
    // not be used.
    CTreeNode* item = Find(*view, "Y1 -- yield.blk");
    ASSERT_NE(item, nullptr);
    // Fatal, because Child(3) below needs a fourth child.
    ASSERT_GE(item->ChildCount(), 4);
    EXPECT_EQ(item->Child(3)->ChildCount(), 0);
    MakeCurrent(*view, Find(*view, "Y1 -- yield.blk"));
    ChooseFromMenu(*view, 33273);
    EXPECT_TRUE(block->m_bDisplayAllVariables);
    item = Find(*view, "Y1 -- yield.blk");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Child(3)->ChildCount(), 2);
    // The variables beyond a bound in dialog 851.
    instance->FindVariable("Y1.FEED.TEMP")->m_dValue = 650;
    // Starts at a count that no list can have, so a dialog that does not open fails the check. The
    // value 650 set before it lies above the variable's upper limit of 600, which makes the one
    // expected row.
    int rows = -1;
    script.Add("dialog851",
               [&](QWidget& d)
               {
                   rows = d.findChild<QTreeWidget*>(QStringLiteral("id1000"))->topLevelItemCount();
                   Click(d, 1);
               });
    MakeCurrent(*view, view->Tree().Tree().Root().Child(0));
    ChooseFromMenu(*view, 33287);
    EXPECT_EQ(rows, 1);

    // A bound and a parameter changed, the block suppressed, the model saved.
    instance->FindVariable("Y1.FEED.TEMP")->m_dMax = 550;
    // These changes go straight to the objects and not through dialogs, so this part tests saving
    // and loading alone.
    block->FindParameter("GAIN")->m_dParameterValue = 0.003;
    block->SetSuppressed(true);
    EXPECT_EQ(frame->Actions().Execute(ID_SAVE_MODEL_FILE), RouteResult::Executed);
    const std::string data = ReadAll(Folder() / "externalmodel18.qorb");
    EXPECT_FALSE(data.empty());
    // xmllint --noout prints no document and returns 0 for well-formed XML. The quotes keep a
    // folder name with blanks in one piece.
    EXPECT_EQ(std::system(("xmllint --noout '" + (Folder() / "QuorModel.qorx").string() + "'").c_str()), 0);
    // Saved again unchanged: the same bytes.
    EXPECT_EQ(frame->Actions().Execute(ID_SAVE_MODEL_FILE), RouteResult::Executed);
    // Compares with the bytes of the first save, so anything that varies from one save to the next
    // in this file would fail here.
    EXPECT_EQ(ReadAll(Folder() / "externalmodel18.qorb"), data);

    // A new program run reads the blocks back in the engine's order.
    Services::Get().externalModels().ReleaseInstance();
    // The engine instance was released just before, so the older instance and block pointers are
    // no longer valid and are fetched again after the load. The values can then come from nowhere
    // but the files.
    auto reloaded = std::make_unique<CQuorModelFile>();
    reloaded->m_bUnattended = true;
    ASSERT_TRUE(reloaded->LoadFromDirectory("Refinery", FolderText().toStdString().c_str()));
    instance = FindZeqaInstance();
    ASSERT_NE(instance, nullptr);
    block = instance->FindBlock("Y1", model->m_strModelName);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->m_bSuppressed);
    // Compared exactly and not within a tolerance: the saved form has to keep the doubles bit for
    // bit.
    EXPECT_EQ(instance->FindVariable("Y1.FEED.TEMP")->m_dMax, 550.0);
    EXPECT_EQ(block->FindParameter("GAIN")->m_dParameterValue, 0.003);
    ::unsetenv(kZeqaHostLibraryEnv);
}

namespace
{
// The first item below the node whose external-model object is that part
// (a parameter, a port or a variable's full name).
CTreeNode* FindExternalObject(CTreeNode* node, const char* part)
{
    // An item without an object id, or with one of another domain, does not match, but its
    // children are searched all the same.
    const TreeObjectId* id = node->ObjectId();
    if (id != nullptr && id->domain == TREEDOMAIN_EXTERNAL && id->part == part)
        return node;
    // Depth first, so the match nearest the top of the tree is returned, and null when there is
    // none. Variables need their full name, "Y1.FEED.TEMP", while parameters go by "GAIN" alone.
    for (int i = 0; i < node->ChildCount(); ++i)
        if (CTreeNode* found = FindExternalObject(node->Child(i), part))
            return found;
    return nullptr;
}

// Gives each test a window with the yield block Y1 already added through the add dialog, on an
// engine that is released again afterwards.
class ExternalModelItemsGuiTest : public NonlinearTreeGuiTest
{
protected:
    void SetUp() override
    {
        // The base comes first: the folder and the window used below are made there. An ASSERT
        // that fails in SetUp keeps the test body from running.
        NonlinearTreeGuiTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path engine = Folder() / "engine";
        fs::create_directories(engine / "xeq");
        fs::copy_file(fs::path(QUOR_ZEQA_TEST_DATA) / "yield.blk", Folder() / "yield.blk");
        WriteRegistryString(engine.string().c_str(), kZeqaEngineKey, "zeqatop", HKEY_LOCAL_MACHINE);
        WriteRegistryString(FolderText().toStdString().c_str(), kZeqaProgramKey, "Directory", HKEY_LOCAL_MACHINE);
        ::setenv(kZeqaHostLibraryEnv, QUOR_ZEQA_TEST_ENGINE, 1);
        view = View(ExplorerTreeKind::ExternalModels);
        ASSERT_NE(view, nullptr);
        model = view->Tree().GetModelFile();
        ASSERT_NE(model, nullptr);
        // Records the path where the program would open the file, so no viewer is started and the
        // tests can count the openings.
        view->Ui().openFile = [this](const CString& path) { opened.push_back(path); };
        // The yield block Y1 through the add command.
        MakeCurrent(*view, ModelsFolder(*view));
        // The step runs inside the ChooseFromMenu call below, so its references are still valid
        // then.
        script.Add("dialog843",
                   [&](QWidget& d)
                   {
                       Control<QComboBox>(d, 1372)->setCurrentText(QStringLiteral("Marlo Exported Model"));
                       Type(d, 1384, QString::fromStdString((Folder() / "yield.blk").string()));
                       Type(d, 1316, QStringLiteral("y1"));
                       Click(d, 1);
                   });
        ChooseFromMenu(*view, 33168);
        instance = FindZeqaInstance();
        ASSERT_NE(instance, nullptr);
        block = instance->FindBlock("Y1", model->m_strModelName);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(model->m_bTablesChanged) << "the add marks the model's input changed";
        // Cleared after the check, so that a test which finds the flag set knows its own command
        // set it.
        model->m_bTablesChanged = false;
    }
    // The engine is released while its library variable and the window still exist; instance and
    // block are not valid after this.
    void TearDown() override
    {
        Services::Get().externalModels().ReleaseInstance();
        ::unsetenv(kZeqaHostLibraryEnv);
        NonlinearTreeGuiTest::TearDown();
    }
    // Asked for anew on each use and not stored, since commands may refill the tree.
    CTreeNode* ModelsFolder(CModelTreeView& tree) { return tree.Tree().Tree().Root().Child(0); }
    CTreeNode* Item(const char* part) { return FindExternalObject(ModelsFolder(*view), part); }
    // Chooses the command from the menu of the item (the folder when null).
    void Choose(CTreeNode* item, UINT id)
    {
        MakeCurrent(*view, item != nullptr ? item : ModelsFolder(*view));
        ChooseFromMenu(*view, id);
    }
    CTreeNode* BlockItem() { return Find(*view, "Y1 -- yield.blk"); }
    std::string Log() { return ReadAll(Folder() / "QLAV_Eqns.log"); }

    // Plain pointers to objects owned elsewhere. A test that removes the block must not use block
    // afterwards and has to look it up by name.
    CModelTreeView* view = nullptr;
    CQuorModelFile* model = nullptr;
    CZEQAInstance* instance = nullptr;
    CZEQABlock* block = nullptr;
    ModalScript script;
    std::vector<CString> opened;
};
} // namespace

// Modify on a variable and on a parameter of a block: the dialogs show the
// object's values, blank limits and an empty initial value are stored as
// unset, a refused parameter text keeps the dialog open, the value taken
// reaches the engine; nothing opens on a suppressed block.
TEST_F(ExternalModelItemsGuiTest, ModifyVariableAndParameterThroughTheirDialogs)
{
    CUserDefinedEquationVariable* temp = instance->FindVariable("Y1.FEED.TEMP");
    ASSERT_NE(temp, nullptr);
    // Gives the process limit and the initial value numbers of their own, so that two boxes
    // showing the wrong field would be noticed.
    temp->m_dMinProcess = 420;
    temp->m_dInitial = 480;
    QStringList shown;
    script.Add("dialog16214",
               [&](QWidget& d)
               {
                   // Reads the boxes in the order of the expected list: full name, planning name,
                   // lower and upper limit, process limits, initial value and current value.
                   for (int id : {1316, 1509, 1317, 1510, 1318, 1513, 1511, 1512})
                       shown << Control<QLineEdit>(d, id)->text();
                   EXPECT_FALSE(Control<QComboBox>(d, 1374)->isEnabled());
                   // The planning name, the lower limit and the initial value are blanked and the
                   // upper limit is set to 550. The blank name falls back to the full name
                   // "Y1.FEED.TEMP" in the checks below.
                   Type(d, 1509, "");
                   Type(d, 1317, "");
                   Type(d, 1510, "550");
                   Type(d, 1511, "");
                   Control<QCheckBox>(d, 1425)->setChecked(true);
                   Click(d, 1);
               });
    Choose(Item("Y1.FEED.TEMP"), 33185);
    EXPECT_EQ(shown, (QStringList{"Y1.FEED.TEMP", "TEMP", "400.000000", "600.000000", "420.000000", "600.000000",
                                  "480.000000", "500.000000"}))
        << shown.join("|").toStdString();
    // Unset is stored as a number: -1e30 for a lower limit, shown as "-inf" in the label, and
    // +1e30 for an initial value.
    EXPECT_EQ(temp->m_dMin, -1e30);
    EXPECT_EQ(temp->m_dMax, 550.0);
    EXPECT_EQ(temp->m_dInitial, 1e30);
    EXPECT_EQ(temp->m_dMinProcess, 420.0) << "the external limits are not written";
    EXPECT_TRUE(temp->m_bDisplayFlag);
    EXPECT_EQ(temp->m_strQuorName, "Y1.FEED.TEMP");
    EXPECT_TRUE(model->m_bTablesChanged);
    // The item is searched again after the command, and a null result ends the test before the
    // label is read.
    ASSERT_NE(Item("Y1.FEED.TEMP"), nullptr);
    EXPECT_NE(Item("Y1.FEED.TEMP")->Label().Find("[-inf, 550]"), -1) << Item("Y1.FEED.TEMP")->Label().str();

    // A boolean refused with its message, then taken; a double sent to the engine.
    CUserDefinedParameter* active = block->FindParameter("ACTIVE");
    ASSERT_NE(active, nullptr);
    script.Add("dialog962",
               [&](QWidget& d)
               {
                   EXPECT_EQ(Control<QLineEdit>(d, 1555)->text(), QStringLiteral("true"));
                   EXPECT_TRUE(d.findChild<QRadioButton*>(QStringLiteral("id1211"))->isChecked());
                   Type(d, 1555, "yes");
                   Click(d, 1);
               });
    // A second step for a dialog that is still open: "yes" was refused, the box was closed by the
    // script, and this step then meets the same dialog.
    script.Add("dialog962",
               [&](QWidget& d)
               {
                   Type(d, 1555, "FALSE");
                   Click(d, 1);
               });
    Choose(Item("ACTIVE"), 33186);
    EXPECT_EQ(script.boxes, QStringList{QStringLiteral("Boolean Parameter values can only be TRUE or FALSE")});
    EXPECT_FALSE(active->m_bValue);
    // "FALSE" was typed and the label shows "false", so the text is read as a value and not kept
    // as typed.
    EXPECT_EQ(Item("ACTIVE")->Label(), "ACTIVE (false)");

    CUserDefinedParameter* gain = block->FindParameter("GAIN");
    script.Add("dialog962",
               [&](QWidget& d)
               {
                   Type(d, 1555, "0.003");
                   Click(d, 1);
               });
    Choose(Item("GAIN"), 33186);
    EXPECT_EQ(gain->m_dParameterValue, 0.003);
    // A fresh object that gets nothing but the engine's index, so the value read into it must come
    // from the engine and not from the block's own copy.
    CUserDefinedParameter readBack;
    readBack.m_nEngineIndex = gain->m_nEngineIndex;
    ASSERT_TRUE(block->ReadParameterInfo(instance, &readBack));
    EXPECT_EQ(readBack.m_dParameterValue, 0.003) << "the engine has the new value";

    // A read-only parameter: value box and OK disabled, only Cancel closes.
    script.Add("dialog962",
               [&](QWidget& d)
               {
                   EXPECT_FALSE(Control<QLineEdit>(d, 1555)->isEnabled());
                   EXPECT_FALSE(Control<QPushButton>(d, 1)->isEnabled());
                   // With OK disabled, button 2 is what ends the dialog and lets the command
                   // return.
                   Click(d, 2);
               });
    Choose(Item("STAGES"), 33186);
    EXPECT_EQ(block->FindParameter("STAGES")->m_nValue, 3);
    // The one box is the refusal of "yes" from above; the list was not cleared in between.
    EXPECT_TRUE(script.boxes.size() == 1) << script.boxes.join("\n").toStdString();
}

// Suppress and Display Internal Name on a block, Suppress All: the images
// of a suppressed block of another kind than the custom modeller's (55,
// back to 54), the engine told, the labels with the planning names.
TEST_F(ExternalModelItemsGuiTest, SuppressAndInternalNamesOfBlocks)
{
    ASSERT_NE(BlockItem(), nullptr);
    EXPECT_EQ(BlockItem()->Image(), IMG_BLOCK_OTHER_KIND);
    // Starts from no log, so the lines found later belong to this test.
    std::filesystem::remove(Folder() / "QLAV_Eqns.log");
    // Held by a pointer so that the scope can be ended by reset before the log is read.
    auto engineLog = std::make_unique<CZeqaLogScope>(JoinPath(model->GetModelDirectory(), "QLAV_Eqns.log"));
    // The same command works as a switch: the first choice suppresses the block, the second
    // includes it again.
    Choose(BlockItem(), 33175);
    EXPECT_TRUE(block->m_bSuppressed);
    // The suppressed image is the number after the normal one, so the two images have to stay
    // neighbours.
    EXPECT_EQ(BlockItem()->Image(), IMG_BLOCK_OTHER_KIND + 1);
    EXPECT_EQ(Item("Y1.FEED.TEMP")->Image(), IMG_VARIABLE_SUPPRESSED);
    EXPECT_TRUE(model->m_bTablesChanged);
    Choose(BlockItem(), 33175);
    EXPECT_FALSE(block->m_bSuppressed);
    EXPECT_EQ(BlockItem()->Image(), IMG_BLOCK_OTHER_KIND);
    EXPECT_EQ(Item("Y1.FEED.TEMP")->Image(), IMG_INDEPENDENT_VARIABLE);
    engineLog.reset();
    const std::string log = Log();
    // The two engine commands are searched as one text, so they must follow each other with
    // nothing logged between them.
    EXPECT_NE(log.find("> exclude blocks Y1\n> include blocks Y1"), std::string::npos) << log;

    instance->FindVariable("Y1.FEED.TEMP")->m_strQuorName = "REACTOR_T";
    // Kept to show that switching the names on and off again gives exactly the same label.
    const CString before = Item("Y1.FEED.TEMP")->Label();
    Choose(BlockItem(), 33194);
    EXPECT_TRUE(block->m_bDisplayInternalName);
    EXPECT_NE(Item("Y1.FEED.TEMP")->Label().Find(": REACTOR_T"), -1) << Item("Y1.FEED.TEMP")->Label().str();
    Choose(BlockItem(), 33194);
    EXPECT_EQ(Item("Y1.FEED.TEMP")->Label(), before);

    // Chosen on the folder, so it reaches the block without the block being the current item.
    Choose(nullptr, 33189);
    EXPECT_TRUE(block->m_bSuppressed);
    EXPECT_EQ(BlockItem()->Image(), IMG_BLOCK_OTHER_KIND + 1);
}

// A suppressed QVT model included again becomes kind 9 when its file now
// holds a hybrid model; the program's own check leaves it a QVT model.
TEST_F(ExternalModelItemsGuiTest, IncludingAQvtModelAsksWhetherItIsHybrid)
{
    // The block is a yield model; its kind is set by hand so that the branch for QVT models is
    // taken.
    block->m_nKind = ZEQA_QVT;
    Choose(BlockItem(), 33175);
    ASSERT_TRUE(block->m_bSuppressed);
    Choose(BlockItem(), 33175);
    EXPECT_FALSE(block->m_bSuppressed);
    EXPECT_EQ(block->m_nKind, ZEQA_QVT);

    // HybridModelFileCheck returns a reference to a replaceable function, so the program's own
    // check is copied here and assigned back below. The replacement refers to a local list and
    // must not outlive this test.
    const HybridModelCheck programs = HybridModelFileCheck();
    std::vector<CString> asked;
    HybridModelFileCheck() = [&](const CString& path, const CString&)
    {
        asked.push_back(path);
        return true;
    };
    Choose(BlockItem(), 33175);
    // Read between the two choices: suppressing must leave the kind alone, and the change belongs
    // to the including.
    const int suppressedKind = block->m_nKind;
    Choose(BlockItem(), 33175);
    HybridModelFileCheck() = programs;
    EXPECT_EQ(suppressedKind, ZEQA_QVT) << "suppressing asks nothing";
    EXPECT_FALSE(block->m_bSuppressed);
    EXPECT_EQ(block->m_nKind, ZEQA_HYBRID);
    // One entry: the check was called once over both choices, with the block's own path.
    EXPECT_EQ(asked, std::vector<CString>{block->m_strPath});
}

// Copy before any solve, Solve with two variables at a bound, Copy after it.
TEST_F(ExternalModelItemsGuiTest, SolveAndCopyTheSolvedValues)
{
    // 1e30 is the mark for no value, so after this loop no variable has anything to copy.
    for (const auto& v : instance->m_variables)
        v->m_dValue = 1e30;
    Choose(nullptr, 33198);
    EXPECT_EQ(script.boxes, QStringList{QStringLiteral("Nothing to copy: solved values are empty")});
    script.boxes.clear();

    // Makes both feed variables end on a limit, RATE at its upper 10 and TEMP at its lower 500;
    // these are the two that the warning counts.
    instance->FindVariable("Y1.FEED.RATE")->m_dMax = 10;
    instance->FindVariable("Y1.FEED.TEMP")->m_dMin = 500;
    Choose(nullptr, 33196);
    EXPECT_EQ(script.boxes, QStringList{QStringLiteral("Solved Successfully with following warning(s):\n \n2 "
                                                       "variable(s) at bound.")});
    CUserDefinedEquationVariable* light = instance->FindVariable("Y1.PROD.LIGHT");
    ASSERT_NE(light, nullptr);
    EXPECT_NE(light->m_dValue, 1e30);
    // The solved yield: YLD = GAIN*(TEMP-400) + 0.1*exp(-RATE/50) + 0.01*sqrt(RATE)*ln(TEMP/400), LIGHT = YLD*RATE.
    const double yield = 0.002 * 100 + 0.1 * std::exp(-0.2) + 0.01 * std::sqrt(10.0) * std::log(1.25);
    EXPECT_NEAR(light->m_dValue, yield * 10, 1e-8);
    EXPECT_TRUE(opened.empty()) << "the log is shown only after a failure the planner asks to see";
    const std::string log = Log();
    // The model folder must be the second line: its first occurrence is compared with the position
    // just after the first line break.
    EXPECT_EQ(log.find(model->GetModelDirectory().str() + "\n"), log.find('\n') + 1) << log;

    script.boxes.clear();
    Choose(nullptr, 33198);
    EXPECT_EQ(script.boxes, QStringList{QStringLiteral("Copied Solved Values to Initial Values")});
    // Exact, since the copy takes the number over without computing.
    EXPECT_EQ(light->m_dInitial, light->m_dValue);

    // A solve that fails (a negative feed rate under the square root): dialog
    // 844 offers the log, checked as the planner left it the last time.
    std::vector<bool> offered;
    // Stands in for the dialog and returns the opposite of the state it was offered. The first
    // call gets false and answers true, so the log is opened; the second gets that true back and
    // answers false, so it is not opened again.
    view->Ui().warningWithCheck = [&](const CString& message, const CString& check, bool checked)
    {
        EXPECT_EQ(message, "Failed to Solve");
        EXPECT_EQ(check, "View the summary");
        offered.push_back(checked);
        return !checked;
    };
    // The lower limit is removed below as well, so that -100 is a permitted start and the failure
    // comes from the square root.
    instance->FindVariable("Y1.FEED.RATE")->m_dInitial = -100;
    instance->FindVariable("Y1.FEED.RATE")->m_dMin = -1e30;
    Choose(nullptr, 33196);
    Choose(nullptr, 33196);
    EXPECT_EQ(offered, (std::vector<bool>{false, true}));
    EXPECT_EQ(opened, std::vector<CString>{JoinPath(model->GetModelDirectory(), "QLAV_Eqns.log")})
        << "opened once, when the box was checked";
    EXPECT_NE(Log().find("Failed to Solve"), std::string::npos) << Log();
}

// View Summary truncates the log each time (date and folder lines first) and
// opens it; View IO Map builds the map at trace level 1 and gives the level back.
TEST_F(ExternalModelItemsGuiTest, ViewSummaryAndInputOutputMapOpenTheLog)
{
    // Shows the input: QLAV_TraceLevel, VENK_EM_InputOutputMapOn
    const CString logPath = JoinPath(model->GetModelDirectory(), "QLAV_Eqns.log");
    // Two runs, because a log that was merely appended to would look right after the first.
    for (int run = 0; run < 2; ++run)
    {
        Choose(nullptr, 33209);
        const std::string log = Log();
        const size_t firstLine = log.find('\n');
        ASSERT_NE(firstLine, std::string::npos);
        // Compares the second line with the folder; the added 1 is for the line break, so a longer
        // path with the same beginning does not pass.
        EXPECT_EQ(log.compare(firstLine + 1, model->GetModelDirectory().GetLength() + 1,
                              model->GetModelDirectory().str() + "\n"),
                  0)
            << log;
        EXPECT_NE(log.find("print summary"), std::string::npos) << log;
        // First and last occurrence being the same means that the text stands in the log exactly
        // once.
        EXPECT_EQ(log.find("print summary"), log.rfind("print summary")) << "emptied before each summary";
        EXPECT_NE(log.find("set mode = OPT"), std::string::npos) << log;
    }
    EXPECT_EQ(opened, (std::vector<CString>{logPath, logPath}));
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();

    model->m_settings.m_VENK_EM_InputOutputMapOn.SetValue(1);
    // Set to 0 so that the check at the end can tell the restored level from the level 1 used for
    // the map.
    model->m_settings.m_QLAV_TraceLevel.SetValue(0);
    // No port variable has a planning name of its own: no map.
    for (const auto& v : instance->m_variables)
        v->m_strQuorName = v->m_strName;
    Choose(nullptr, 33276);
    EXPECT_EQ(script.boxes, QStringList{QStringLiteral("Failed to build Input Output Map - Error Code 17")});
    script.boxes.clear();
    // Mid(3) cuts off "Y1.", so "Y1.FEED.RATE" gets the planning name "FEED.RATE", which differs
    // from its full name and so counts as one of its own.
    for (const char* name : {"Y1.FEED.RATE", "Y1.FEED.TEMP", "Y1.PROD.LIGHT", "Y1.PROD.HEAVY"})
        instance->FindVariable(name)->m_strQuorName = CString(name).Mid(3);
    Choose(nullptr, 33276);
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    const std::string log = Log();
    EXPECT_NE(log.find("SENSITIVITY for Block Y1"), std::string::npos) << log;
    EXPECT_NE(log.find("PD of Y1.PROD.LIGHT wrt Y1.FEED.RATE"), std::string::npos) << log;
    EXPECT_EQ(GetZeqaEngineState().traceLevel, 0);
    // Two summaries had opened the log before. Over the two map commands, the refused one among
    // them, the count goes from two to four.
    EXPECT_EQ(opened.size(), 4u);
}

// Remove All answered No changes nothing; Remove on the block, and Remove
// All answered Yes, take the blocks out of the engine and the tree.
TEST_F(ExternalModelItemsGuiTest, RemoveBlocks)
{
    QStringList asked;
    bool answer = false;
    // Answers in place of the question box. It reads answer by reference, so setting the variable
    // later changes the reply without a new hook.
    view->Ui().askYesNo = [&](const CString& question)
    {
        asked << ToQString(question);
        return answer;
    };
    Choose(nullptr, 33187);
    EXPECT_EQ(asked, QStringList{QStringLiteral("This will remove all external models.\n\nAre you sure you wish to "
                                                "continue?")});
    EXPECT_NE(instance->FindBlock("Y1", model->m_strModelName), nullptr);
    EXPECT_NE(BlockItem(), nullptr);
    // SetUp cleared the flag, so this shows that a No leaves the model unmarked as well as the
    // block in place.
    EXPECT_FALSE(model->m_bTablesChanged);

    Choose(BlockItem(), 33172);
    // Searched by name, because the pointer kept by the fixture refers to a block that has been
    // removed.
    EXPECT_EQ(instance->FindBlock("Y1", model->m_strModelName), nullptr);
    EXPECT_EQ(BlockItem(), nullptr);
    EXPECT_TRUE(model->m_bTablesChanged);

    // A second block, then Remove All answered Yes.
    script.Add("dialog843",
               [&](QWidget& d)
               {
                   Control<QComboBox>(d, 1372)->setCurrentText(QStringLiteral("Marlo Exported Model"));
                   Type(d, 1384, QString::fromStdString((Folder() / "yield.blk").string()));
                   Type(d, 1316, QStringLiteral("y2"));
                   Click(d, 1);
               });
    Choose(nullptr, 33168);
    // Makes sure that there is something to remove; otherwise the zero count below would prove
    // nothing.
    ASSERT_NE(Find(*view, "Y2 -- yield.blk"), nullptr);
    answer = true;
    Choose(nullptr, 33187);
    EXPECT_EQ(instance->CountBlocksOfModel(model->m_strModelName), 0);
    // The folder itself stays in the tree, with no children.
    EXPECT_EQ(ModelsFolder(*view)->ChildCount(), 0);
}

// "&Create QUOR Container Submodel" on a block: the save dialog's path, the
// model's own material and utility tags classify the port variables.
TEST_F(ExternalModelItemsGuiTest, ContainerSubmodelWithTheModelsTags)
{
    // The last three letters of a planning name are the tag that decides the row: "QFEDLCR" leads
    // to the row ending in LCR, and "TEMPRXT" to "ZLIMRXT".
    instance->FindVariable("Y1.FEED.RATE")->m_strQuorName = "QFEDLCR";  // a crude bought: the feed
    instance->FindVariable("Y1.FEED.TEMP")->m_strQuorName = "TEMPRXT";  // an operating parameter
    instance->FindVariable("Y1.PROD.LIGHT")->m_strQuorName = "PRODLNA"; // a product sold
    instance->FindVariable("Y1.PROD.HEAVY")->m_strQuorName = "PRODFUL"; // a utility
    // The tag lists come from the matrix generator with the model's tables.
    MatrixGeneratorOperations().LoadModelIntoMatrixGenerator(FALSE);
    const std::filesystem::path path = Folder() / "container.xlsx";
    // Replaces the save dialog and refers to the local path, so it is taken off again straight
    // after the command.
    SetSaveWorkbookHook([&](const CString&, const CString&) { return CString(path.string().c_str()); });
    Choose(BlockItem(), 33248);
    SetSaveWorkbookHook({});
    EXPECT_TRUE(script.boxes.isEmpty()) << script.boxes.join("\n").toStdString();
    CWorkbook workbook;
    ASSERT_TRUE(workbook.Open(path.string().c_str()));
    const CSheetCells* sheet = workbook.GetSheet("External Model Submodel Data");
    ASSERT_NE(sheet, nullptr);
    std::map<int, std::string> rows;
    // Keeps the first column from row 6 on, where the row names stand; what lies above is not part
    // of this check.
    for (const CWorkbookCell& c : sheet->GetCells())
        if (c.m_nColumn == 0 && c.m_nRow >= 6)
            rows[c.m_nRow] = c.m_strText.str();
    // The prefix of the balance rows follows the model's setting, so the test holds for a volume
    // and for a weight basis.
    const std::string balance = model->m_settings.m_VOLBASIS.GetValue() != 0 ? "VBAL" : "WBAL";
    // The whole map is compared, so an extra row, a missing one or a tag under the wrong heading
    // fails as well as a wrong name.
    EXPECT_EQ(rows, (std::map<int, std::string>{{6, "* FEED AND PRODUCTS"},
                                                {7, balance + "LCR"},
                                                {8, balance + "LNA"},
                                                {9, "* OPERATING PARAMETERS"},
                                                {10, "ZLIMRXT"},
                                                {11, "* UTILITIES"},
                                                {12, "UBALFUL"}}));
}
