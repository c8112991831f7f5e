// The window of the case comparison options dialog ("Case Comparison Report
// Options"): the output file, the formats and the reports to open, the case
// list with its range text, the figure type and the section tree, over the
// request's choices (reports/CaseComparison.h).
#pragma once

#include "reports/CaseComparison.h"

class QWidget;

// Shows the dialog modally: true after an OK the request confirmed.
bool RunCaseComparisonDialog(CCaseComparisonRequest& request, QWidget* parent = nullptr);
// Installs the dialog as the program's case comparison dialog.
void RegisterCaseComparisonDialog();
