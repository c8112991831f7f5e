// Menus 128, 171 and 1804 and accelerator table 128 against the live
// window's actions (menu 201 belongs to the listing view: TxtWindowTest).
// The tables below are transcribed from the menu and key tables the program
// is built to (id, text, key shown); they are not read from the resources.
#include "app/gui/MainFrame.h"
#include "gui/framework/CommandActions.h"
#include "tests/app/gui/GuiTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <set>

namespace
{
// One expected leaf item of a menu. Submenu titles and separators have no row, so a table is a
// flat list, in order, of the items that CollectMenuActions gathers.
struct MenuRow
{
    // The command number. Tests turn it into the action's object name, so 57601 is looked for as
    // "cmd57601". It is what tells apart items that share a text, such as the several "Perform"
    // and "View" rows.
    unsigned id;
    // Compared with the ampersands in place: a single & marks the mnemonic letter, and && shows a
    // literal ampersand, as in "Supply && &Demand".
    const char* text;
    // The key as the menu shows it, empty when it shows none. It names one key even if the command
    // has more: 57634 shows Ctrl+C here, while kKeys also gives it Ctrl+Insert.
    const char* key;
};

// Row order matters, because MenuBarHoldsMenu128 compares by position across all popups joined
// together. An item added to or moved in the menu needs the same change at the same place here. A
// row with an empty key also asserts that the action has no shortcut at all, so a key added to
// kKeys for such a command must be shown here too.
const MenuRow kMenu128[] = {
    {57601, "&Open...", "Ctrl+O"},
    {57602, "&Close", ""},
    {32860, "Open Spreadshee&t...", ""},
    {32776, "Open &Report...", "Ctrl+R"},
    {32778, "Open &Flowsheet...", ""},
    {32779, "Open QUOR &Log Mdb Database", ""},
    {33002, "Save &Model File", ""},
    {57603, "&Save", "Ctrl+S"},
    {57604, "Save &As...", ""},
    {32852, "Open Local Model File", ""},
    {57607, "&Print...", "Ctrl+P"},
    {57609, "Print Pre&view", ""},
    {57606, "Print Set&up...", ""},
    {57612, "Sen&d...", ""},
    {57616, "Recent File", ""},
    {57665, "E&xit", "Alt+F4"},
    {57643, "&Undo", "Ctrl+Z"},
    {57635, "Cu&t", "Ctrl+X"},
    {57634, "&Copy", "Ctrl+C"},
    {57637, "&Paste", "Ctrl+V"},
    {57636, "&Find...", "Ctrl+F"},
    {7401, "Find &Next", "F3"},
    {7402, "Find &Previous", "Shift+F3"},
    {7403, "&Go To...", "Ctrl+G"},
    {59392, "&Toolbar", ""},
    {59393, "&Status Bar", ""},
    {32905, "&Refresh Model Tree", ""},
    {32906, "Show &Unused Tables", ""},
    {33120, "Show Case Pro&gress Chart", ""},
    {33118, "Show Solution &Progress Chart", ""},
    {32900, "&Expand Tree", "Ctrl+Right Arrow"},
    {32901, "&Collapse Tree", "Ctrl+Left Arrow"},
    {33304, "Restore Default &View", ""},
    {33329, "Reload Table Grid", ""},
    {33313, "Restore Table Grid", ""},
    {32772, "QUOR-S&X Graphics", ""},
    {32942, "Q&UOR-SX Configuration...", ""},
    {32794, "&Open...", ""},
    {32885, "&New...", ""},
    {32795, "&Close", ""},
    {32812, "&Save Model As...", ""},
    {32848, "Cl&eanup Model(s)...", ""},
    {32932, "&Purge Database Records by Run ID...", ""},
    {32798, "&Delete Model...", ""},
    {32880, "&Archive Model...", ""},
    {33003, "Archive A&ll Home Directory Models...", ""},
    {32879, "&Unarchive Model...", ""},
    {33001, "Compa&re Models...", ""},
    {45808, "&Setup...", ""},
    {45811, "&Blending", ""},
    {45822, "Capacities, Strea&ms and Utilities", ""},
    {45835, "&Crudes", ""},
    {45814, "In&feasibilities", ""},
    {45810, "&Periods", ""},
    {45813, "&Recursion", ""},
    {45819, "Solution St&atus", ""},
    {33043, "Solution &Tracking", ""},
    {33107, "Subm&odel Calculator", ""},
    {45812, "Supply && &Demand", ""},
    {45817, "&Global Demand", ""},
    {45818, "Global S&upply", ""},
    {45820, "Table S&UBMODS", ""},
    {33322, "Show Materials", ""},
    {33325, "Show Utilities", ""},
    {33324, "Show Qualities", ""},
    {33327, "Show Submodels", ""},
    {33326, "Show Capacities", ""},
    {57347, "Recent Models", ""},
    {3, "&Start Model Execution", "F5"},
    {32888, "Stop Model &Execution", "Ctrl+B"},
    {32933, "Multiple Model E&xecution...", ""},
    {32889, "Rec&ursion Mode Automatic", "Alt+I"},
    {32780, "Data &Validation...", ""},
    {32847, "&Case Comparison Report...", ""},
    {33404, "Case Comparison &Wizard...", ""},
    {32920, "Error Assis&tant", ""},
    {32890, "&Invert PDIST Distributions...", ""},
    {32841, "Matrix C&omparison", ""},
    {33006, "Solution Com&parison...", ""},
    {32886, "&Reports...", ""},
    {33351, "Launch &RVQ Viewer...", ""},
    {33352, "Generate &Text Report...", ""},
    {33394, "AO &Sensitivity Analysis...", ""},
    {33036, "Save Model To Extended Tag &Format Spreadsheet", ""},
    {33217, "Perform", ""},
    {33218, "View", ""},
    {33282, "Initial", ""},
    {33280, "Final", ""},
    {33281, "Calibration", ""},
    {33230, "Perform", ""},
    {33231, "View", ""},
    {33244, "Perform", ""},
    {33245, "View", ""},
    {33236, "Perform", ""},
    {33237, "View", ""},
    {33239, "Perform", ""},
    {33240, "View", ""},
    {33370, "Tarvo Assay Management", ""},
    {33111, "Solutio&n Evaluation", ""},
    {33213, "Scenario Eva&luation Tool", ""},
    {33210, "Generate Global Model Tables", ""},
    {33399, "Create Input Solution File", ""},
    {33400, "Planning Model Update", ""},
    {33092, "&Publish Plan", ""},
    {33347, "Send &Assays", ""},
    {33350, "Production Targets", ""},
    {33349, "&Configuration", ""},
    {32927, "Program &Options...", ""},
    {33305, "Flowsheet Program Options...", ""},
    {32771, "Edit User &Tools Menu...", ""},
    {33446, "User Tools", ""},
    {33122, "Tarvo Assay Management", ""},
    {32894, "QUOR &Periodic Charts from Database Tables", ""},
    {6, "Explore &Model Folder", ""},
    {5, "Comman&d Prompt", ""},
    {33398, "&SQL Server Management Tool", ""},
    {57648, "&New Window", ""},
    {57653, "S&plit", ""},
    {32883, "Close &All", ""},
    {57651, "Tile &Horizontally", ""},
    {57652, "&Tile Vertically", ""},
    {57650, "&Cascade", ""},
    {57649, "Arrange &Icons", ""},
    {57667, "&Help Topics", ""},
    {33308, "Product Support on the &Web", ""},
    {33392, "&Documentation", ""},
    {33307, "&Training", ""},
    {33353, "Support Live &Chat", ""},
    {33354, "Join the QUOR &Linked-In Group", ""},
    {57664, "&About Tarvo Quor", ""},
};

// Menu 171, the toolbar's Data Assistants button: the items of the Data
// Assistants submenu of menu 128, in the same order.
const MenuRow kMenu171[] = {
    {45808, "&Setup...", ""},
    {45811, "&Blending", ""},
    {45822, "Capacities, Strea&ms and Utilities", ""},
    {45835, "&Crudes", ""},
    {45814, "In&feasibilities", ""},
    {45810, "&Periods", ""},
    {45813, "&Recursion", ""},
    {45819, "Solution St&atus", ""},
    {33043, "Solution &Tracking", ""},
    {33107, "Subm&odel Calculator", ""},
    {45812, "Supply && &Demand", ""},
    {45817, "&Global Demand", ""},
    {45818, "Global S&upply", ""},
    {45820, "Table S&UBMODS", ""},
};

// Menu 1804, the toolbar's Table Grid button.
const MenuRow kMenu1804[] = {
    {33322, "Show Materials", ""}, {33325, "Show Utilities", ""},  {33324, "Show Qualities", ""},
    {33327, "Show Submodels", ""}, {33326, "Show Capacities", ""},
};

// One key bound to one command. A command with several keys takes several rows, as 57643 does for
// Alt+Backspace and Ctrl+Z. Row order is free, since the test compares sets.
struct KeyRow
{
    const char* key;
    unsigned id;
};

// Accelerator table 128. Qt names Ctrl+Break "Ctrl+Pause" and Insert "Ins".
const KeyRow kKeys[] = {
    {"Ctrl+B", 32888},
    {"Ctrl+Break", 32888},
    {"Ctrl+C", 57634},
    {"Ctrl+F", 57636},
    {"Ctrl+G", 7403},
    {"Ctrl+I", 32980},
    {"Alt+I", 32889},
    {"Ctrl+Shift+K", 109},
    {"Ctrl+M", 33007},
    {"Ctrl+N", 57600},
    {"Ctrl+O", 57601},
    {"Ctrl+P", 57607},
    {"Ctrl+R", 32776},
    {"Ctrl+S", 57603},
    {"Alt+S", 32978},
    {"Ctrl+V", 57637},
    {"Alt+Backspace", 57643},
    {"Shift+F1", 57669},
    {"Ctrl+X", 57635},
    {"F2", 32928},
    {"F3", 7401},
    {"Alt+F3", 57636},
    {"Shift+F3", 7402},
    {"Ctrl+Shift+F3", 7402},
    {"F5", 3},
    {"F6", 57680},
    {"Shift+F6", 57681},
    {"F7", 32820},
    {"F8", 32819},
    {"Ctrl+Insert", 57634},
    {"Shift+Insert", 57637},
    {"Ctrl+Left", 32901},
    {"Alt+Left", 32982},
    {"Shift+Left", 33341},
    {"Ctrl+Right", 32900},
    {"Alt+Right", 32983},
    {"Shift+Right", 33339},
    {"Ctrl+Z", 57643},
};

// Brings the spellings of both tables to the form Qt prints, so that plain string comparison
// works. The parameter is a copy, so the replacements leave the caller's string alone.
QString QtKeyName(QString key)
{
    key.replace(QLatin1String("Break"), QLatin1String("Pause"));
    key.replace(QLatin1String("Insert"), QLatin1String("Ins"));
    // Only the menu table writes arrows this way: "Ctrl+Right Arrow" becomes "Ctrl+Right", the
    // spelling kKeys uses for the same command, 32900.
    key.replace(QLatin1String(" Arrow"), QLatin1String(""));
    // Parsing and printing again gives one canonical spelling. PortableText keeps it independent
    // of the user's language and of the platform's key symbols, and it must match the format used
    // for the live keys.
    return QKeySequence(key).toString(QKeySequence::PortableText);
}

// Appends the leaf actions of a menu to out, depth first, so a submenu's items land where the
// submenu stands in its parent. The menu must not be null. The vector is not cleared, which lets
// the caller join several popups into one list.
void CollectMenuActions(QMenu* menu, std::vector<QAction*>& out)
{
    for (QAction* action : menu->actions())
    {
        // An action that opens a submenu is replaced by that submenu's items and is not listed
        // itself, so its title goes unchecked here.
        if (action->menu())
            CollectMenuActions(action->menu(), out);
        else if (!action->isSeparator())
            out.push_back(action);
    }
}
} // namespace

TEST_F(GuiTest, MenuBarHoldsMenu128)
{
    CMainFrame frame;
    const QList<QAction*> popups = frame.menuBar()->actions();
    // Stops the test on a wrong count, because the fixed indexes below would otherwise run past
    // the list.
    ASSERT_EQ(popups.size(), 9);
    EXPECT_EQ(popups[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(popups[5]->text(), QStringLiteral("I&ntegration"));
    std::vector<QAction*> items;
    for (QAction* popup : popups)
        CollectMenuActions(popup->menu(), items);
    // The loop indexes kMenu128 by the position in items, so unequal lengths have to end the test
    // first.
    ASSERT_EQ(items.size(), std::size(kMenu128));
    for (size_t i = 0; i < items.size(); ++i)
    {
        const MenuRow& row = kMenu128[i];
        EXPECT_EQ(items[i]->objectName(), QStringLiteral("cmd%1").arg(row.id)) << i;
        EXPECT_EQ(items[i]->text(), QString::fromLatin1(row.text)) << row.id;
        const QString key = QString::fromLatin1(row.key);
        // Alt+F4 is text shown beside the Exit item only. It has no row in kKeys either, so
        // binding it to the action would also fail the accelerator test.
        if (key == QLatin1String("Alt+F4"))
            EXPECT_TRUE(items[i]->shortcuts().isEmpty()); // the window manager's key
        else if (key.isEmpty())
            EXPECT_TRUE(items[i]->shortcuts().isEmpty()) << row.id;
        else
            EXPECT_TRUE(items[i]->shortcuts().contains(QKeySequence(QtKeyName(key)))) << row.id << " " << row.key;
    }
}

// Compares pairs of key and command name as sets, which catches a missing key, an extra key and a
// key on the wrong command in one check. A key bound to two commands gives two different pairs, so
// the second one shows up as a surplus.
TEST_F(GuiTest, EveryKeyOfAcceleratorTable128AndNoOther)
{
    CMainFrame frame;
    std::set<std::pair<std::string, std::string>> expected;
    for (const KeyRow& row : kKeys)
        expected.insert({QtKeyName(QString::fromLatin1(row.key)).toStdString(), "cmd" + std::to_string(row.id)});
    std::set<std::pair<std::string, std::string>> live;
    for (const auto& [id, action] : frame.Actions().Actions())
        for (const QKeySequence& key : action->shortcuts())
            live.insert({key.toString(QKeySequence::PortableText).toStdString(), action->objectName().toStdString()});
    EXPECT_EQ(live, expected);
}

TEST_F(GuiTest, ToolbarMenuButtonsAndTooltips)
{
    CMainFrame frame;
    const struct
    {
        const char* button;
        const char* title;
        // A vector, since the two menus differ in length: 14 rows for kMenu171 and 5 for
        // kMenu1804.
        std::vector<MenuRow> rows;
    } buttons[] = {
        {"button4", "Data Assistants", {std::begin(kMenu171), std::end(kMenu171)}},
        {"button33340", "Table Grid", {std::begin(kMenu1804), std::end(kMenu1804)}},
    };
    for (const auto& expected : buttons)
    {
        auto* button = frame.findChild<QToolButton*>(QString::fromLatin1(expected.button));
        // findChild gives null when no child has that name and type, so this must stop the test
        // before the pointer is used.
        ASSERT_NE(button, nullptr) << expected.button;
        EXPECT_EQ(button->text(), QString::fromLatin1(expected.title));
        ASSERT_NE(button->menu(), nullptr) << expected.button;
        std::vector<QAction*> items;
        CollectMenuActions(button->menu(), items);
        ASSERT_EQ(items.size(), expected.rows.size()) << expected.button;
        for (size_t i = 0; i < items.size(); ++i)
        {
            const MenuRow& row = expected.rows[i];
            EXPECT_EQ(items[i]->objectName(), QStringLiteral("cmd%1").arg(row.id)) << expected.button << " " << i;
            EXPECT_EQ(items[i]->text(), QString::fromLatin1(row.text)) << row.id;
            // Holds for each row because both button menus list only commands with an empty key.
            EXPECT_TRUE(items[i]->shortcuts().isEmpty()) << row.id;
            // The button's item is the window's own action, so it follows the same rules.
            EXPECT_EQ(items[i], frame.Actions().FindAction(row.id)) << row.id;
        }
    }
    EXPECT_NE(frame.findChild<QComboBox*>(QStringLiteral("cmd33303")), nullptr);
    // The tooltip has its own wording: the menu text of command 3 is "&Start Model Execution".
    EXPECT_EQ(frame.Actions().FindAction(3)->toolTip(), QStringLiteral("Start Execution"));
    EXPECT_EQ(frame.Actions().FindAction(32888)->statusTip(), QStringLiteral("Stop Model Execution"));
}
