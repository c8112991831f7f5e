// The flowsheet windows' menus as data, in the notation of MenuData.cpp.
#include "resources/MenuResources.h"

// Menu 15197: the menu of a flowsheet window (the flowsheet and the node views).
extern const char* const kMenu15197Text = R"menu(
"&File": 57602 "&Close" | 57603 "&Save\tCtrl+S"; 57604 "Save &As..." | 45793 "Print Pa&ge Setup..."; 57607 "&Print...\tCtrl+P"; 57609 "Print Pre&view"
"&View": 45772 "&Zoom...\t+ -"; 45773 "Show Node Gr&id" | 45783 "&Goto Nodes..."; 45830 "Goto Nodes &Via Streams..." | 45798 "&Process Streams"; 45799 "&Utility Streams"; 45801 "Process &and Utility Streams"
"&Nodes": 45778 "&Hide Individual Nodes..."; 45779 "&Show All Nodes" | 45784 "Group &Nodes..." | 45788 "&Operating Conditions..."; 45789 "T&ables..."; 45805 "Table &Wizards..."
"&Streams": 45780 "Hide &All Streams"; 45781 "&Show All Streams"; 45782 "Hide &Individual Streams..." | 45785 "Group &Streams..."; 45786 "Group &All Streams"
"&Options": 45831 "&Flowsheet Options..."; 45834 "Flowsheet &Default Options Setup..." | 45802 "&Use *.FLX File"; 45803 "Save *.FLX &File"
)menu";

// Menu 15176: the popup of a node under the mouse.
extern const char* const kMenu15176Text = R"menu(
"Node": 45805 "&Data Assistants..."; 45831 "&Flowsheet Options..."; 45789 "&Tables..."
)menu";
