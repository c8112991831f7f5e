// The context menus of the model explorer trees, in the notation of
// MenuData.cpp. Every menu but 260 and 263 ends with the context help item.
#include "resources/MenuResources.h"

#include <utility>
#include <vector>

// Holds the help item only, with no separator in front, because the compiler pastes adjacent
// string literals together as they stand. A menu with other items writes its own bar before it;
// menus 186, 188, 191, 845 and 846 have nothing else and put it straight after the colon. The
// doubled backslash leaves a backslash and a t as two characters in the text, not a tab, so new
// captions must be written the same way.
#define QUOR_TREE_HELP "57669 \"Context Sensitive &Help\\tShift-F1\""
// Six workbook commands shared by menus 183, 304 and 15200, so an edit here changes all three. The
// text neither begins nor ends with a separator: the user adds "; " to go on in the same group or
// " | " to start another. Some captions are split across two literals, and the space at the end of
// the first piece is part of the caption; without it "Re&name a Workbook" would lose the gap
// before its last word.
#define QUOR_WORKBOOK_ITEMS                                                                                            \
    "32925 \"&Add Tables in a Workbook\\tIns\"; 32926 \"&Remove Tables in a Workbook\\tDel\"; 33110 \"Re&name a "      \
    "Workbook\"; 32935 \"&Suppress whole Workbook\"; 32936 \"&Unsuppress whole Workbook\"; 33031 \"Suppress &All "     \
    "Spreadsheet Tables...\""

// Pairs each menu id with its text. The id is the key, since titles repeat: "Settings Popup" is
// both 186 and 848, and "External Model Popup" both 843 and 844. The ids are unique and stand in
// ascending order, which the compiler doesn't check, so a new menu needs a free id and its place
// in the order.
const std::vector<std::pair<UINT, const char*>>& TreeMenuTexts()
{
    // Built once, on the first call, and kept until the program ends; C++ makes that first
    // construction safe when several threads arrive together. The texts are string literals, so
    // the pointers need no freeing. In a text the quoted title comes before the colon, semicolons
    // part the items and a bar parts the groups. Entry 182 thus expands to the title "Tables
    // Popup", command 32896 with its Add caption, a bar, and command 57669 for help. Menu 848 also
    // nests items in brackets after the word submenu. Command ids may recur across menus, as 32897
    // does in 184, 192, 260 and 263.
    static const std::vector<std::pair<UINT, const char*>> menus = {
        {182, "\"Tables Popup\": 32896 \"&Add\\tIns\" | " QUOR_TREE_HELP},
        {183, "\"Assay Table Popup\": " QUOR_WORKBOOK_ITEMS
              "; 32931 \"&Change a directory name in the model tree...\" | " QUOR_TREE_HELP},
        {184, "\"Spreadsheet Popup\": 32897 \"&Open\\tEnter\"; 32898 \"Remove\\tDel\"; 32904 \"&Suppress\\tAlt-S\"; "
              "32928 \"Edit &Label\\tF2\" | " QUOR_TREE_HELP},
        {185, "\"Report Popup\": 32899 \"&Open\\tEnter\" | " QUOR_TREE_HELP},
        {186, "\"Settings Popup\": " QUOR_TREE_HELP},
        {187, "\"Flowsheet Popup\": 32903 \"&Open\\tEnter\" | " QUOR_TREE_HELP},
        {188, "\"Reports Popup\": " QUOR_TREE_HELP},
        {191, "\"Solution Tables Popup\": " QUOR_TREE_HELP},
        {192, "\"Solution Spreadsheet Popup\": 32897 \"&Open\\tEnter\" | " QUOR_TREE_HELP},
        {193, "\"MPSPROB_POPUP\": 32908 \"&Open\"; 32907 \"&Analyze\\tEnter\"; 33014 \"&Recursion Validation...\"; "
              "33016 \"&NLP Export...\"; 33032 \"&Simplify MPS...\"; 33106 \"Solution &Browser...\" | " QUOR_TREE_HELP},
        {194, "\"Bad Table Popup\": 32898 \"Remove\\tDel\"; 32904 \"&Suppress\"; 32928 \"Edit &Label\\tF2\" "
              "| " QUOR_TREE_HELP},
        {200, "\"Setting Popup\": 32902 \"&Edit...\\tEnter\"; 33293 \"Non-DefaultSettings...\\tShift-Enter\" "
              "| " QUOR_TREE_HELP},
        {202, "\"Servers Popup\": 32938 \"&Add Server...\\tIns\"; 33039 \"&Suppress All Servers\"; 33040 \"&Unsuppress "
              "All Servers\" | " QUOR_TREE_HELP},
        {259, "\"Server Popup\": 32975 \"&Edit...\\tEnter\"; 32976 \"&Copy\"; 32977 \"&Suppress\\tAlt-S\"; 32974 "
              "\"&Remove\\tDel\" | " QUOR_TREE_HELP},
        {260, "\"Servers Spreadsheet Popup\": 32897 \"&Open\\tEnter\""},
        {261, "\"Tibo Popup\": 32985 \"&Edit...\\tEnter\"; 32986 \"&Copy\"; 32987 \"&Suppress\"; 32988 "
              "\"&Remove\\tDel\" | " QUOR_TREE_HELP},
        {263, "\"TIBO Spreadsheet Popup\": 32897 \"&Open\\tEnter\""},
        {265, "\"Formulas Popup\": 33009 \"&Add Property Calculation Formula...\" | " QUOR_TREE_HELP},
        {266, "\"Formula Popup\": 33010 \"&Edit...\\tEnter\"; 33011 \"&Copy\"; 33012 \"&Remove\\tDel\"; 33105 "
              "\"&Suppress\\tAtl+S\" | " QUOR_TREE_HELP},
        {267, "\"Database Tables Popup\": 33013 \"&Open Database\" | " QUOR_TREE_HELP},
        {304, "\"Table Popup\": 33356 \" &Manage Assay Data\" | " QUOR_WORKBOOK_ITEMS
              "; 32931 \"&Change a directory name in the model tree...\" | " QUOR_TREE_HELP},
        {840,
         "\"Equation Group Popup\": 33142 \"&Add Non-Linear Equation\"; 33397 \"Import from Excel...\"; 33396 "
         "\"Export to Excel...\"; 33143 \"&Create Equation Group\"; 33155 \"Edit Equation Group...\"; 33156 \"Copy "
         "Equation Group\"; 33152 \"Suppress Equation Group\"; 33150 \"&Remove Equation Group\" | " QUOR_TREE_HELP},
        {841, "\"NL Equation Popup\": 33144 \"&Edit...\\tEnter\"; 33145 \"&Copy\"; 33146 \"&Remove\\tDel\"; 33147 "
              "\"&Suppress\\tAtl+S\" | " QUOR_TREE_HELP},
        {842, "\"Assay Tables Popup\": 33356 \"&Manage Assay Data\"; 32896 \"&Add\\tIns\" | " QUOR_TREE_HELP},
        {843, "\"External Model Popup\": 33168 \"&Add External Model\"; 33187 \"&Remove All External Models\"; 33189 "
              "\"&Suppress All External Models\" | 33196 \"Solve\"; 33291 \"Display Variables at Bound\"; 33287 "
              "\"Display Infeasible Variables\"; 33198 \"Copy Solved Values to Initial Values\"; 33209 \"View "
              "Summary\"; 33276 \"View IO Map\" | " QUOR_TREE_HELP},
        {844, "\"External Model Popup\": 33175 \"Suppress\"; 33172 \"Remove\"; 33194 \"Display Internal Name\" | 33247 "
              "\"&Import\"; 33246 \"&Export\"; 33248 \"&Create QUOR Container Submodel\" | 33273 \"Display All "
              "Variables\"; 33275 \"Display Selected Variables\" | " QUOR_TREE_HELP},
        {845, "\"Ports Popup\": " QUOR_TREE_HELP},
        {846, "\"Port Popup\": " QUOR_TREE_HELP},
        {847, "\"Variable Popup\": 33185 \"Modify\" | " QUOR_TREE_HELP},
        {848, "\"Settings Popup\": submenu \"Model &Type\" (32911 \"&Standard\"; 32912 \"&Periodic\"; 32973 "
              "\"Periodic QUOR-S&X\"; 32913 \"&Global\"; 32914 \"G&lobal Periodic\"); submenu \"Output Spreadsheet "
              "&Extension\" (32918 \"Xls\"; 32929 \"Xlsx\"; 32919 \"Xlw\") | 33289 \"Non-Default Settings\\tEnter\" "
              "| " QUOR_TREE_HELP},
        {849, "\"Parameter Popup\": 33186 \"Modify\" | " QUOR_TREE_HELP},
        {15200, "\"Submodel Table Popup\": 33338 \"Refresh Submodel Tables\" | " QUOR_WORKBOOK_ITEMS
                "; 32931 \"&Change a directory name in the model tree...\" | 33402 \"Planning Model Update\" "
                "| " QUOR_TREE_HELP},
        {15201, "\"Assay Tables Popup\": 33358 \"&Manage Microcut Data\"; 32896 \"&Add\\tIns\" | " QUOR_TREE_HELP},
        {15202, "\"Report Popup\": 32899 \"&Open\\tEnter\" | 33363 \"&Copy\"; 33364 \"&Delete\"; 33365 \"&Rename\" "
                "| " QUOR_TREE_HELP},
        {15203, "\"Tables Popup\": 32896 \"&Add\\tIns\" | 33402 \"Planning Model Update\" | " QUOR_TREE_HELP},
    };
    // Hands out the one shared table, not a copy, so references and text pointers taken from it
    // stay good across later calls.
    return menus;
}
