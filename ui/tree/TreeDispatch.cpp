/*
 * Turns a double click, a key or a help request on a tree item into a command id or a help topic
 * name, and leaves the running of it to the caller. The mouse and key functions switch on the
 * item's image and return a TreeAction by value; command 0 with both flags false means nothing to
 * do. TreeHelpTopic first replaces the file-type image of output and results files by a number for
 * their role, then picks the topic by code, by label or by the parent's label. No state is kept
 * between calls.
 */
#include "ui/tree/TreeDispatch.h"

#include "resources/CommandIds.h"
#include "ui/tree/TreeKinds.h"

#include <utility>

// `handled` stays false for every result here. An image that has no case and lies below the file
// types gives command 0, so the double click starts nothing.
TreeAction DoubleClickAction(int kind, const CString& parentLabel)
{
    TreeAction action;
    switch (kind)
    {
    case IMG_DISABLED_SOURCE: action.command = ID_TREE_OPEN_TABLE; break;
    case IMG_LISTING:
    case IMG_HTML:
        // Compared with the text string 8 has now, not with a fixed word, so the folder's label
        // must come from the same string. In this branch the command stays 0; a caller must look
        // at openByType before it takes 0 for nothing to do.
        if (parentLabel == TreeString(8))
            action.openByType = true;
        else
            action.command = ID_TREE_OPEN_REPORT;
        break;
    case IMG_FLOWSHEET: action.command = ID_TREE_OPEN_FLOWSHEET; break;
    case IMG_SETTINGS_PAGE: action.command = ID_TREE_MODEL_SETTINGS; break;
    case IMG_MATRIX_FILE: action.command = ID_TREE_ANALYZE_MATRIX; break;
    case IMG_FORMULA:
    case IMG_FORMULA_SUPPRESSED: action.command = ID_TREE_EDIT_FORMULA; break;
    case IMG_EQUATION:
    case IMG_EQUATION_SUPPRESSED: action.command = ID_TREE_EDIT_EQUATION; break;
    case IMG_EQUATION_GROUP:
    case IMG_EQUATION_GROUP_SUPPRESSED: action.command = ID_TREE_EDIT_EQUATION_GROUP; break;
    case 50:
    case 51:
    case 52: action.command = ID_TREE_MODIFY_VARIABLE; break;
    case 65: action.command = ID_TREE_MODIFY_PARAMETER; break;
    default:
        // File-type images are open-ended upwards, so they are tested as a range. A named case
        // above wins over the range, whatever its number.
        if (kind >= IMG_FIRST_FILE_TYPE)
            action.command = ID_TREE_OPEN_TABLE;
        break;
    }
    return action;
}

namespace
{
// Differs from a double click: the model settings item, servers and Tibo tables answer too, and a
// listing opens as a report under whichever parent. shift changes the result for the settings page
// alone.
TreeAction EnterAction(int kind, bool shift)
{
    // Both helpers carry a command and differ in `handled` alone. With `passed` the caller learns
    // that the key is not used up, so moving an image from one helper to the other changes what
    // may happen to the key after the command.
    const auto consumed = [](UINT command) { return TreeAction{command, false, true}; };
    const auto passed = [](UINT command) { return TreeAction{command, false, false}; };
    switch (kind)
    {
    case IMG_MODEL_SETTINGS: return consumed(ID_TREE_NON_DEFAULT_SETTINGS);
    case IMG_LISTING:
    case IMG_HTML: return consumed(ID_TREE_OPEN_REPORT);
    case IMG_FLOWSHEET: return consumed(ID_TREE_OPEN_FLOWSHEET);
    case IMG_SETTINGS_PAGE: return consumed(shift ? ID_TREE_PAGE_NON_DEFAULT_SETTINGS : ID_TREE_MODEL_SETTINGS);
    case IMG_MATRIX_FILE: return consumed(ID_TREE_ANALYZE_MATRIX);
    case IMG_SERVER:
    case IMG_SERVER_DISABLED: return consumed(ID_TREE_EDIT_SERVER);
    case IMG_TIBO_TABLE:
    case IMG_TIBO_TABLE_DISABLED: return consumed(ID_TREE_EDIT_TIBO);
    case IMG_FORMULA:
    case IMG_FORMULA_SUPPRESSED: return passed(ID_TREE_EDIT_FORMULA);
    case IMG_EQUATION:
    case IMG_EQUATION_SUPPRESSED: return passed(ID_TREE_EDIT_EQUATION);
    case IMG_EQUATION_GROUP:
    case IMG_EQUATION_GROUP_SUPPRESSED: return passed(ID_TREE_EDIT_EQUATION_GROUP);
    case 50:
    case 51:
    case 52: return passed(ID_TREE_MODIFY_VARIABLE);
    case 65: return passed(ID_TREE_MODIFY_PARAMETER);
    default: return kind >= IMG_FIRST_FILE_TYPE ? consumed(ID_TREE_OPEN_TABLE) : TreeAction();
    }
}

// Removing a server, Tibo table, formula or equation leaves the key unhandled, while removing a
// source consumes it.
TreeAction DeleteAction(int kind, int parentKind)
{
    switch (kind)
    {
    case IMG_SERVER:
    case IMG_SERVER_DISABLED: return {ID_TREE_REMOVE_SERVER, false, false};
    case IMG_TIBO_TABLE:
    case IMG_TIBO_TABLE_DISABLED: return {ID_TREE_REMOVE_TIBO, false, false};
    case IMG_FORMULA:
    case IMG_FORMULA_SUPPRESSED: return {ID_TREE_REMOVE_FORMULA, false, false};
    case IMG_EQUATION:
    case IMG_EQUATION_SUPPRESSED: return {ID_TREE_REMOVE_EQUATION, false, false};
    case IMG_EQUATION_GROUP:
    case IMG_EQUATION_GROUP_SUPPRESSED: return {ID_TREE_REMOVE_EQUATION_GROUP, false, false};
    default: break;
    }
    const bool source = kind == IMG_FILE_NO_ICON || kind == IMG_DISABLED_SOURCE || kind >= IMG_FIRST_FILE_TYPE;
    // The same images below a server, enabled or disabled, get no command, so Delete does not take
    // them for sources of a table.
    if (source && parentKind != IMG_SERVER && parentKind != IMG_SERVER_DISABLED)
        return {ID_TREE_REMOVE_SOURCE, false, true};
    return {};
}
} // namespace

// label is read for Insert alone, parentKind for Delete alone, shift and editing for Enter alone.
TreeAction KeyAction(TreeKey key, int kind, const CString& label, int parentKind, bool shift, bool editing)
{
    switch (key)
    {
    case TreeKey::Enter:
        // Has to come before EnterAction, which knows nothing of an open edit and would start the
        // item's command with the key that ends the edit.
        if (editing)
            return {0, false, true};
        return EnterAction(kind, shift);
    case TreeKey::Insert:
        // The label must be exactly SERVERS to add a server; another table item gives
        // ID_TREE_ADD_TABLE. Sources and folders get no command.
        if (kind == IMG_TABLE)
            return {label == "SERVERS" ? ID_TREE_ADD_SERVER : ID_TREE_ADD_TABLE, false, true};
        return {};
    case TreeKey::Delete: return DeleteAction(kind, parentKind);
    }
    // Reached only with a key value outside the enumeration, as each case above returns.
    return {};
}

namespace
{
using TopicRow = std::pair<const char*, const char*>;

// The topic of the first row whose key (a label, or a string id written as
// "#id") equals the text; null when none.
const char* FindTopic(std::initializer_list<TopicRow> rows, const CString& text)
{
    // Rows are tried in order, so when two string ids carry the same text the earlier row decides.
    // The whole text must match, not a part of it.
    for (const auto& [key, topic] : rows)
    {
        // "#394" becomes 394 and then the text of that string, looked up again on each call; a key
        // such as "TRANCOL" is compared as it stands.
        const CString k = key[0] == '#' ? TreeString(static_cast<UINT>(std::atoi(key + 1))) : CString(key);
        // A string id without text gives an empty key. Skipping it keeps an item with an empty
        // label from taking that row's topic.
        if (!k.IsEmpty() && k == text)
            return topic;
    }
    return nullptr;
}

// Takes FindTopic's null, so each caller names its own result for no match: the key itself, a
// general topic, or an empty string for no help.
CString Or(const char* topic, const CString& fallback)
{
    return topic != nullptr ? CString(topic) : fallback;
}

// key is the label of the group: the item's own for the group, the parent's for a file in it. A
// key found in no list comes back unchanged as the topic, so a new group needs a row here unless
// its topic bears its label.
CString OutputGroupTopic(const TreeHelpFacts& item, const CString& key)
{
    if (key == TreeString(152))
    {
        // The parent answers for the group itself, the grandparent for a file inside it.
        // hasGrandparent keeps the empty default label out of the comparison.
        const bool underSolutionFiles =
            item.parentLabel == TreeString(110) || (item.hasGrandparent && item.grandparentLabel == TreeString(110));
        return underSolutionFiles ? "CaseComparison_wks" : "CaseComparisonSpreadSheet";
    }
    // The mark is dropped and the name framed: "!ROWS" gives "_ROWS_wks". A marked name that is
    // not listed goes on to the tests below.
    if (key.GetLength() > 1 && key[0] == '!')
        for (const char* name :
             {"!PGUESS", "!PDIST", "!ROWS", "!PRODRAT", "!UNITOPS", "!YIELDS", "!YQUAL", "!RECIPES", "!UBLEND"})
            if (key == name)
                return "_" + key.Mid(1) + "_wks";
    // Whole names again, which is why SPRICE and SPRICES both stand here; "SDMAP" gives
    // "SDMAP_wks".
    for (const char* name : {"SDMAP", "SDSUM", "PRMAP", "BLMAP", "UTMAP", "SPRICE", "PROWS", "SPRICES"})
        if (key == name)
            return key + "_wks";
    return Or(FindTopic({{"#394", "MPS_Files_Overview"},
                         {"#404", "SolutionComparison_wks"},
                         {"#84", "PRIMAL_wks"},
                         {"#85", "SOLUTION_wks"},
                         {"TRANCOL", "Trancol_Report"},
                         {"#953", "QUOR_AO_Tables_Overview"},
                         {"#791", "Ranging_Output_Tables_Overview"},
                         {"#951", "FeedstockBasketReduction_xls"},
                         {"#949", "Parametrics_Tables_Overview"},
                         {"#950", "GoalProgramming_xls"},
                         {"ProductRanging", "ProductRanging_xls"},
                         {"FeedstockRanging", "FeedstockRanging_xls"},
                         {"CapacityRanging", "CapacityRanging_xls"},
                         {"FeedstockBasketReduction", "FeedstockBasketReduction_xls"},
                         {"Parametrics", "Parametrics_xls"},
                         {"ParametricMarginals", "Parametric_Marginals_xls"},
                         {"GoalProgramming", "GoalProgramming_xls"},
                         {"#1864", "MatrixComparisonProgram"}},
                        key),
              key);
}

// The parent's label goes first, so below the items labelled with strings 152 and 1864 the table
// kind is ignored. An item without a table entry has kind 0 and an empty name, which ends in the
// default as an empty topic: no help.
CString TableTopic(const TreeHelpFacts& item)
{
    if (item.parentLabel == TreeString(152))
        return "CaseComparisonSpreadSheet";
    if (item.parentLabel == TreeString(1864))
        return "MatrixComparisonProgram";
    if (item.kind == IMG_TABLE && item.label == "SERVERS")
        return "QUORSIInterfaceOverivew";
    switch (item.tableKind)
    {
    case 2: return "ASSAYS";
    case 3: return item.tableName == "DORF" ? CString("TABLE_DORF") : item.tableName;
    case 7: return "Sxxx";
    case 9:
        // These tables have topics of their own: CAPS gives "CAPS", while a table of kind 9
        // outside the list gives "SUBMODS".
        for (const char* name : {"CAPS", "GASES", "GASPLANT", "PROCLIM"})
            if (item.tableName == name)
                return item.tableName;
        return "SUBMODS";
    default: return item.tableName;
    }
}

CString MatrixTopic(const CString& label)
{
    // The larger index is the last separator of either sort. Without one both searches give -1,
    // and Mid(0) keeps the whole label.
    const int slash = std::max(label.ReverseFind('\\'), label.ReverseFind('/'));
    CString name = label.Mid(slash + 1);
    const int dot = name.ReverseFind('.');
    if (dot >= 0)
        name = name.Left(dot);
    if (name == "MpsBcd")
        return "MPSBCD_MPS";
    if (name == "Nexf")
    {
        // The extension is already cut from name, so it is read from the full label, in a copy as
        // the label is const. "C:\run\Nexf.qvt" has its last separator at 6, name becomes "Nexf"
        // and the last three characters are "QVT", giving "Nexf_qvt"; "Nexf.mps" gives "Nexf".
        CString upper = label;
        upper.Trim();
        upper.MakeUpper();
        return upper.Right(3) == "QVT" ? "Nexf_qvt" : "Nexf";
    }
    return "MPSPROB_MPS";
}
} // namespace

CString TreeHelpTopic(const TreeHelpFacts& item)
{
    int kind = item.kind;
    // Must precede the switch: with their file-type image these files would reach the default and
    // be taken for table sources. As 6 and 19 they get their topic from the parent's label.
    if (kind >= IMG_FIRST_FILE_TYPE && item.code == TREECODE_OUTPUT_FILE)
        kind = 6;
    else if (kind >= IMG_FIRST_FILE_TYPE && item.code == TREECODE_RESULTS_FILE)
        kind = 19;
    switch (kind)
    {
    case IMG_MODEL_SETTINGS: return "Model_Settings";
    case IMG_TABLES:
        // On a folder of tables the code is the table kind; a code without a case, such as 0,
        // gives the general topic.
        switch (item.code)
        {
        case 2: return "ASSAYS";
        case 3: return "Blending2";
        case 4: return "CrudeOilDistillation";
        case 5: return "MiscellaneousQUORTables";
        case 6: return "Recursion2";
        case 7: return "Sxxx";
        case 8: return "Supply_DemandTables";
        case 9: return "ProcessSubmodels";
        case 10: return "Periodic_Tables";
        case 11: return "Global_Tables";
        case 12: return "SchedulingDataTables";
        case 14: return "Shortcut_Distillation_Tables";
        default: return "Table_Overview";
        }
    case IMG_SOLUTION_FILES:
        return Or(FindTopic({{"#151", "DatabaseTables"},
                             {"#953", "QUOR_AO_Tables_Overview"},
                             {"#791", "Ranging_Output_Tables_Overview"},
                             {"#951", "FeedstockBasketReduction_xls"},
                             {"#949", "Parametrics_Tables_Overview"},
                             {"#950", "GoalProgramming_xls"},
                             {"Halvik Output", "Halvik_Output_Tables_Overview"},
                             {"#117", "Report_Maps_Overview"},
                             {"#115", "Update_Estimate_Overview"}},
                            item.label),
                  "SystemFilesandReports");
    case IMG_OUTPUT_GROUP: return OutputGroupTopic(item, item.label);
    // Passes the parent's label, so a file shares the topic of the group it lies in.
    case 6: return OutputGroupTopic(item, item.parentLabel);
    case IMG_LISTING:
    case IMG_HTML:
        // Looked up by the parent's label, while IMG_REPORTS below uses the item's own. The two
        // tables share ids but not always topics: 129 gives "VALIDATION_LST" for a listing and
        // "Validation_Reports" for the folder.
        return Or(FindTopic({{"#792", "Capacity_Ranging_Report"},
                             {"#33044", "Feedstock_Ranging_Report"},
                             {"#33045", "Product_Ranging_Report"},
                             {"#951", "Feedstock_Basket_Reduction_Report"},
                             {"#952", "Parametric_Analysis_Report"},
                             {"#950", "Goal_Programming_Report"},
                             {"RANGE", "Range_Report"},
                             {"TRANCOL", "Trancol_Report"},
                             {"#87", "Across_Report"},
                             {"#8", "VALIDATION_LST"},
                             {"#88", "Down_Report"},
                             {"#86", "Full_Solution_Report"},
                             {"#84", "LP_Primal_Dual_Report"},
                             {"#85", "SOLUTION_wks"},
                             {"#941", "Solution_Index_Report"},
                             {"#108", "MATRIXBCDLISTING_LST"},
                             {"#76", "ITERATIONLOG_LST"},
                             {"#40", "EXECUTIONLOG_LST"},
                             {"#118", "WARN_LST"},
                             {"#119", "SMALL_LST"},
                             {"#120", "OPTWARN_LST"},
                             {"#111", "MODELDOCUMENTERREPORT_LST"},
                             {"#162", "Post Optimal branch"},
                             {"#129", "VALIDATION_LST"},
                             {"#130", "Post Optimal branch"},
                             {"#10012", "Post Optimal branch"},
                             {"#391", "CaseDocumenterReport_lst"},
                             {"#482", "RecursionValidation_lst"},
                             {"#404", "SolutionComparison_lst"},
                             {"#535", "CYCLE_LST"}},
                            item.parentLabel),
                  "Full_Solution_Report");
    case IMG_REPORTS:
        return Or(FindTopic({{"#162", "Post_Optimal_Reports"},
                             {"RANGE", "Range_Report"},
                             {"TRANCOL", "Trancol_Report"},
                             {"#953", "QUOR_AO_Reports"},
                             {"#791", "Ranging_Reports"},
                             {"#792", "Capacity_Ranging_Report"},
                             {"#33044", "Feedstock_Ranging_Report"},
                             {"#33045", "Product_Ranging_Report"},
                             {"#951", "Feedstock_Basket_Reduction_Report"},
                             {"#952", "Parametric_Analysis_Report"},
                             {"#950", "Goal_Programming_Report"},
                             {"#130", "Solution_Reports"},
                             {"#40", "EXECUTIONLOG_LST"},
                             {"#86", "Full_Solution_Report"},
                             {"#76", "ITERATIONLOG_LST"},
                             {"#84", "LP_Primal_Dual_Report"},
                             {"#941", "Solution_Index_Report"},
                             {"#85", "SOLUTION_wks"},
                             {"#87", "Across_Report"},
                             {"#88", "Down_Report"},
                             {"#129", "Validation_Reports"},
                             {"#391", "CaseDocumenterReport_lst"},
                             {"#8", "VALIDATION_LST"},
                             {"#108", "MATRIXBCDLISTING_LST"},
                             {"#111", "Model_Documentor_Report"},
                             {"#482", "RecursionValidation_lst"},
                             {"#404", "SolutionComparison_lst"},
                             {"#10012", "Warning_Reports"},
                             {"#535", "CYCLE_LST"},
                             {"#120", "OPTWARN_LST"},
                             {"#648", "QUOR_SI_Warnings_lst"},
                             {"#119", "SMALL_LST"},
                             {"#118", "WARN_LST"}},
                            item.label),
                  "Reports");
    case IMG_FLOWSHEET:
    case IMG_FLOWSHEET_MISSING:
    case IMG_FLOWSHEETS: return "Overview1";
    case IMG_SETTINGS_PAGE:
        // Kept out of the table because its topic depends on the solver as well as on the label.
        if (item.label == TreeString(97))
            return item.useCplex ? "LPSettings_CPLEX_" : "LPSettings_XPRESS_";
        // An unknown page gets an empty topic, so no help, where the report cases fall back to a
        // general one.
        return Or(FindTopic({{"#96", "SettingupGeneralModelSettings"},
                             {"#74", "SettingupRecursionOptions"},
                             {"#827", "SettingupReportingOptions"},
                             {"#867", "SettingupVENKOptions"},
                             {"#868", "SettingupQLAVOptions"}},
                            item.label),
                  CString());
    case IMG_MATRIX_FILE: return MatrixTopic(item.label);
    case IMG_RESULTS_TABLE: return item.label;
    case 19: return item.parentLabel;
    case IMG_SERVER:
    case IMG_SERVER_DISABLED: return "QUORSIInterfaceOverivew";
    case IMG_TIBO_TABLE:
    case IMG_TIBO_TABLE_DISABLED: return "ModelTree";
    case IMG_MPS_FILES: return "MPS_Files_Overview";
    case IMG_FORMULA:
    case IMG_FORMULAS: return "HIDD_PROPERTY_FORMULA";
    case IMG_EQUATION_GROUP: return "Equation_Editor_Overview";
    case IMG_EXTERNAL_MODELS: return "External_Model";
    case 40: return "Input_Ports";
    case 44: return "Output_Ports";
    case 48:
        if (item.label == "Internal Variables")
            return "Internal_Variables";
        return item.label == "Parameters" ? CString("Parameters") : CString();
    case IMG_TABLE:
    case IMG_FILE_NO_ICON: return TableTopic(item);
    // File-type images that were not remapped above count as table sources; other images without a
    // case have no help.
    default: return kind >= IMG_FIRST_FILE_TYPE ? TableTopic(item) : CString();
    }
}
