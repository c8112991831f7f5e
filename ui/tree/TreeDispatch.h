// Mouse and key dispatch of the model trees and the context-help topic of an
// item: pure functions of the item's kind (its image), its labels and its
// code, tested without a window.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

// What a double click or a key does.
struct TreeAction
{
    UINT command = 0;
    // Open the file by its type at once (a report under "Data Validation").
    bool openByType = false;
    // The key is consumed (the tree does nothing more with it).
    bool handled = false;
};

TreeAction DoubleClickAction(int kind, const CString& parentLabel);

enum class TreeKey
{
    Enter,
    Insert,
    Delete,
};

// editing: a label edit is open (Enter then ends it: no command, handled).
TreeAction KeyAction(TreeKey key, int kind, const CString& label, int parentKind, bool shift, bool editing);

// What the help topic reads of the current item.
struct TreeHelpFacts
{
    int kind = -1;
    int code = 0; // the item's code: a table kind on a folder, -5, -18
    CString label;
    CString parentLabel;
    CString grandparentLabel;
    bool hasGrandparent = false;
    // The table entry behind a table item or source: its kind and name.
    int tableKind = 0;
    CString tableName;
    bool useCplex = false;
};

// The help topic; empty: no help for the item.
CString TreeHelpTopic(const TreeHelpFacts& item);
