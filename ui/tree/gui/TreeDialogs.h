// The dialogs of the tree's workbook commands: 205 (change a directory,
// rename a workbook: pick a name, type the new one) and 200 / 210 (pick the
// workbooks whose sources are removed, suppressed or unsuppressed). They
// only collect the choice; the headless commands check and apply it.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class QWidget;

bool RunChangeNameDialog(QWidget* parent, bool renameWorkbook, const std::vector<CString>& names, CString& oldName,
                         CString& newName);
bool RunChooseWorkbooksDialog(QWidget* parent, UINT dialog, const std::vector<CString>& workbooks,
                              std::vector<CString>& chosen);
