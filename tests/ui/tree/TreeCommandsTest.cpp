/*
 * Drives the commands of the model trees without a window and checks what they do to the model,
 * the tree and the files. The fixture builds a small model in a temporary folder and fills one
 * tree from it; a test then selects an item and executes a command, which acts on the tree's
 * current item. Callbacks in the command UI play the user: they give the answers of the dialogs
 * and record questions and beeps, so they have to be set before the command runs. Messages are
 * caught by a headless presenter that a test installs where it needs one. The test of the pane set
 * works apart from the fixture, on models of its own.
 */
#include "appcore/AppSession.h"
#include "appcore/FrameNotifications.h"
#include "appcore/Services.h"
#include "formats/ModelType.h"
#include "model/PeriodicScheduling.h"
#include "model/ProgramSettings.h"
#include "model/QuorModelFile.h"
#include "model/QuorModelFileTable.h"
#include "model/QuorWinGlobalOptions.h"
#include "model/TableFile.h"
#include "platform/os/Path.h"
#include "resources/CommandIds.h"
#include "tests/support/AppStateGuard.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestData.h"
#include "ui/tree/AnalyticsFiles.h"
#include "ui/tree/ModelTreePanes.h"
#include "ui/tree/QuorTreeViewBase.h"
#include "ui/tree/TreeCommands.h"
#include "ui/tree/TreeFeatureCommands.h"
#include "resources/MenuResources.h"
#include "util/HeadlessMessagePresenter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
namespace fs = std::filesystem;

// The order of the members matters, as they are destroyed in reverse: the view goes before the
// model it was given by raw pointer, and the temporary folder goes after both.
class TreeCommandsTest : public ::testing::Test
{
protected:
    testsupport::AppStateGuard guard;
    testsupport::TempFolder home{"tree-commands"};
    CString folder;
    std::unique_ptr<CQuorModelFile> model;
    std::unique_ptr<CQuorTreeViewBase> view;
    TreeCommandUi ui;
    int beeps = 0;
    std::vector<CString> questions;
    // The answer to every yes/no question. It starts as no, so a test that wants a command
    // confirmed has to set it first.
    bool answerYes = false;

    void SetUp() override
    {
        GetProgramOptions().Load();
        // Tests work on a copy because commands here create, rename and delete files. Without the
        // recursive option only the files directly in the folder are copied.
        fs::copy(testsupport::TestDataDir() / "trees" / "Model", home.path() / "Model");
        folder = (home.path() / "Model").string();
        fs::create_directory(home.path() / "Other");
        // Plain text under a workbook's name: a file that exists but cannot be read as a workbook,
        // which the tests of adding sources and of importing rely on. The temporary stream closes
        // at the end of the statement, so the file is complete for what follows.
        std::ofstream((home.path() / "Other" / "blend.xls").string()) << "x\n";
        model = std::make_unique<CQuorModelFile>();
        model->m_strModelName = "Model";
        model->SetModelDirectory(folder);
        // The tests count on this layout: four tables with five sources, blend.xls read by three
        // tables and caps.xls by two, and SUPPLY reading both workbooks.
        AddTable("BLNSPEC", 3, {"blend.xls[blnspec]"});
        AddTable("CAPS", 5, {"caps.xls[caps]"});
        AddTable("SUBMODS", 9, {"blend.xls[submods]"});
        AddTable("SUPPLY", 8, {"blend.xls[supply]", "caps.xls[supply]"});
        ui.beep = [this]() { ++beeps; };
        ui.askYesNo = [this](const CString& q)
        {
            questions.push_back(q);
            return answerYes;
        };
        Fill(ExplorerTreeKind::Tables);
    }

    void AddTable(const char* name, int kind, std::initializer_list<const char*> sources)
    {
        auto* table = new CQuorModelFileTable(name, kind);
        for (const char* source : sources)
            table->AddSourceText(source, true, COleDateTime());
        model->m_tables.Add(table);
    }

    void Fill(ExplorerTreeKind kind)
    {
        // Replaces the whole view, so item pointers and the current item of the earlier tree are
        // gone and a test has to select again. The source lambda copies the context, because the
        // local one ends with this function.
        view = std::make_unique<CQuorTreeViewBase>(kind);
        view->SetModelFile(model.get());
        TreeFillContext context;
        context.currentModelDirectory = folder;
        context.currentModelName = "Model";
        view->SetContextSource([context]() { return context; });
        view->InitTree();
    }

    // Makes the first item of that label current.
    CTreeNode* Select(const char* label)
    {
        // Searches below the root's first child. If no item has that label, the result is null and
        // there is no item to act on; callers can check the returned pointer.
        CTreeNode* node = view->Tree().Root().Child(0)->FindByLabel(label);
        view->Tree().SetCurrent(node);
        return node;
    }

    // The index follows the order given to AddTable, from 0: Source("SUPPLY", 1) is
    // caps.xls[supply]. The table has to exist, since the lookup's result is used at once.
    CTableFile* Source(const char* table, int index) { return model->FindTableLinear(table)->GetSource(index); }
    // Made anew for each call from the present view, so it follows a Fill. An object kept in a
    // variable belongs to the tree it was made for and must not be used after the next Fill.
    CTreeCommands Commands() { return CTreeCommands(*view, ui, AppSession()); }
};
} // namespace

TEST_F(TreeCommandsTest, SuppressTogglesTheSourceAndItsImage)
{
    CTreeNode* item = Select("caps.xls[caps]");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Image(), IMG_SSF_SOURCE); // caps[CAPS].ssf beside it
    Commands().Execute(ID_TREE_SUPPRESS_SOURCE);
    EXPECT_FALSE(Source("CAPS", 0)->m_bEnabled);
    EXPECT_TRUE(model->m_bTablesChanged);
    // The item is looked up again instead of using the earlier pointer, so the check does not
    // depend on the command leaving the old items in place.
    EXPECT_EQ(Select("caps.xls[caps]")->Image(), IMG_DISABLED_SOURCE);
    // The second command is given on the same source and turns it on again: for a source item both
    // ids lead to the same toggle.
    Commands().Execute(ID_TREE_ALT_S);
    EXPECT_TRUE(Source("CAPS", 0)->m_bEnabled);
    EXPECT_EQ(Select("caps.xls[caps]")->Image(), IMG_SSF_SOURCE);

    // A category folder is no source: a beep, nothing else.
    Select("Blending");
    Commands().Execute(ID_TREE_SUPPRESS_SOURCE);
    // The count runs from the start of the test, so one beep also shows that the two toggles above
    // made none.
    EXPECT_EQ(beeps, 1);
}

TEST_F(TreeCommandsTest, RemoveAsksForSubmodsAndRefusesOutputFiles)
{
    Select("blend.xls[submods]");
    Commands().Execute(ID_TREE_REMOVE_SOURCE);
    // The answer is still no at this point: the question has been asked and the source has to
    // stay.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(model->FindTableLinear("SUBMODS")->GetSourceCount(), 1);
    answerYes = true;
    Select("blend.xls[submods]");
    Commands().Execute(ID_TREE_REMOVE_SOURCE);
    // Only the source is gone. The table itself stays in the model with no sources, or the lookup
    // here would find nothing.
    EXPECT_EQ(model->FindTableLinear("SUBMODS")->GetSourceCount(), 0);

    Select("caps.xls[supply]");
    Commands().Execute(ID_TREE_REMOVE_SOURCE);
    EXPECT_EQ(model->FindTableLinear("SUPPLY")->GetSourceCount(), 1);
    EXPECT_EQ(view->Tree().Root().FindByLabel("caps.xls[supply]"), nullptr);

    Fill(ExplorerTreeKind::Solution);
    Select("SDMAP.Xls");
    Commands().Execute(ID_TREE_REMOVE_SOURCE);
    // An output file is refused with a beep, and the total of one shows that the removals above
    // were not refused.
    EXPECT_EQ(beeps, 1);
}

TEST_F(TreeCommandsTest, EditingASourceLabel)
{
    CTreeNode* item = Select("blend.xls[blnspec]");
    const int workbookImage = item->Image();
    // One object is kept for the whole test: the several EndLabelEdit calls below all follow a
    // single BeginLabelEdit and change the same source, the one of BLNSPEC.
    CTreeCommands commands = Commands();
    ASSERT_TRUE(commands.BeginLabelEdit());
    // The same text changes nothing.
    commands.EndLabelEdit("blend.xls[blnspec]");
    EXPECT_FALSE(model->m_bTablesChanged);
    // A new sheet keeps the workbook and its icon.
    commands.EndLabelEdit("blend.xls[NEWSHEET]");
    EXPECT_EQ(Source("BLNSPEC", 0)->m_strSource, "blend.xls[NEWSHEET]");
    EXPECT_EQ(item->Label(), "blend.xls[NEWSHEET]");
    EXPECT_EQ(item->Image(), workbookImage);
    EXPECT_TRUE(model->m_bTablesChanged);
    // A text with a line break or a NUL is refused.
    for (const CString& bad : {CString("a.xls\n[x]"), CString("a.xls\r"), CString("a", 2) + "b.xls"})
    {
        // In the third text, CString("a", 2) takes two characters of the literal, the letter and
        // its terminator, so the NUL stands in the middle of the name. After each refusal the
        // source keeps the last text that was accepted.
        commands.EndLabelEdit(bad);
        EXPECT_EQ(Source("BLNSPEC", 0)->m_strSource, "blend.xls[NEWSHEET]");
    }
    // A missing file is taken, shown as missing.
    commands.EndLabelEdit("gone.xls[x]");
    EXPECT_EQ(item->Image(), IMG_FILE_NO_ICON);
    // There is no file to take a time from, so the stamp is marked null instead of keeping the
    // time of the earlier workbook.
    EXPECT_EQ(Source("BLNSPEC", 0)->m_timeStamp.GetStatus(), COleDateTime::null);

    // Folders and output files are not edited.
    Select("Blending");
    EXPECT_FALSE(Commands().BeginLabelEdit());
    Fill(ExplorerTreeKind::Solution);
    Select("SDMAP.Xls");
    EXPECT_FALSE(Commands().BeginLabelEdit());
}

TEST_F(TreeCommandsTest, RenameAWorkbookAndChangeADirectory)
{
    // blend.xls is read by three tables, each with its own sheet.
    const CString oldPath = Source("BLNSPEC", 0)->GetFullPath(folder);
    // Both commands use this callback and tell it by the first argument which one is asking: true
    // for renaming a workbook, false for changing a directory. The list names each workbook once,
    // so five sources give two names.
    ui.changeNameDialog = [&](bool rename, const std::vector<CString>& names, CString& oldName, CString& newName)
    {
        EXPECT_TRUE(rename);
        EXPECT_EQ(names.size(), 2u); // blend.xls and caps.xls
        oldName = oldPath;
        newName = CString(folder) + "/caps.xls";
        return true;
    };
    Commands().Execute(ID_TREE_RENAME_WORKBOOK);
    // Only the workbook part is replaced and each source keeps its sheet: blend.xls[blnspec]
    // becomes caps.xls[blnspec].
    EXPECT_EQ(Source("BLNSPEC", 0)->m_strSource, "caps.xls[blnspec]");
    EXPECT_EQ(Source("SUBMODS", 0)->m_strSource, "caps.xls[submods]");
    EXPECT_EQ(Source("SUPPLY", 0)->m_strSource, "caps.xls[supply]");
    EXPECT_EQ(Source("CAPS", 0)->m_strSource, "caps.xls[caps]");

    // A folder that does not exist is refused; an existing one takes every source of the old folder.
    const CString other = (home.path() / "Other").string();
    // The callback captures this by reference, so assigning another folder between the two
    // commands is enough to change what the dialog returns.
    CString target = other + "-missing";
    ui.changeNameDialog = [&](bool rename, const std::vector<CString>&, CString& oldName, CString& newName)
    {
        EXPECT_FALSE(rename);
        oldName = folder;
        newName = target;
        return true;
    };
    Commands().Execute(ID_TREE_CHANGE_DIRECTORY);
    EXPECT_EQ(Source("BLNSPEC", 0)->m_strSource, "caps.xls[blnspec]");
    target = other;
    Commands().Execute(ID_TREE_CHANGE_DIRECTORY);
    for (const char* table : {"BLNSPEC", "CAPS", "SUBMODS"})
    {
        // Stored paths may differ in case; the folder is found without regard to it.
        const std::string moved = fs::path(PathToUtf8(Source(table, 0)->GetFullPath(folder))).lexically_normal();
        // lexically_normal takes out steps such as "..", so Model/../Other/caps.xls compares equal
        // to Other/caps.xls.
        EXPECT_EQ(CString(moved).CompareNoCase(CString(other + "/caps.xls")), 0) << table << " " << moved;
    }
}

TEST_F(TreeCommandsTest, WorkbookSuppressionAndRemoval)
{
    const std::vector<CString> workbooks = ModelWorkbooks(*model);
    ASSERT_EQ(workbooks.size(), 2u);
    // The result counts sources, not workbooks: the first workbook is blend.xls, read by BLNSPEC,
    // SUBMODS and SUPPLY. The second source of SUPPLY reads caps.xls and so stays enabled.
    EXPECT_EQ(SetWorkbookSourcesEnabled(*model, {workbooks[0]}, false), 3);
    EXPECT_FALSE(Source("SUPPLY", 0)->m_bEnabled);
    EXPECT_TRUE(Source("SUPPLY", 1)->m_bEnabled);
    EXPECT_EQ(RemoveWorkbookSources(*model, workbooks[1]), 2); // CAPS and SUPPLY read caps.xls
    EXPECT_NE(model->FindTableLinear("SUPPLY"), nullptr);
    // What is left is the blend.xls source that was suppressed above: a disabled source still
    // belongs to its table and is counted.
    EXPECT_EQ(model->FindTableLinear("SUPPLY")->GetSourceCount(), 1);
}

TEST_F(TreeCommandsTest, AnalyticsCopyRenameAndDeleteChangeTheFolderAndTheTree)
{
    Fill(ExplorerTreeKind::Reports);
    CString typed;
    ui.askName = [&](const CString&, CString& name)
    {
        name = typed;
        return true;
    };
    answerYes = true;
    // Joins the labels under "User" into one text, so a single comparison checks which items are
    // there and in which order.
    const auto userItems = [&]()
    {
        std::string names;
        const CTreeNode* user = view->Tree().Root().FindByLabel("User");
        for (int i = 0; i < user->ChildCount(); ++i)
            names += user->Child(i)->Label().str() + ";";
        return names;
    };
    typed = "Sales 2";
    Select("Sales");
    Commands().Execute(ID_TREE_ANALYTICS_COPY);
    EXPECT_TRUE(fs::exists(home.path() / "Model" / "Sales 2.xlsx"));
    // The user workbooks stay in name order.
    EXPECT_EQ(userItems(), "Sales;Sales 2;");
    // A name taken under "User" in other letters is refused, and so is the old name.
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    for (const char* taken : {"SALES 2", "sales"})
    {
        // Cleared in each round, so that the one message expected below belongs to this name.
        presenter.Clear();
        typed = taken;
        Select("Sales");
        Commands().Execute(ID_TREE_ANALYTICS_COPY);
        ASSERT_EQ(presenter.GetMessages().size(), 1u) << taken;
        EXPECT_EQ(presenter.GetMessages()[0].text.Find("Please choose a different name"), 0) << taken;
    }
    SetMessagePresenter(previous);
    EXPECT_EQ(userItems(), "Sales;Sales 2;");

    // Names that would leave the folder, hide the file or are too long are refused.
    for (const char* bad : {"../x", "a/b", ".hidden", "x..y"})
    {
        typed = bad;
        Select("Sales 2");
        Commands().Execute(ID_TREE_ANALYTICS_RENAME);
        EXPECT_TRUE(fs::exists(home.path() / "Model" / "Sales 2.xlsx")) << bad;
    }
    // The function returns the reason for refusing a name, and an empty text when the name is
    // accepted. The limit lies between the two calls: 50 characters pass, 51 do not.
    EXPECT_FALSE(CheckAnalyticsName(CString(std::string(51, 'a'))).IsEmpty());
    EXPECT_TRUE(CheckAnalyticsName(CString(std::string(50, 'a'))).IsEmpty());

    typed = "Margins";
    Select("Sales 2");
    Commands().Execute(ID_TREE_ANALYTICS_RENAME);
    EXPECT_TRUE(fs::exists(home.path() / "Model" / "Margins.xlsx"));
    EXPECT_EQ(userItems(), "Margins;Sales;");
    Select("Margins");
    // Takes the item from the "User" group itself; by the order just checked its first child is
    // Margins.
    view->Tree().SetCurrent(view->Tree().Root().FindByLabel("User")->Child(0));
    Commands().Execute(ID_TREE_ANALYTICS_DELETE);
    EXPECT_FALSE(fs::exists(home.path() / "Model" / "Margins.xlsx"));
    EXPECT_EQ(userItems(), "Sales;");
}

TEST(ModelTreePanesTest, HintsPaneIdsAndForwardedCommands)
{
    testsupport::AppStateGuard guard;
    CQuorModelFile model;
    model.m_strModelName = "Plant";
    model.m_settings.m_UseQlavOn.SetValue(1);
    // The second argument shifts the pane ids: with 15 they start at 39254, with 0 in the set
    // below at 39239, and the number of the tree kind is added to that.
    CModelTreePanes panes(model, 15);
    for (int i = 0; i < kExplorerTreeCount; ++i)
    {
        ASSERT_NE(panes.Tree(static_cast<ExplorerTreeKind>(i)), nullptr);
        EXPECT_EQ(panes.PaneId(static_cast<ExplorerTreeKind>(i)), 39254 + i);
    }
    CQuorModelFile linear;
    CModelTreePanes six(linear, 0);
    // A pane the model does not call for is a null pointer, so code that goes over all kinds has
    // to test each one, as the loop below does.
    EXPECT_EQ(six.Tree(ExplorerTreeKind::NLEquations), nullptr);
    EXPECT_EQ(six.Tree(ExplorerTreeKind::ExternalModels), nullptr);
    EXPECT_EQ(six.PaneId(ExplorerTreeKind::Settings), 39239);

    // The tables tree refills for hint 11 (it gets 0), never for its own hint sent to the set.
    for (int i = 0; i < kExplorerTreeCount; ++i)
        if (CQuorTreeViewBase* tree = six.Tree(static_cast<ExplorerTreeKind>(i)))
            tree->SetContextSource([]() { return TreeFillContext{}; });
    six.InitTrees();
    // Added only after the trees were filled, so its item can appear only through a refill. That
    // makes the two notifications below distinguishable: after the first the tree is still old,
    // after the second it shows CAPS.
    linear.m_tables.Add(new CQuorModelFileTable("CAPS", "caps.xls[caps]", true, 5, COleDateTime()));
    const CTreeModel& tables = six.Tree(ExplorerTreeKind::Tables)->Tree();
    six.NotifyTrees(TREEHINT_TABLES);
    EXPECT_EQ(const_cast<CTreeNode&>(tables.Root()).FindByLabel("CAPS"), nullptr);
    six.NotifyTrees(TREEHINT_REPORTS);
    EXPECT_NE(const_cast<CTreeNode&>(tables.Root()).FindByLabel("CAPS"), nullptr);

    // The image stands for the current item and picks the command: ID_TREE_ALT_S becomes the
    // suppress command for a server or for a formula. An expected 0 means the tree gets no
    // command, and ID_EXPAND_TREE passes unchanged even with image -1.
    const struct
    {
        ExplorerTreeKind kind;
        UINT command;
        int image;
        UINT expected;
    } cases[] = {
        {ExplorerTreeKind::Reports, ID_TREE_EDIT_LABEL, IMG_LISTING, 0},
        {ExplorerTreeKind::Tables, ID_TREE_EDIT_LABEL, IMG_FIRST_FILE_TYPE, ID_TREE_EDIT_LABEL},
        {ExplorerTreeKind::Tables, ID_TREE_ALT_S, IMG_SERVER, ID_TREE_SUPPRESS_SERVER},
        {ExplorerTreeKind::Formulas, ID_TREE_ALT_S, IMG_FORMULA, ID_TREE_SUPPRESS_FORMULA},
        {ExplorerTreeKind::Reports, ID_TREE_ALT_S, IMG_LISTING, 0},
        {ExplorerTreeKind::Solution, ID_EXPAND_TREE, -1, ID_EXPAND_TREE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CModelTreePanes::TreeCommandFor(c.kind, c.command, c.image), c.expected);
}

TEST_F(TreeCommandsTest, AddAttachesFilesAndChosenSheetsToTheTable)
{
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    SetMessagePresenter(&presenter);
    fs::copy_file(testsupport::TestDataDir() / "trees" / "AddWorkbook" / "Plant.xlsx",
                  fs::path(folder.str()) / "Plant.xlsx");
    // Empty at first, so the callback below returns false, as for a cancelled dialog. Filling it
    // later plays the user's choice without setting a new callback.
    std::vector<CString> files;
    ui.chooseSourceFiles = [&](const CString& start, std::vector<CString>& paths)
    {
        EXPECT_EQ(start, folder);
        paths = files;
        return !paths.empty();
    };
    // One entry for each time the sheet dialog is opened. Two files are added but only one entry
    // is expected, since blend.xls has no sheets to offer.
    std::vector<std::vector<CString>> offered;
    ui.selectSheets = [&](const CString& table, const std::vector<CString>& sheets, std::vector<CString>& chosen)
    {
        EXPECT_EQ(table, "SUPPLY");
        offered.push_back(sheets);
        chosen = {"Sell", "Notes"};
        return true;
    };
    // Returns the texts shown since the last call and clears them, so each use covers only the
    // commands in between. A step that does not call it leaves its messages for the next one.
    const auto warnings = [&]()
    {
        std::vector<CString> texts;
        for (const MessageBoxRequest& message : presenter.GetMessages())
            texts.push_back(message.text);
        presenter.Clear();
        return texts;
    };

    // Cancel in the file dialog changes nothing.
    Select("SUPPLY");
    EXPECT_FALSE(Commands().AddTableSources());
    EXPECT_FALSE(model->m_bTablesChanged);

    // A workbook: its chosen sheets, each once; a file of no sheets: itself,
    // after warning 93 naming it.
    const CString plant = folder + "/Plant.xlsx";
    const CString other = CString((home.path() / "Other" / "blend.xls").string().c_str());
    files = {plant, other};
    Select("SUPPLY");
    EXPECT_TRUE(Commands().AddTableSources());
    EXPECT_TRUE(model->m_bTablesChanged);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].size(), 11u);
    EXPECT_EQ(warnings(), std::vector<CString>{"Unable to read sheet information from table " + other +
                                               ".\n\nThis table might be in an unrecognizable format."});
    const CQuorModelFileTable& supply = *model->FindTableLinear("SUPPLY");
    // Two sources from the setup, two chosen sheets and one file taken as a whole: 2 + 2 + 1 = 5.
    ASSERT_EQ(supply.GetSourceCount(), 5);
    // Sources are stored in lower case: by name alone when the file lies in the model's folder,
    // otherwise as a path relative to it with backslashes. The tree item checked further down
    // keeps the spelling Plant.xlsx[Notes].
    EXPECT_EQ(supply.GetSource(2)->m_strSource, "plant.xlsx[sell]");
    EXPECT_EQ(supply.GetSource(3)->m_strSource, "plant.xlsx[notes]");
    EXPECT_EQ(supply.GetSource(4)->m_strSource, "..\\other\\blend.xls");
    const CTreeNode* item = view->Tree().Root().FindByLabel("SUPPLY");
    EXPECT_EQ(item->ChildCount(), 5);
    EXPECT_TRUE(item->IsExpanded());
    EXPECT_NE(view->Tree().Root().FindByLabel("Plant.xlsx[Notes]"), nullptr);

    // Again: every source is a duplicate (warnings 95 and 94), and the model is still marked changed.
    model->m_bTablesChanged = false;
    Select("SUPPLY");
    Commands().AddTableSources();
    EXPECT_TRUE(model->m_bTablesChanged);
    EXPECT_EQ(model->FindTableLinear("SUPPLY")->GetSourceCount(), 5);
    const std::vector<CString> duplicates = warnings();
    // Three duplicates give four messages: one for each of the two sheets, one because the sheets
    // of blend.xls cannot be read, and one for that file itself.
    ASSERT_EQ(duplicates.size(), 4u);
    EXPECT_EQ(duplicates[0],
              "Table " + plant + "[Sell] is already assigned to the specified table.\n\nAssignment ignored.");
    EXPECT_EQ(duplicates[3], "File " + other + " is already assigned to the specified table.");

    // A table whose sources define others: the tree is filled again.
    AddTable("USER", 5, {"caps.xls[user]"});
    // AddTable changes only the model, so the tree has to be filled again before Select can find
    // USER.
    Fill(ExplorerTreeKind::Tables);
    files = {other};
    Select("USER");
    Commands().AddTableSources();
    EXPECT_TRUE(warnings().empty()) << "USER takes an unreadable file silently";
    EXPECT_EQ(model->FindTableLinear("USER")->GetSourceCount(), 2);
    // The presenter ends with this test, so the program must not keep a pointer to it.
    SetMessagePresenter(nullptr);
}

TEST_F(TreeCommandsTest, AddTablesInAWorkbookRefusesOtherAndDamagedFiles)
{
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    SetMessagePresenter(&presenter);
    // The name has a workbook's extension but the content is plain text, so this case gets past
    // the check of the file type and stops at reading the sheets.
    const fs::path damaged = fs::path(folder.str()) / "Damaged.xlsx";
    std::ofstream(damaged.string()) << "not a workbook\n";
    int dialogs = 0;
    ui.addWorkbookDialog = [&](CAddWorkbookModel&)
    {
        // Counts and agrees, so a dialog opened by mistake shows up in the count below and does
        // not look like a cancelled one.
        ++dialogs;
        return true;
    };
    struct Case
    {
        CString path;
        const char* warning;
    };
    const Case cases[] = {
        {folder + "/caps[CAPS].ssf", "Unable to find a Workbook file."},
        {CString(damaged.string().c_str()), "Unable to read sheet information from table "},
    };
    for (const Case& c : cases)
    {
        presenter.Clear();
        ui.chooseWorkbookFile = [&](const CString&, CString& path)
        {
            path = c.path;
            return true;
        };
        Commands().Execute(ID_TREE_ADD_WORKBOOK_TABLES);
        ASSERT_EQ(presenter.GetMessages().size(), 1u) << c.path;
        // A result of 0 means the message begins with this text. For the damaged file only the
        // beginning is given.
        EXPECT_EQ(presenter.GetMessages()[0].text.Find(c.warning), 0) << c.path;
    }
    // No dialog, and the model is as it was.
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(model->m_bTablesChanged);
    EXPECT_EQ(model->m_tables.GetSize(), 4);
    SetMessagePresenter(nullptr);
}

// The commands of servers, Tibo tables, formulas, equation groups and external
// models say that their feature is not available, naming the command, until
// the feature installs its handler; the trees' own commands stay theirs.
TEST_F(TreeCommandsTest, FeatureCommandsSayNotAvailableUntilTheirFeatureIsInstalled)
{
    CHeadlessMessagePresenter presenter;
    presenter.SetLogSink(nullptr);
    IMessagePresenter* previous = SetMessagePresenter(&presenter);
    struct Case
    {
        UINT id;
        TreeFeature feature;
        const char* text;
    };
    const Case cases[] = {
        {33168, TreeFeature::ExternalModels,
         "Add External Model: the external model commands are not available in this program."},
        {ID_TREE_VIEW_IO_MAP, TreeFeature::ExternalModels,
         "View IO Map: the external model commands are not available in this program."},
        {ID_TREE_MODIFY_PARAMETER, TreeFeature::ExternalModels,
         "Modify: the external model commands are not available in this program."},
    };
    Select("blend.xls[submods]");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.id);
        // The lookup returns an optional, and an empty one equals no feature, so a command without
        // a feature fails here before it is executed.
        ASSERT_EQ(TreeCommandFeature(c.id), c.feature);
        presenter.Clear();
        // True although no handler is installed: the message counts as having dealt with the
        // command.
        EXPECT_TRUE(Commands().Execute(c.id));
        ASSERT_EQ(presenter.GetMessages().size(), 1u);
        EXPECT_EQ(presenter.GetMessages()[0].text.Find(c.text), 0) << presenter.GetMessages()[0].text.str();
    }
    // Every entry of the features' menus but the help item has its feature.
    for (const TreeFeatureInfo& info : TreeFeatures())
        for (UINT menu : info.menus)
            for (UINT id : MenuCommandIds(*FindMenuResource(menu)))
            {
                // The help item stands in the features' menus but belongs to none of them, as the
                // loop further down checks.
                if (id != ID_CONTEXT_HELP)
                {
                    EXPECT_EQ(TreeCommandFeature(id), info.feature) << menu << " " << id;
                }
            }
    // Open, Add and Remove of tables, the help item: the trees' own.
    for (UINT id : {ID_TREE_OPEN_TABLE, ID_TREE_ADD_TABLE, ID_TREE_REMOVE_SOURCE, ID_CONTEXT_HELP})
        EXPECT_FALSE(TreeCommandFeature(id).has_value()) << id;

    // An installed feature gets its commands, with the tree.
    std::vector<UINT> ran;
    SetTreeFeatureHandler(TreeFeature::ExternalModels,
                          [&](CQuorTreeViewBase& tree, TreeCommandUi&, UINT id)
                          {
                              EXPECT_EQ(&tree, view.get());
                              ran.push_back(id);
                          });
    presenter.Clear();
    EXPECT_TRUE(Commands().Execute(ID_TREE_VIEW_IO_MAP));
    // An empty function takes the handler away, so the feature counts as not available again. It
    // has to go before the test ends, because it refers to local variables.
    SetTreeFeatureHandler(TreeFeature::ExternalModels, {});
    EXPECT_EQ(ran, std::vector<UINT>{ID_TREE_VIEW_IO_MAP});
    EXPECT_EQ(presenter.GetMessages().size(), 0u);
    EXPECT_FALSE(IsTreeFeatureAvailable(TreeFeature::ExternalModels));
    SetMessagePresenter(previous);
}

namespace
{
// The frame's scheduling buttons, as the commands ask for them.
class CButtonsFrame : public CHeadlessFrameNotifications
{
public:
    explicit CButtonsFrame(int& calls) : m_calls(calls) {}
    void ShowScheduleButtons() override { ++m_calls; }

private:
    // Refers to a counter of the test because the frame is handed over to the services and the
    // test keeps no pointer to it. The counter has to outlive the frame.
    int& m_calls;
};
} // namespace

// The model type and spreadsheet extension commands of the settings menu: the
// extension is the model's own text (ModelExt) and the name of the workbooks
// written; Periodic QUOR-SX makes a periodic scheduling model and shows the
// scheduling buttons, saving nothing.
TEST_F(TreeCommandsTest, ModelTypeAndSpreadsheetExtensionCommands)
{
    int buttons = 0;
    Services::Get().SetFrame(std::make_unique<CButtonsFrame>(buttons));
    const auto modelFile = fs::path(folder.str()) / "QuorModel.qorx";
    const bool fileBefore = fs::exists(modelFile);
    // The time is compared only if the file was there before the commands; otherwise this value is
    // a filler that goes unused.
    const auto written = fileBefore ? fs::last_write_time(modelFile) : fs::file_time_type();
    struct Case
    {
        UINT id;
        const char* ext;
    };
    for (const Case& c : {Case{ID_TREE_EXT_XLSX, "Xlsx"}, Case{ID_TREE_EXT_XLW, "Xlw"}, Case{ID_TREE_EXT_XLS, "Xls"}})
    {
        SCOPED_TRACE(c.ext);
        model->m_bTablesChanged = false;
        EXPECT_TRUE(Commands().Execute(c.id));
        // The setting and the model's own field hold the same text, and the command has to change
        // both.
        EXPECT_EQ(model->m_settings.m_ModelExt.GetValue(), c.ext);
        EXPECT_EQ(model->m_strWorkbookExt, c.ext);
        EXPECT_EQ(model->m_settings.m_ModelType.GetValue(), MODELTYPE_STANDARD) << "only the extension changes";
    }

    // The starting point has to be a model that is not periodic, because the command changes
    // nothing on one that already is, as the second run below shows.
    ASSERT_FALSE(IsPeriodicScheduleModel(*model));
    EXPECT_TRUE(Commands().Execute(ID_TREE_MODEL_TYPE_PERIODIC_SX));
    EXPECT_EQ(model->m_settings.m_ModelType.GetValue(), MODELTYPE_PERIODIC);
    EXPECT_EQ(model->m_settings.m_QuorSkedOn.GetValue(), 1);
    EXPECT_TRUE(IsPeriodicScheduleModel(*model));
    EXPECT_TRUE(model->m_bTablesChanged);
    EXPECT_EQ(buttons, 1);
    // A periodic scheduling model already: nothing more.
    model->m_bTablesChanged = false;
    EXPECT_TRUE(Commands().Execute(ID_TREE_MODEL_TYPE_PERIODIC_SX));
    EXPECT_FALSE(model->m_bTablesChanged);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(fs::exists(modelFile), fileBefore) << "the commands save nothing";
    if (fileBefore)
    {
        EXPECT_EQ(fs::last_write_time(modelFile), written);
    }
    // Takes the counting frame out of use while the counter it refers to still exists.
    Services::Get().ResetToHeadless();
}

// The workbook an export writes is chosen in the model's folder with the
// model's extension in lower case; where the command asks, a file that
// exists is replaced only when the user agrees. An import takes the sheets
// of the workbook chosen and says when it could not list them.
TEST_F(TreeCommandsTest, TheWorkbookAnExportWritesOrAnImportReads)
{
    const CString existing = CString((home.path() / "Other" / "blend.xls").string().c_str());
    const CString fresh = CString((home.path() / "Other" / "new.xls").string().c_str());
    CString offered;
    ui.chooseExportWorkbook = [&](const CString& in, const CString& extension, CString& chosen)
    {
        EXPECT_STREQ(in, folder);
        EXPECT_STREQ(extension, "xls");
        chosen = offered;
        // An empty offer stands for a cancelled dialog.
        return !offered.IsEmpty();
    };
    // A question is asked only when the caller wants one and the file exists; only then does the
    // user's answer decide. So agree is false in the first two cases and the workbook is still
    // chosen.
    const struct
    {
        bool askOverwrite;
        bool exists;
        bool agree;
        bool chosen;
        std::size_t asked;
    } cases[] = {
        {false, true, false, true, 0}, // the equations' export replaces without asking
        {true, false, false, true, 0}, // a new file: nothing to ask
        {true, true, true, true, 1},
        {true, true, false, false, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.askOverwrite << c.exists << c.agree);
        questions.clear();
        answerYes = c.agree;
        offered = c.exists ? existing : fresh;
        CString path;
        EXPECT_EQ(ChooseExportWorkbook(ui, *model, c.askOverwrite, path), c.chosen);
        EXPECT_EQ(questions.size(), c.asked);
        // Holds for the refused case too: the path is filled in although the function returns
        // false. Callers have to go by the result, not by whether the path is empty.
        EXPECT_STREQ(path, offered);
    }
    offered.Empty();
    CString path;
    EXPECT_FALSE(ChooseExportWorkbook(ui, *model, false, path)) << "cancelled";

    // Both variables start with values the successful call must overwrite: the old entry has to go
    // and the flag has to turn false, even though no sheet can be listed.
    std::vector<CString> sheets{"stale"};
    bool listed = true;
    EXPECT_FALSE(ChooseImportWorkbook(ui, *model, path, sheets, listed)) << "no dialog: cancelled";
    ui.chooseImportWorkbook = [&](const CString& in, const CString& extension, CString& chosen)
    {
        EXPECT_STREQ(in, folder);
        // The import gets the extension as the model spells it, while the export above gets it in
        // lower case.
        EXPECT_STREQ(extension, "Xls");
        chosen = existing;
        return true;
    };
    // True says only that a workbook was chosen. Whether its sheets could be read is reported
    // apart from that, in listed, so a caller has to look at both.
    EXPECT_TRUE(ChooseImportWorkbook(ui, *model, path, sheets, listed));
    EXPECT_STREQ(path, existing);
    EXPECT_FALSE(listed) << "blend.xls holds no workbook";
    EXPECT_TRUE(sheets.empty());
}
