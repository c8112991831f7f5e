/*
 * Checks the rules that turn facts about a tree item into a context menu, the prepared state of
 * that menu, the action of a double click or key, and a help topic. The inputs are literals and
 * plain structs, so the tests open no window and load no model. A menu choice made of number, flag
 * and variant comes out of ChooseItemMenu, and the same triple is what PrepareItemMenu takes, so
 * the first and third tests cover the two halves of one path. Larger sets of cases stand in tables
 * of rows, and SCOPED_TRACE adds the row's name to a failure.
 */
#include "resources/CommandIds.h"
#include "formats/ModelType.h"
#include "resources/MenuResources.h"
#include "ui/tree/TreeDispatch.h"
#include "ui/tree/TreeKinds.h"
#include "ui/tree/TreeMenus.h"

#include <gtest/gtest.h>

#include <algorithm>

// A row of braces may stop early: the members of TreeItemFacts left out take their defaults, so
// "settings folder" gives just an image and a label. The values are positional, so a member
// inserted in the middle of TreeItemFacts shifts the meaning of the rows here.
TEST(TreeMenuTest, MenuChoiceByKindAndLabels)
{
    const struct
    {
        const char* what;
        TreeItemFacts item;
        // 0 stands for an item without a context menu, such as empty space or the internal tables.
        UINT menu;
        // True in three rows: a missing source, a suppressed source and a disabled server. For
        // menu 194 and 184 the same menus also serve as the base of the state that PrepareItemMenu
        // builds from the flag.
        bool flag;
        // -1 means no variant. Matrix files share menu 193 and differ here by name: " nexf1.qvt "
        // gives 69 in spite of its blanks and lower case, "NEXF12.Mps" gives 68 and "MpsProb.Mps"
        // stays at -1.
        int variant;
    } cases[] = {
        {"empty space", {-1}, 0, false, -1},
        {"SERVERS under Assays", {IMG_TABLE, "SERVERS", "Assays"}, 202, false, -1},
        {"servers, other case", {IMG_TABLE, "Servers", "Blending"}, 182, false, -1},
        {"MICROCUT under Assays", {IMG_TABLE, "MICROCUT", "assays"}, 842, false, -1},
        {"MICROCUT elsewhere", {IMG_TABLE, "microcut", "Miscellaneous"}, 15201, false, -1},
        {"submodel table", {IMG_TABLE, "SCRU", "Submodels", 3, "", true}, 15203, false, -1},
        {"plain table", {IMG_TABLE, "BLNSPEC", "Blending"}, 182, false, -1},
        {"settings folder", {IMG_MODEL_SETTINGS, "Model Settings"}, 848, false, -1},
        {"missing source", {IMG_FILE_NO_ICON, "x.xls[a]", "A"}, 194, true, -1},
        {"internal tables", {IMG_TABLES, "Internal Tables"}, 0, false, -1},
        {"under internal tables", {IMG_TABLES, "T1", "internal tables"}, 0, false, -1},
        {"assays folder", {IMG_TABLES, "Assays"}, 304, false, -1},
        {"submodel tables folder", {IMG_TABLES, "submodel tables"}, 15200, false, -1},
        {"blending folder", {IMG_TABLES, "Blending"}, 183, false, -1},
        {"database with access", {IMG_SOLUTION_FILES, "Database", "", -1, "", false, true}, 267, false, -1},
        {"database otherwise", {IMG_SOLUTION_FILES, "Database"}, 191, false, -1},
        {"suppressed source", {IMG_DISABLED_SOURCE, "a.xls[t]"}, 184, true, -1},
        {"analytics workbook", {IMG_LISTING, "Sales", "User", 11, "Analytics"}, 15202, false, -1},
        {"report", {IMG_HTML, "FullSolution.htm", "Full Solution", 11, "Solution"}, 185, false, -1},
        {"matrix file", {IMG_MATRIX_FILE, "MpsProb.Mps"}, 193, false, -1},
        {"qvt matrix", {IMG_MATRIX_FILE, " nexf1.qvt "}, 193, false, 69},
        {"nexf matrix", {IMG_MATRIX_FILE, "NEXF12.Mps"}, 193, false, 68},
        {"disabled server", {IMG_SERVER_DISABLED, "S"}, 259, true, -1},
        {"file under output group", {IMG_FIRST_FILE_TYPE + 2, "SDMAP.Xls", "SDMAP", IMG_OUTPUT_GROUP}, 192, false, -1},
        {"file under results table", {IMG_FIRST_FILE_TYPE, "Results.Mdb", "PrCase", IMG_RESULTS_TABLE}, 192, false, -1},
        {"file under server", {IMG_FIRST_FILE_TYPE, "s.xls", "S", IMG_SERVER}, 260, false, -1},
        {"file under tibo table", {IMG_FIRST_FILE_TYPE, "t.xls", "T", IMG_TIBO_TABLE_DISABLED}, 263, false, -1},
        {"workbook source", {IMG_FIRST_FILE_TYPE, "a.xls[t]", "T", IMG_TABLE}, 184, false, -1},
        {"sheet with companion", {IMG_SSF_SOURCE, "a.xls[t]", "T", IMG_TABLE}, 184, false, -1},
    };
    // The checks are EXPECTs, so one wrong row does not hide the rows after it.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const TreeMenuChoice choice = ChooseItemMenu(c.item);
        EXPECT_EQ(choice.menu, c.menu);
        EXPECT_EQ(choice.flag, c.flag);
        EXPECT_EQ(choice.variant, c.variant);
        // Ties the choice to the menu resources: a number without a resource would give the user
        // no menu, and it fails here. Number 0 has nothing to look up.
        if (choice.menu != 0)
        {
            EXPECT_NE(FindMenuResource(choice.menu), nullptr);
        }
    }
}

// Walks the menu texts themselves, so a menu added there is covered without a change to this test.
TEST(TreeMenuTest, EveryTreeMenuParsesAndEndsWithHelpButTwo)
{
    for (const auto& [id, text] : TreeMenuTexts())
    {
        SCOPED_TRACE(id);
        const MenuResource* menu = FindMenuResource(id);
        // The next step dereferences the menu, so a missing one has to end the test here.
        ASSERT_NE(menu, nullptr);
        const std::vector<UINT> ids = MenuCommandIds(*menu);
        // back() on an empty vector is undefined, hence the fatal check before it.
        ASSERT_FALSE(ids.empty());
        // Compares two truth values, so it fails in both directions: when an ordinary menu does
        // not end with help, and when 260 or 263 does.
        EXPECT_EQ(ids.back() == ID_CONTEXT_HELP, id != 260 && id != 263);
    }
}

// The braces passed to PrepareItemMenu hold menu number, flag and variant in the order of the rows
// above, and {} as the state means a default TreeMenuState.
TEST(TreeMenuTest, PreparationGraysChecksAndRenames)
{
    TreeMenuState state;
    // A ".QVT" matrix leaves only Analyze and Solution Browser enabled.
    PreparedTreeMenu menu = PrepareItemMenu({193, false, 69}, state);
    EXPECT_EQ(menu.defaultItem, ID_TREE_ANALYZE_MATRIX);
    for (UINT id : MenuCommandIds(*FindMenuResource(193)))
    {
        SCOPED_TRACE(id);
        // Help stays enabled too, so the expected set has three members; the loop takes the ids
        // from the menu itself and so expects whatever else is in it to be gray.
        const bool enabled = id == ID_TREE_ANALYZE_MATRIX || id == ID_TREE_SOLUTION_BROWSER || id == ID_CONTEXT_HELP;
        EXPECT_EQ(menu.State(id).enabled, enabled);
    }
    // Recursion validation is not for a global model.
    state.modelGlobal = true;
    // With variant -1 the graying of the QVT case is gone. Simplify being enabled shows that the
    // global model grays the recursion item and not the whole menu.
    menu = PrepareItemMenu({193, false, -1}, state);
    EXPECT_FALSE(menu.State(ID_RECURSION_VALIDATION).enabled);
    EXPECT_TRUE(menu.State(ID_SIMPLIFY_MPS).enabled);

    // A suppressed source: its Suppress item is checked.
    EXPECT_TRUE(PrepareItemMenu({184, true, -1}, {}).State(ID_TREE_SUPPRESS_SOURCE).checked);
    EXPECT_FALSE(PrepareItemMenu({184, false, -1}, {}).State(ID_TREE_SUPPRESS_SOURCE).checked);

    // The settings menu of a local model: no global types; the type and the extension checked.
    TreeMenuState local;
    local.isCurrentModel = false;
    local.modelType = MODELTYPE_PERIODIC;
    local.periodicScheduling = true;
    // The kind is plain text without a dot and decides which extension item carries the check
    // mark.
    local.spreadsheetKind = "xlsx";
    menu = PrepareItemMenu({848, false, -1}, local);
    EXPECT_FALSE(menu.State(ID_TREE_MODEL_TYPE_GLOBAL).enabled);
    EXPECT_FALSE(menu.State(ID_TREE_MODEL_TYPE_GLOBAL_PERIODIC).enabled);
    EXPECT_TRUE(menu.State(ID_TREE_MODEL_TYPE_PERIODIC_SX).checked);
    EXPECT_TRUE(menu.State(ID_TREE_EXT_XLSX).checked);
    EXPECT_TRUE(menu.State(ID_TREE_EXT_XLSX).enabled); // the spreadsheet probe grays nothing here

    // Microcut data of a table that is not a shortcut distillation table is created.
    TreeMenuState assay;
    assay.tableKind = 2;
    assay.tableHasEnabledSource = true;
    // The command id stays the same whatever the table; it is the caption in the prepared state
    // that changes.
    EXPECT_EQ(PrepareItemMenu({15201, false, -1}, assay).State(ID_TREE_MANAGE_MICROCUT_DATA).text,
              "&Create Microcut Data");
    EXPECT_TRUE(PrepareItemMenu({842, false, -1}, assay).State(ID_TREE_MANAGE_ASSAY_DATA).enabled);
    // One field is flipped and the rest of the state kept, so the different answer can come from
    // nothing but the missing enabled source.
    assay.tableHasEnabledSource = false;
    EXPECT_FALSE(PrepareItemMenu({842, false, -1}, assay).State(ID_TREE_MANAGE_ASSAY_DATA).enabled);

    // Templates are copied, never renamed or deleted; planning update needs the bridge.
    TreeMenuState analytics;
    analytics.parentLabel = "templates";
    menu = PrepareItemMenu({15202, false, -1}, analytics);
    EXPECT_FALSE(menu.State(ID_TREE_ANALYTICS_RENAME).enabled);
    EXPECT_FALSE(menu.State(ID_TREE_ANALYTICS_DELETE).enabled);
    EXPECT_TRUE(menu.State(ID_TREE_ANALYTICS_COPY).enabled);
    EXPECT_FALSE(PrepareItemMenu({15203, false, -1}, {}).State(ID_TREE_PLANNING_MODEL_UPDATE).enabled);
}

// The actions are computed while the table is built, before the loop starts, so the row's name
// covers the comparisons and not the calls. In KeyAction the last two arguments are Shift and
// label editing. The fourth decides Delete on a workbook: IMG_SERVER_DISABLED gives no command,
// IMG_TABLE gives ID_TREE_REMOVE_SOURCE.
TEST(TreeDispatchTest, DoubleClickAndKeys)
{
    const struct
    {
        const char* what;
        TreeAction action;
        UINT command;
        // Independent of the command: Enter while editing is handled with command 0, while Enter
        // on a formula gives a command and is still not handled. Both values therefore need their
        // own check.
        bool handled;
    } cases[] = {
        {"double click on nothing", DoubleClickAction(-1, ""), 0, false},
        {"double click on a suppressed source", DoubleClickAction(IMG_DISABLED_SOURCE, "T"), ID_TREE_OPEN_TABLE, false},
        {"double click on a missing source", DoubleClickAction(IMG_FILE_NO_ICON, "T"), 0, false},
        {"double click on a report", DoubleClickAction(IMG_HTML, "Full Solution"), ID_TREE_OPEN_REPORT, false},
        {"double click on a matrix file", DoubleClickAction(IMG_MATRIX_FILE, "MPS Files"), ID_TREE_ANALYZE_MATRIX,
         false},
        {"double click on a workbook", DoubleClickAction(IMG_FIRST_FILE_TYPE, "T"), ID_TREE_OPEN_TABLE, false},
        {"Enter while editing", KeyAction(TreeKey::Enter, IMG_HTML, "", 11, false, true), 0, true},
        {"Enter on a settings page", KeyAction(TreeKey::Enter, IMG_SETTINGS_PAGE, "General", 1, false, false),
         ID_TREE_MODEL_SETTINGS, true},
        {"Shift+Enter on a settings page", KeyAction(TreeKey::Enter, IMG_SETTINGS_PAGE, "General", 1, true, false),
         ID_TREE_PAGE_NON_DEFAULT_SETTINGS, true},
        {"Enter on a formula", KeyAction(TreeKey::Enter, IMG_FORMULA, "F", 30, false, false), ID_TREE_EDIT_FORMULA,
         false},
        {"Enter on a suppressed source", KeyAction(TreeKey::Enter, IMG_DISABLED_SOURCE, "a", 0, false, false), 0,
         false},
        {"Insert on SERVERS", KeyAction(TreeKey::Insert, IMG_TABLE, "SERVERS", 3, false, false), ID_TREE_ADD_SERVER,
         true},
        {"Insert on a table", KeyAction(TreeKey::Insert, IMG_TABLE, "CAPS", 3, false, false), ID_TREE_ADD_TABLE, true},
        {"Insert on a folder", KeyAction(TreeKey::Insert, IMG_TABLES, "Blending", 3, false, false), 0, false},
        {"Delete on a workbook under a server",
         KeyAction(TreeKey::Delete, IMG_FIRST_FILE_TYPE, "s.xls", IMG_SERVER_DISABLED, false, false), 0, false},
        {"Delete on a workbook under a table",
         KeyAction(TreeKey::Delete, IMG_FIRST_FILE_TYPE, "a.xls[t]", IMG_TABLE, false, false), ID_TREE_REMOVE_SOURCE,
         true},
        {"Delete on a missing source", KeyAction(TreeKey::Delete, IMG_FILE_NO_ICON, "a", IMG_TABLE, false, false),
         ID_TREE_REMOVE_SOURCE, true},
        {"Delete on a formula", KeyAction(TreeKey::Delete, IMG_FORMULA_SUPPRESSED, "F", 30, false, false),
         ID_TREE_REMOVE_FORMULA, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.action.command, c.command);
        EXPECT_EQ(c.action.handled, c.handled);
    }
    // openByType is not a column of the table, so it has its own check.
    EXPECT_TRUE(DoubleClickAction(IMG_LISTING, "Data Validation").openByType);
}

// Expected topics are compared letter for letter, so they must keep the spelling used here.
// Examples of derived topics: the output file under "!PDIST" gives "_PDIST_wks", with the "!"
// turned into "_" and "_wks" added, whereas the results file under "PrCase" gives the parent's
// label unchanged.
TEST(TreeHelpTest, TopicsOfItems)
{
    const struct
    {
        const char* what;
        TreeHelpFacts item;
        // An empty text means that the item has no topic of its own.
        const char* topic;
    } cases[] = {
        {"supply/demand source", {IMG_FIRST_FILE_TYPE, 0, "a.xls[supply]", "SUPPLY", "", true, 8, "SUPPLY"}, "SUPPLY"},
        {"submodel table source", {IMG_FIRST_FILE_TYPE, 0, "a.xls[scru]", "SCRU", "", true, 7, "SCRU"}, "Sxxx"},
        {"assay table", {IMG_TABLE, 0, "CRUDES", "Assays", "", true, 2, "CRUDES"}, "ASSAYS"},
        {"submodels: CAPS", {IMG_TABLE, 0, "CAPS", "Submodels", "", true, 9, "CAPS"}, "CAPS"},
        {"submodels: other", {IMG_TABLE, 0, "SCRU", "Submodels", "", true, 9, "SCRU"}, "SUBMODS"},
        {"DORF", {IMG_TABLE, 0, "DORF", "Blending", "", true, 3, "DORF"}, "TABLE_DORF"},
        {"SERVERS", {IMG_TABLE, 0, "SERVERS", "Miscellaneous", "", true, 5, "SERVERS"}, "QUORSIInterfaceOverivew"},
        {"report under Data Validation", {IMG_LISTING, 0, "Validation.lst", "Data Validation"}, "VALIDATION_LST"},
        {"report elsewhere", {IMG_LISTING, 0, "x.lst", "Somewhere"}, "Full_Solution_Report"},
        {"L.P. page, CPLEX",
         {IMG_SETTINGS_PAGE, 0, "L.P.", "Model Settings", "", false, 0, "", true},
         "LPSettings_CPLEX_"},
        {"L.P. page, Xpress", {IMG_SETTINGS_PAGE, 0, "L.P."}, "LPSettings_XPRESS_"},
        {"CONOPT page", {IMG_SETTINGS_PAGE, 0, "Non-linear Solver (CONOPT)"}, ""},
        {"suppressed source", {IMG_DISABLED_SOURCE, 0, "a.xls[t]", "T"}, ""},
        {"suppressed formula", {IMG_FORMULA_SUPPRESSED, 0, "F = 1"}, ""},
        {"variable", {50, 0, "v"}, ""},
        {"equation", {IMG_EQUATION, 0, "e"}, ""},
        {"output file", {IMG_FIRST_FILE_TYPE, TREECODE_OUTPUT_FILE, "SDMAP.Xls", "SDMAP"}, "SDMAP_wks"},
        {"updated estimate file", {IMG_FIRST_FILE_TYPE, TREECODE_OUTPUT_FILE, "!PDIST1.Xls", "!PDIST"}, "_PDIST_wks"},
        {"results file", {IMG_FIRST_FILE_TYPE, TREECODE_RESULTS_FILE, "Results.Mdb", "PrCase"}, "PrCase"},
        {"case comparison group", {IMG_OUTPUT_GROUP, 0, "Case Comparison", "Solution Files"}, "CaseComparison_wks"},
        {"other group", {IMG_OUTPUT_GROUP, 0, "Mine", "Solution Files"}, "Mine"},
        {"tables folder", {IMG_TABLES, 0, "Tables"}, "Table_Overview"},
        {"blending folder", {IMG_TABLES, 3, "Blending"}, "Blending2"},
        {"qvt matrix", {IMG_MATRIX_FILE, 0, "Nexf.qvt"}, "Nexf_qvt"},
        {"bcd matrix", {IMG_MATRIX_FILE, 0, "MpsBcd.Mps"}, "MPSBCD_MPS"},
        {"report maps", {IMG_SOLUTION_FILES, 0, "Report Maps"}, "Report_Maps_Overview"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TreeHelpTopic(c.item), c.topic);
    }
}
