// The dialogs of the tree's workbook commands: 205 (change a directory,
// rename a workbook: pick a name, type the new one), 200 / 210 (pick the
// workbooks whose sources are removed, suppressed or unsuppressed), 189
// (pick sheets of a workbook) and 201 with 202 (the sheets of a workbook
// added to the model, and the table one of them feeds). They collect the
// choice; the headless commands and models check and apply it.
#pragma once

#include "platform/afx/String.h"
#include "platform/afx/Types.h"

#include <vector>

class CAddWorkbookModel;
class QWidget;

bool RunChangeNameDialog(QWidget* parent, bool renameWorkbook, const std::vector<CString>& names, CString& oldName,
                         CString& newName);
bool RunChooseWorkbooksDialog(QWidget* parent, UINT dialog, const std::vector<CString>& workbooks,
                              std::vector<CString>& chosen);
// Dialog 189: the sheets of a workbook chosen for the table, in list order.
bool RunSelectSheetsDialog(QWidget* parent, const CString& preselect, const std::vector<CString>& sheets,
                           std::vector<CString>& chosen);
// Dialog 201: on OK the chosen sheets have been added to the model.
bool RunAddWorkbookDialog(QWidget* parent, CAddWorkbookModel& model);
