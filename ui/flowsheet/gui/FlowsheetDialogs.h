// The flowsheet's modal dialogs on Qt, bound to the headless rules of
// FlowsheetDialogModels.h: every control is named "id<control id>" so that
// tests can act on them. Each function runs one dialog and reports what the
// caller needs; none changes the document before OK.
#pragma once

#include "ui/flowsheet/FlowsheetDialogModels.h"

#include <functional>
#include <vector>

struct MenuItemResource;
class QMenu;
class QMenuBar;
class QObject;
class QPrinter;

class QWidget;
class CQuorflowDoc;
class ICommandTarget;

// Runs a command of a view's table as its menu would: nothing when the
// table lacks it or its rule disables it.
void RunViewCommand(const ICommandTarget& target, UINT id);
// The menu bar of a flowsheet window (menu 15197) on a view's commands.
QMenuBar* CreateFlowsheetMenuBar(QWidget* parent, QObject* owner, const ICommandTarget& target,
                                 std::function<void(UINT)> run);

// Print Preview of the pages print draws, on the printer File > Print would
// use (a PDF page when there is none).
void RunFlowsheetPrintPreview(const std::function<void(QPrinter&)>& print, QWidget* parent);

// Fills a menu from menu resource items: each item runs its command through
// run, and the target's rules set the items' states when the menu shows.
void FillViewMenu(QMenu* menu, const std::vector<MenuItemResource>& items, QObject* owner, const ICommandTarget& target,
                  std::function<void(UINT)> run);

// The go-to lists: the index of the chosen object in the list, -1 on Cancel.
int RunGotoNodeDialog(const FlowsheetObjectList& nodes, QWidget* parent);
int RunGotoNodeViaStreamsDialog(const FlowsheetObjectList& paths, QWidget* parent);
int RunGotoAdjacentNodeDialog(const FlowsheetObjectList& nodes, const std::vector<int>& adjacent, int currentNode,
                              QWidget* parent);
// The member whose tables to open: its tag, empty on Cancel.
CString RunSelectViewNodeDialog(const std::vector<CString>& lines, QWidget* parent);

// The grouping dialog (nodes or streams): its action; groupIndex names the
// group to modify.
int RunGroupingDialog(const FlowsheetObjectList& displayed, const FlowsheetObjectList& all, bool nodes, int& groupIndex,
                      QWidget* parent);
// The group editor for a new group (index -1) or a displayed group: TRUE
// when the members were changed.
bool RunModifyGroupDialog(const FlowsheetObjectList& displayed, const FlowsheetObjectList& all, int groupIndex,
                          bool nodes, QWidget* parent);
// Visible and hidden objects: TRUE when the hidden flags were written.
bool RunVisibilityDialog(const FlowsheetObjectList& objects, bool nodes, QWidget* parent);

// The stream's information at displayed node nodeIndex; TRUE with the
// chosen colour index on OK.
bool RunStreamInfoDialog(CQuorflowDoc& document, int nodeIndex, int pathIndex, int rateSide, int& newColor,
                         QWidget* parent);
void RunOperatingConditionsDialog(const CQuorflowDoc& document, int nodeIndex, QWidget* parent);

// The zoom text in and, on OK, the new one.
bool RunZoomDialog(CString& zoom, QWidget* parent);
bool RunLineThicknessDialog(CFlowsheetOptions& options, QWidget* parent);
// Page counts and colour printing of the document's print.
bool RunPageSetupDialog(CQuorflowDoc& document, QWidget* parent);
// Node pictures: TRUE when every node's picture name was written.
bool RunSelectCustomBitmapsDialog(const std::vector<CNodeObject*>& nodes, QWidget* parent);

// The setup sheets: the document's (rebuild says whether the layout must be
// made anew) and the program-wide defaults.
bool RunFlowsheetOptionsSheet(CQuorflowDoc& document, bool fromNodeView, BOOL& rebuild, QWidget* parent);
bool RunFlowsheetSetupSheet(QWidget* parent);
