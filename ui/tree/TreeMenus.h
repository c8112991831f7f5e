// Which context menu a tree item gets and how the menu is prepared before it
// shows: pure functions of the item's kind (its image), its label and its
// neighbours' labels, and of the model's and the application's state, so
// the rules are tested without a window.
#pragma once

#include "formats/ModelType.h"
#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <map>

// What the menu choice reads of the clicked item; image -1: no item hit.
struct TreeItemFacts
{
    int image = -1;
    CString label;
    CString parentLabel;
    int parentImage = -1;
    CString grandparentLabel;
    // The first four characters of the label name a submodel of the model.
    bool labelNamesSubmodel = false;
    // The application's current model writes its results to Access.
    bool accessOutput = false;
};

struct TreeMenuChoice
{
    UINT menu = 0; // 0: no menu
    // The item is suppressed, disabled or missing.
    bool flag = false;
    // Matrix files: 69 a ".QVT" file, 68 a "NEXF" file, else -1.
    int variant = -1;
};

TreeMenuChoice ChooseItemMenu(const TreeItemFacts& item);

// What the preparation reads besides the choice.
struct TreeMenuState
{
    bool idle = true;
    bool modelGlobal = false;
    // The tree's model is the application's current model.
    bool isCurrentModel = true;
    int modelType = MODELTYPE_STANDARD;
    bool periodicScheduling = false;
    // The tree model's output spreadsheet kind ("Xls", "Xlsx", ...).
    CString spreadsheetKind = "Xls";
    bool modelOpen = true;
    // The bridge's availability answer for the planning model update.
    bool planningUpdateAvailable = false;
    // The table entry behind an assay or microcut item.
    int tableKind = 0;
    bool tableHasEnabledSource = false;
    bool inputOutputMapOn = false;
    // The parent item's label (the analytics menu).
    CString parentLabel;
};

struct TreeMenuItemState
{
    bool enabled = true;
    bool checked = false;
    // Empty: the resource's text.
    CString text;
};

struct PreparedTreeMenu
{
    UINT menu = 0;
    UINT defaultItem = 0;
    // Items whose state differs from enabled, unchecked, own text.
    std::map<UINT, TreeMenuItemState> items;

    TreeMenuItemState State(UINT id) const;
};

PreparedTreeMenu PrepareItemMenu(const TreeMenuChoice& choice, const TreeMenuState& state);
