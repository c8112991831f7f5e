// The matrix-file tools of the model trees (the context menu of an MPS file
// item): the recursion validation report, the NLP export and the MPS
// simplification, each on the item's file in the tree's model folder. The
// report name and the open flag are asked first and kept in the model's
// settings; while a tool runs the program is busy; afterwards the tree is
// filled again (new files appear), the report opens when asked and the
// frame's state is refreshed.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <functional>

class CQuorModelFile;

// The case a matrix file validates against, from its label: "MpsProb"
// (exact case) and 12 characters or more: the digits at positions 7-9
// (MpsProb003.mps: 3); else, with 11 or more: those at 6-8; 0 for none.
int MatrixFileCaseNumber(const CString& label);

// What the tools ask and do around their work; set by the window, by tests
// directly. An empty dialog answers Cancel.
struct MatrixToolHooks
{
    // Dialog 285: the report (or output) name and the open flag, filled with
    // the settings' values; false: cancelled.
    std::function<bool(const CString& title, CString& name, BOOL& open)> nameDialog;
    // The tree is filled again.
    std::function<void()> refill;
    // The report is opened by its type (default: the desktop's opener).
    std::function<void(const CString& path)> open;
};

// Each runs the tool on the matrix file of the label (relative to the
// model's folder) and answers TRUE when its report was written; FALSE when
// cancelled or failed (the failure is said).
BOOL RunRecursionValidationTool(CQuorModelFile& model, const CString& label, const MatrixToolHooks& hooks);
BOOL RunNlpExportTool(CQuorModelFile& model, const CString& label, const MatrixToolHooks& hooks);
BOOL RunSimplifyMpsTool(CQuorModelFile& model, const CString& label, const MatrixToolHooks& hooks);
