// The rules of dialog 16212, "User Defined Non-Linear Equation", without its
// window: the row, relation, right-hand side and formula of one equation and
// the fields of its variables, the check, OK and Cancel. The window copies
// its controls into the members before each step and shows them after it.
#pragma once

#include "platform/afx/String.h"

#include <memory>
#include <vector>

class CQuorModelFile;
class CUserDefinedEquation;
class CUserDefinedEquationVariable;

class CUserEquationsDlgModel
{
public:
    static constexpr int kFormulaLimit = 485;
    // The items of lists 1499 and 1501 (" " stands for no type).
    static const std::vector<CString>& RelationItems();
    static const std::vector<CString>& VariableTypeItems();

    CUserEquationsDlgModel(CUserDefinedEquation& equation, CQuorModelFile& model, bool editMode);
    ~CUserEquationsDlgModel();
    CUserEquationsDlgModel(const CUserEquationsDlgModel&) = delete;
    CUserEquationsDlgModel& operator=(const CUserEquationsDlgModel&) = delete;

    void OnInitDialog();
    void OnSelchangeVariables();
    void OnNewVariable() { m_bVariableFieldsEnabled = m_bNewVariable; }
    void OnNewRow() { m_bRowFieldsEnabled = m_bNewRow; }
    void OnCheck();
    // TRUE: the equation holds the edited values and the dialog closes.
    bool OnOkButton();
    // The equation as it was when the dialog opened (a check writes into it);
    // variables the checks added to the model and no equation uses go again.
    void OnCancel();

    bool IsValid() const { return m_bValid; }
    bool NameChanged() const { return m_bNameChanged; }

    // The controls: row part 1487, 1502, 1488, 1490, 1489, 1499, 1494 and
    // whether 1490, 1499, 1494 are enabled; variable part 1491 with its
    // selection, 1493, 1500, 1492, 1495 to 1498, 1501 and whether the
    // variable fields are enabled; the status 1291.
    CString m_strRow;
    bool m_bNewRow = true;
    bool m_bPeriodic = false;
    CString m_strRowDescription;
    CString m_strFormula;
    CString m_strRelation = "EQ";
    CString m_strRHS;
    bool m_bRowFieldsEnabled = true;
    std::vector<CString> m_variableList;
    int m_nVariableSelection = -1;
    bool m_bNewVariable = false;
    bool m_bVariablePeriodic = false;
    CString m_strVariableDescription;
    CString m_strMin;
    CString m_strMax;
    CString m_strObjFn;
    CString m_strInitial;
    CString m_strVariableType = " ";
    bool m_bVariableFieldsEnabled = true;
    CString m_strStatus;

private:
    CUserDefinedEquationVariable* FindVariable(const CString& name) const;
    void SaveCurrentVariable();
    void ShowVariable(const CUserDefinedEquationVariable& variable);
    void FillVariableList();

    CUserDefinedEquation& m_equation;
    CQuorModelFile& m_model;
    bool m_bEditMode;
    bool m_bNameChanged = false;
    bool m_bValid = false;
    CString m_strNameAtOpening;
    CString m_strCurrent;
    struct Backup;
    std::unique_ptr<Backup> m_backup;
};
