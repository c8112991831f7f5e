/*
 * Picks the context menu for a tree item and works out which of its entries are grayed, checked,
 * renamed or default. ChooseItemMenu turns the item's image and labels into a menu number with a
 * flag and a variant; PrepareItemMenu takes that choice together with the model's state and fills
 * a PreparedTreeMenu. Both work only on their arguments and the fixed strings, and neither touches
 * a real menu. The menu numbers link the two steps, so a number changed in one must be changed in
 * the other.
 */
#include "ui/tree/TreeMenus.h"

#include "resources/CommandIds.h"
#include "ui/tree/TreeKinds.h"

TreeMenuChoice ChooseItemMenu(const TreeItemFacts& item)
{
    // Starts as menu 0, no flag, variant -1, which is what an item without a rule gets, such as
    // image -1 or IMG_MODEL_ROOT.
    TreeMenuChoice choice;
    const CString& label = item.label;
    switch (item.image)
    {
    case IMG_TABLE:
        // The first match wins: a table labelled MICROCUT under Assays gets 842, not 15201. The
        // SERVERS test is case-sensitive, the two after it are not.
        if (label == "SERVERS")
            choice.menu = 202;
        else if (item.parentLabel.CompareNoCase(TreeString(78)) == 0)
            choice.menu = 842;
        else if (label.CompareNoCase("MICROCUT") == 0)
            choice.menu = 15201;
        else if (item.labelNamesSubmodel)
            choice.menu = 15203;
        else
            choice.menu = 182;
        return choice;
    case IMG_MODEL_SETTINGS: choice.menu = 848; return choice;
    case IMG_FILE_NO_ICON:
        choice.menu = 194;
        choice.flag = true;
        return choice;
    case IMG_TABLES:
        // The Internal Tables item and its direct children get no menu.
        if (label == TreeString(61450) || item.parentLabel.CompareNoCase(TreeString(61450)) == 0)
            return choice;
        if (label.CompareNoCase("ASSAYS") == 0)
            choice.menu = 304;
        else if (label.CompareNoCase(TreeString(114)) == 0)
            choice.menu = 15200;
        else
            choice.menu = 183;
        return choice;
    // Menu 267 needs both Access output and the Database label; all other items of this image get
    // 191.
    case IMG_SOLUTION_FILES: choice.menu = item.accessOutput && label == TreeString(151) ? 267 : 191; return choice;
    case IMG_OUTPUT_GROUP:
    case IMG_RESULTS_TABLE: choice.menu = 191; return choice;
    case IMG_DISABLED_SOURCE:
        choice.menu = 184;
        choice.flag = true;
        return choice;
    case IMG_LISTING:
    case IMG_HTML:
        // Two levels up, because analytics reports sit below a group such as Templates, which
        // itself sits below Analytics.
        choice.menu = item.grandparentLabel.CompareNoCase(TreeString(1947)) == 0 ? 15202 : 185;
        return choice;
    case IMG_REPORTS: choice.menu = 188; return choice;
    case IMG_FLOWSHEET: choice.menu = 187; return choice;
    case IMG_FLOWSHEET_MISSING:
    case IMG_FLOWSHEETS:
    case IMG_MPS_FILES: choice.menu = 186; return choice;
    case IMG_SETTINGS_PAGE: choice.menu = 200; return choice;
    case IMG_MATRIX_FILE:
    {
        choice.menu = 193;
        // Works on a copy, so case and outer blanks do not matter. Both texts are found anywhere
        // in the label, and .QVT is tested first: "nexf1.qvt" gives 69, not 68.
        CString upper = label;
        upper.Trim();
        upper.MakeUpper();
        if (upper.Find(".QVT") >= 0)
            choice.variant = 69;
        else if (upper.Find("NEXF") >= 0)
            choice.variant = 68;
        return choice;
    }
    case IMG_SERVER:
    case IMG_SERVER_DISABLED:
        choice.menu = 259;
        // Both images share one menu; the flag keeps the difference and later becomes the check
        // mark on the suppress command.
        choice.flag = item.image == IMG_SERVER_DISABLED;
        return choice;
    case IMG_TIBO_TABLE:
    case IMG_TIBO_TABLE_DISABLED:
        choice.menu = 261;
        choice.flag = item.image == IMG_TIBO_TABLE_DISABLED;
        return choice;
    case IMG_FORMULA:
    case IMG_FORMULA_SUPPRESSED:
        choice.menu = 266;
        choice.flag = item.image == IMG_FORMULA_SUPPRESSED;
        return choice;
    case IMG_FORMULAS: choice.menu = 265; return choice;
    case IMG_EQUATION:
    case IMG_EQUATION_SUPPRESSED:
        choice.menu = 841;
        choice.flag = item.image == IMG_EQUATION_SUPPRESSED;
        return choice;
    case IMG_EQUATION_GROUP:
    case IMG_EQUATION_GROUP_SUPPRESSED:
        choice.menu = 840;
        choice.flag = item.image == IMG_EQUATION_GROUP_SUPPRESSED;
        return choice;
    case IMG_EXTERNAL_MODELS: choice.menu = 843; return choice;
    case 38:
    case 54: choice.menu = 844; return choice;
    // 39 and 55 are the alternate states of IMG_BLOCK and IMG_BLOCK_OTHER_KIND and have no
    // enumerators of their own. PrepareItemMenu has no case for 844, so the flag is visible only
    // in the choice.
    case 39:
    case 55:
        choice.menu = 844;
        choice.flag = true;
        return choice;
    case 40:
    case 44:
    case 48: choice.menu = 845; return choice;
    case 42:
    case 46: choice.menu = 846; return choice;
    case 50:
    case 51:
    case 52: choice.menu = 847; return choice;
    case IMG_SSF_SOURCE: choice.menu = 184; return choice;
    case 65: choice.menu = 849; return choice;
    default: break;
    }
    // File-type images start at 67 and say nothing about where the file belongs, so the parent's
    // image decides. Image 70 under IMG_SERVER gives 260; under a parent not named here it gives
    // 184.
    if (item.image >= IMG_FIRST_FILE_TYPE)
    {
        if (item.parentImage == IMG_OUTPUT_GROUP || item.parentImage == IMG_RESULTS_TABLE)
            choice.menu = 192;
        else if (item.parentImage == IMG_SERVER || item.parentImage == IMG_SERVER_DISABLED)
            choice.menu = 260;
        else if (item.parentImage == IMG_TIBO_TABLE || item.parentImage == IMG_TIBO_TABLE_DISABLED)
            choice.menu = 263;
        else
            choice.menu = 184;
    }
    return choice;
}

TreeMenuItemState PreparedTreeMenu::State(UINT id) const
{
    // Uses find because operator[] would add an entry and cannot be called on a const map. An id
    // without an entry reads as enabled, unchecked and with its own text.
    const auto it = items.find(id);
    return it != items.end() ? it->second : TreeMenuItemState();
}

namespace
{
void Gray(PreparedTreeMenu& menu, UINT id)
{
    // operator[] creates the entry with its defaults on first use, so Gray and Check on the same
    // id add up in either order.
    menu.items[id].enabled = false;
}
void Check(PreparedTreeMenu& menu, UINT id)
{
    menu.items[id].checked = true;
}
} // namespace

PreparedTreeMenu PrepareItemMenu(const TreeMenuChoice& choice, const TreeMenuState& state)
{
    PreparedTreeMenu menu;
    menu.menu = choice.menu;
    switch (choice.menu)
    {
    case 184:
        menu.defaultItem = ID_TREE_OPEN_TABLE;
        if (choice.flag)
            Check(menu, ID_TREE_SUPPRESS_SOURCE);
        break;
    case 185: menu.defaultItem = ID_TREE_OPEN_REPORT; break;
    case 187: menu.defaultItem = ID_TREE_OPEN_FLOWSHEET; break;
    case 192:
    case 260:
    case 263: menu.defaultItem = ID_TREE_OPEN_TABLE; break;
    case 200: menu.defaultItem = ID_TREE_MODEL_SETTINGS; break;
    case 193:
        menu.defaultItem = ID_TREE_ANALYZE_MATRIX;
        // Validation is barred for a global model even when idle; the two commands below depend on
        // idle alone.
        if (state.modelGlobal || !state.idle)
            Gray(menu, ID_RECURSION_VALIDATION);
        if (!state.idle)
        {
            Gray(menu, ID_SIMPLIFY_MPS);
            Gray(menu, ID_TREE_NLP_EXPORT);
        }
        if (choice.variant == 69)
            Gray(menu, ID_TREE_OPEN_MATRIX);
        // Both variants lose these three commands whatever the state, and 69 has lost Open as
        // well. Graying an item twice changes nothing.
        if (choice.variant == 68 || choice.variant == 69)
            for (UINT id : {ID_RECURSION_VALIDATION, ID_TREE_NLP_EXPORT, ID_SIMPLIFY_MPS})
                Gray(menu, id);
        break;
    case 259:
        menu.defaultItem = ID_TREE_EDIT_SERVER;
        if (choice.flag)
            Check(menu, ID_TREE_SUPPRESS_SERVER);
        break;
    case 261:
        menu.defaultItem = ID_TREE_EDIT_TIBO;
        if (choice.flag)
            Check(menu, ID_TREE_SUPPRESS_TIBO);
        break;
    case 266:
        menu.defaultItem = ID_TREE_EDIT_FORMULA;
        if (choice.flag)
            Check(menu, ID_TREE_SUPPRESS_FORMULA);
        break;
    case 840:
        menu.defaultItem = ID_TREE_EDIT_EQUATION_GROUP;
        if (choice.flag)
            Check(menu, ID_TREE_SUPPRESS_EQUATION_GROUP);
        break;
    case 841:
        menu.defaultItem = ID_TREE_EDIT_EQUATION;
        if (choice.flag)
            Check(menu, ID_TREE_SUPPRESS_EQUATION);
        break;
    case 842:
        if (state.tableKind != 2 || !state.tableHasEnabledSource)
            Gray(menu, ID_TREE_MANAGE_ASSAY_DATA);
        break;
    case 15201:
        // Unlike the assay case above, the command stays enabled and only its text changes.
        if (state.tableKind != 14 || !state.tableHasEnabledSource)
            menu.items[ID_TREE_MANAGE_MICROCUT_DATA].text = "&Create Microcut Data";
        break;
    case 843:
        if (!state.inputOutputMapOn)
            Gray(menu, ID_TREE_VIEW_IO_MAP);
        break;
    case 15202:
        if (state.parentLabel.CompareNoCase(TreeString(1948)) == 0)
        {
            Gray(menu, ID_TREE_ANALYTICS_RENAME);
            Gray(menu, ID_TREE_ANALYTICS_DELETE);
        }
        break;
    case 15200:
    case 15203:
        // All three conditions must hold for the update to stay enabled.
        if (!state.modelOpen || !state.idle || !state.planningUpdateAvailable)
            Gray(menu, ID_TREE_PLANNING_MODEL_UPDATE);
        break;
    case 848:
    {
        menu.defaultItem = ID_TREE_NON_DEFAULT_SETTINGS;
        // Graying does not depend on the check mark set below: with modelType 2 on a model that is
        // not current, the Global entry is both grayed and checked.
        if (!state.isCurrentModel)
        {
            Gray(menu, ID_TREE_MODEL_TYPE_GLOBAL);
            Gray(menu, ID_TREE_MODEL_TYPE_GLOBAL_PERIODIC);
        }
        switch (state.modelType)
        {
        case 0: Check(menu, ID_TREE_MODEL_TYPE_STANDARD); break;
        case 1:
            // Type 1 has two entries, and periodicScheduling selects which of them is checked.
            Check(menu, state.periodicScheduling ? ID_TREE_MODEL_TYPE_PERIODIC_SX : ID_TREE_MODEL_TYPE_PERIODIC);
            break;
        case 2: Check(menu, ID_TREE_MODEL_TYPE_GLOBAL); break;
        case 3: Check(menu, ID_TREE_MODEL_TYPE_GLOBAL_PERIODIC); break;
        default: break;
        }
        // No spreadsheet program can be started here to ask its version, so
        // the probe takes its "cannot start" path: nothing is grayed or
        // switched.
        const CString& kind = state.spreadsheetKind;
        // The Wk kinds have no entry of their own and count as Xls. A kind matching none of these
        // tests leaves all three entries unchecked.
        if (kind.CompareNoCase("Wk1") == 0 || kind.CompareNoCase("Wk3") == 0 || kind.CompareNoCase("Wk4") == 0 ||
            kind.CompareNoCase("Xls") == 0)
            Check(menu, ID_TREE_EXT_XLS);
        else if (kind.CompareNoCase("Xlw") == 0)
            Check(menu, ID_TREE_EXT_XLW);
        else if (kind.CompareNoCase("Xlsx") == 0)
            Check(menu, ID_TREE_EXT_XLSX);
        break;
    }
    // Menus without a case, such as 183 or 186, keep default item 0 and no changed entries.
    default: break;
    }
    return menu;
}
