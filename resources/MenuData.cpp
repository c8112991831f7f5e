// Menu resources as data, in a compact notation read by MenuResources.cpp:
// one line per top-level popup, "Title": items; items are separated by ';',
// a '|' stands for a separator, an item is its command id and its text (an
// ampersand marks the mnemonic, "\t" comes before the key shown at the
// right), and a submenu is submenu "Title" (items).
#include "resources/MenuResources.h"

// Menu 128: the main menu of the model template, shared by the templates
// that share its menus.
extern const char* const kMenu128Text = R"menu(
"&File": 57601 "&Open...\tCtrl+O"; 57602 "&Close" | 32860 "Open Spreadshee&t..."; 32776 "Open &Report...\tCtrl+R"; 32778 "Open &Flowsheet..."; 32779 "Open QUOR &Log Mdb Database" | 33002 "Save &Model File" | 57603 "&Save\tCtrl+S"; 57604 "Save &As..." | 32852 "Open Local Model File" | 57607 "&Print...\tCtrl+P"; 57609 "Print Pre&view"; 57606 "Print Set&up..." | 57612 "Sen&d..." | 57616 "Recent File" | 57665 "E&xit\tAlt+F4"
"&Edit": 57643 "&Undo\tCtrl+Z" | 57635 "Cu&t\tCtrl+X"; 57634 "&Copy\tCtrl+C"; 57637 "&Paste\tCtrl+V" | 57636 "&Find...\tCtrl+F"; 7401 "Find &Next\tF3"; 7402 "Find &Previous\tShift+F3" | 7403 "&Go To...\tCtrl+G"
"&View": 59392 "&Toolbar"; 59393 "&Status Bar" | 32905 "&Refresh Model Tree"; 32906 "Show &Unused Tables" | 33120 "Show Case Pro&gress Chart"; 33118 "Show Solution &Progress Chart" | 32900 "&Expand Tree\tCtrl+Right Arrow"; 32901 "&Collapse Tree\tCtrl+Left Arrow" | 33304 "Restore Default &View"; 33329 "Reload Table Grid"; 33313 "Restore Table Grid" | 32772 "QUOR-S&X Graphics"; 32942 "Q&UOR-SX Configuration..."
"&Model": 32794 "&Open..." | 32885 "&New..."; 32795 "&Close" | 32812 "&Save Model As..."; 32848 "Cl&eanup Model(s)..."; 32932 "&Purge Database Records by Run ID..."; 32798 "&Delete Model..." | 32880 "&Archive Model..."; 33003 "Archive A&ll Home Directory Models..."; 32879 "&Unarchive Model..." | 33001 "Compa&re Models..." | submenu "Data Assis&tants" (45808 "&Setup..." | 45811 "&Blending"; 45822 "Capacities, Strea&ms and Utilities"; 45835 "&Crudes"; 45814 "In&feasibilities"; 45810 "&Periods"; 45813 "&Recursion"; 45819 "Solution St&atus"; 33043 "Solution &Tracking"; 33107 "Subm&odel Calculator"; 45812 "Supply && &Demand" | 45817 "&Global Demand"; 45818 "Global S&upply" | 45820 "Table S&UBMODS"); submenu "Table Grid Assistant" (33322 "Show Materials"; 33325 "Show Utilities"; 33324 "Show Qualities"; 33327 "Show Submodels"; 33326 "Show Capacities") | 57347 "Recent Models"
"&Run": 3 "&Start Model Execution\tF5"; 32888 "Stop Model &Execution\tCtrl+B"; 32933 "Multiple Model E&xecution..."; 32889 "Rec&ursion Mode Automatic\tAlt+I" | 32780 "Data &Validation..." | 32847 "&Case Comparison Report..."; 33404 "Case Comparison &Wizard..."; 32920 "Error Assis&tant"; 32890 "&Invert PDIST Distributions..."; 32841 "Matrix C&omparison"; 33006 "Solution Com&parison..." | 32886 "&Reports..."; submenu "A&O Execution Report" (33351 "Launch &RVQ Viewer..."; 33352 "Generate &Text Report..."); 33394 "AO &Sensitivity Analysis..." | 33036 "Save Model To Extended Tag &Format Spreadsheet" | submenu "Shortcut &Distillation" (submenu "Calibration" (33217 "Perform"; 33218 "View"); submenu "Visualization" (33282 "Initial"; 33280 "Final"; 33281 "Calibration")) | submenu "&Advanced Optimization" (submenu "Parametric Analysis" (33230 "Perform"; 33231 "View"); submenu "Goal Programming" (33244 "Perform"; 33245 "View"); submenu "Ranging Analysis" (33236 "Perform"; 33237 "View"); submenu "Feedstock Basket Reduction" (33239 "Perform"; 33240 "View")) | 33370 "Tarvo Assay Management" | 33111 "Solutio&n Evaluation" | 33213 "Scenario Eva&luation Tool" | 33210 "Generate Global Model Tables"; 33399 "Create Input Solution File"; 33400 "Planning Model Update"
"I&ntegration": 33092 "&Publish Plan"; 33347 "Send &Assays"; 33350 "Production Targets" | 33349 "&Configuration"
"&Tools": 32927 "Program &Options..."; 33305 "Flowsheet Program Options..." | 32771 "Edit User &Tools Menu..." | 33446 "User Tools" | 33122 "Tarvo Assay Management" | 32894 "QUOR &Periodic Charts from Database Tables" | 6 "Explore &Model Folder"; 5 "Comman&d Prompt"; 33398 "&SQL Server Management Tool"
"&Window": 57648 "&New Window"; 57653 "S&plit"; 32883 "Close &All" | 57651 "Tile &Horizontally"; 57652 "&Tile Vertically"; 57650 "&Cascade"; 57649 "Arrange &Icons"
"&Help": 57667 "&Help Topics" | 33308 "Product Support on the &Web"; 33392 "&Documentation"; 33307 "&Training"; 33353 "Support Live &Chat" | 33354 "Join the QUOR &Linked-In Group" | 57664 "&About Tarvo Quor"
)menu";

// Menu 171: the data assistants (the first popup is the toolbar's Data
// Assistants menu button).
extern const char* const kMenu171Text = R"menu(
"Data &Assistants": 45808 "&Setup..." | 45811 "&Blending"; 45822 "Capacities, Strea&ms and Utilities"; 45835 "&Crudes"; 45814 "In&feasibilities"; 45810 "&Periods"; 45813 "&Recursion"; 45819 "Solution St&atus"; 33043 "Solution &Tracking"; 33107 "Subm&odel Calculator"; 45812 "Supply && &Demand" | 45817 "&Global Demand"; 45818 "Global S&upply" | 45820 "Table S&UBMODS"
)menu";

// Menu 1804: the table grid assistant (the toolbar's Table Grid menu button).
extern const char* const kMenu1804Text = R"menu(
"Table Grid Assistant": 33322 "Show Materials"; 33325 "Show Utilities"; 33324 "Show Qualities"; 33327 "Show Submodels"; 33326 "Show Capacities"
)menu";

// Menu 201: the context menu of the text views.
extern const char* const kMenu201Text = R"menu(
"TxtView Popup": 32920 "Error Assis&tant" | 32934 "&Report Settings..." | 57603 "&Save\tCtrl+S"; 57604 "Save &As..." | 57634 "&Copy\tCtrl+C" | 57636 "&Find...\tCtrl+F"; 7401 "Find &Next\tF3"; 7402 "Find &Previous\tShift+F3" | 33316 "ShortTag to ExtendedTag" | 7403 "&Go To...\tCtrl+G"
)menu";

// Menu 258: the schedule window's menu. The screen popup's items after its
// fourth are the screens of the active schedule, made again when it opens
// (2001 stands for them).
extern const char* const kMenu258Text = R"menu(
"&File": 57601 "&Open...\tCtrl+O"; 57602 "&Close" | 57603 "&Save\tCtrl+S"; 57604 "Save &As..." | 33035 "Save Schedule to &Database" | 57607 "&Print...\tCtrl+P"; 57609 "Print Pre&view"; 57606 "Print Set&up..." | 57616 "Recent File" | 57665 "E&xit\tAlt+F4"
"&View": 59392 "&Toolbar"; 59393 "&Status Bar" | 32772 "QUOR-S&X Graphics"; 33024 "View &Qualities" | 33026 "&Edit Bounds..." | submenu "QUOR-SX &Flowsheet" (32818 "&Show Flowsheet"; 32819 "Animate &Forwards\tF8"; 32820 "Animate &Backwards\tF7"; 32823 "&Edit flowsheet") | submenu "QUOR-SX Sc&reens" (32940 "&Information File"; 32942 "&Configuration..."; 32982 "&Previous Screen\tAlt+Left Arrow"; 32983 "&Next Screen\tAlt+Right Arrow" | 2001 "Screen")
"&Window": 57648 "&New Window"; 57653 "S&plit"; 32883 "Close &All" | 57651 "Tile &Horizontally"; 57652 "&Tile Vertically"; 57650 "&Cascade"; 57649 "Arrange &Icons"
"&Help": 57667 "&Help Topics" | 57664 "&About Tarvo Quor"
)menu";

// Menu 262: the context menu of a batch bar in the schedule view.
extern const char* const kMenu262Text = R"menu(
"Batch Info Popup": 32989 "&Batch Information" | 57669 "Context Sensitive &Help\tShift-F1"
)menu";
