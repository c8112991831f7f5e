// The dialogs over the model's simulation servers (211), Tibo tables,
// property formulas (282), equation groups (842), user equations (16212)
// and the choice of a worksheet to import (846). Each binds its controls
// ("id<control id>") to its headless model, which holds the rules; they
// return true when OK was accepted.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <vector>

class QWidget;
class CSIServerDlgModel;
class CTiboTableDlgModel;
class CPropertyFormulaDlgModel;
class CUserEquationGroupDlgModel;
class CUserEquationsDlgModel;

bool RunSIServerDialog(QWidget* parent, CSIServerDlgModel& model);
bool RunTiboTableDialog(QWidget* parent, CTiboTableDlgModel& model);
bool RunPropertyFormulaDialog(QWidget* parent, CPropertyFormulaDlgModel& model);
bool RunEquationGroupDialog(QWidget* parent, CUserEquationGroupDlgModel& model);
bool RunUserEquationDialog(QWidget* parent, CUserEquationsDlgModel& model);
bool RunSelectWorksheetDialog(QWidget* parent, const std::vector<CString>& sheets, CString& sheet);
// Dialog 851: the external-model variables at a bound or infeasible.
void RunVariablesAtBoundsDialog(QWidget* parent, class CDisplayInfeasibleVariablesDlgModel& model);
// Dialog 843 (Add External Model); Browse starts in the folder.
bool RunAddExternalModelDialog(QWidget* parent, class CAddExternalModelDlgModel& model, const CString& folder);
// Dialogs 962 (Modify Parameters) and 16214 (Modify Variables) of an
// external-model block; a refused parameter value is shown titled "Error"
// and the dialog stays open.
bool RunModifyParametersDialog(QWidget* parent, class CEMModifyParametersDlgModel& model);
bool RunModifyVariablesDialog(QWidget* parent, class CEMModifyVariablesDlgModel& model);
// Dialog 846 of the external-model import: the workbook's sheets, OK only
// while one is selected.
bool RunImportExternalModelDialog(QWidget* parent, const CString& workbook, const std::vector<CString>& sheets,
                                  CString& sheet);
// The save dialog of the equation export: "NonlinearEquations" in the
// folder, the "xls" filter first when the extension is "xls". A hook set
// (tests) answers instead: the chosen path, empty for Cancel.
bool ChooseSaveWorkbook(QWidget* parent, const CString& folder, const CString& extension, CString& path);
void SetSaveWorkbookHook(std::function<CString(const CString& folder, const CString& extension)> hook);
