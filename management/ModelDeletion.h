// Deleting model folders to the desktop's trash, and the chooser of local
// models (dialog 166) that deletion and Send Assays share.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

// Moves parent/name with everything in it to the trash. FALSE after notice
// 884 naming the folder (the reason goes to the run log); the folder is then
// left as it was, never deleted for good.
BOOL DeleteModelFolder(const CString& parent, const CString& name);

// The local models of the open model whose folders exist in `parent`, in
// the model's order; empty unless the open model is a global model named
// like `folderName`.
std::vector<CString> LocalModelsBeside(const CString& parent, const CString& folderName);

// Dialog 166: the names, all selected at start; OK hands back the selected
// ones top to bottom, Cancel none.
struct LocalModelChoice
{
    CString caption;       // empty: "Delete Local Models"
    CString homeDirectory; // shown in control 1141
    std::vector<CString> names;
    std::vector<bool> selected;

    explicit LocalModelChoice(std::vector<CString> names);
    bool CanAccept() const; // OK is enabled
    std::vector<CString> Chosen() const;
};
