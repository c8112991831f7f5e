// The global model a model folder belongs to as one of its local models. A
// local model holds only its own plant's tables: run on its own it fails or
// solves another problem than the one its global model poses, so the console
// tells the planner which global model to run instead. The global model is
// looked for where it finds its local models: the folders beside the model
// folder, a global model (type 2 or 3) whose MODELS table lists the model's
// name as a local model.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

struct CGlobalModelOfLocal
{
    CString name;   // the global model's name (its folder's name)
    CString folder; // its model folder
};

// TRUE with the first global model (in name order) that lists the model of
// the folder as a local model; FALSE when none does.
BOOL FindGlobalModelOfLocal(const CString& modelFolder, CGlobalModelOfLocal& global);
