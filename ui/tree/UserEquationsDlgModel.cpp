/*
 * Holds the editing state of one user equation and writes it straight into the equation object
 * that the constructor receives by reference. OnInitDialog must run first: it takes the backup
 * that OnCancel restores and fills the edit members. From then on the members are the working
 * copy. A check or a change of selection first stores the fields of the variable named by
 * m_strCurrent, then loads another one. OnOkButton tests the name before it runs the check, and a
 * failed check has already changed the equation, so only OnCancel brings the old values back.
 */
#include "ui/tree/UserEquationsDlgModel.h"

#include "model/QuorModelFile.h"
#include "model/nonlinear/SectionValues.h"
#include "ui/tree/NonlinearDialogStrings.h"
#include "ui/tree/PropertyFormulaDlgModel.h"
#include "ui/tree/UserEquationGroupDlgModel.h"
#include "util/MessageBoxes.h"

#include <algorithm>

namespace
{
// The same sum serves the test at opening and the one in OnCheck, so both apply one limit. A row
// name of 2 characters and a formula of 10 give 2 + 10 + 8 = 20.
int FormulaLength(const CString& row, const CString& formula)
{
    return row.GetLength() + formula.GetLength() + 8;
}

CString TooLongText(const CString& row)
{
    // AfxFormatString1 loads string resource 1863 and puts the row name in place of its %1.
    CString text;
    AfxFormatString1(text, 1863, row);
    return text;
}
} // namespace

// What a check may change, so that Cancel can put it back.
struct CUserEquationsDlgModel::Backup
{
    CString name;
    CString description;
    CString formula;
    CString type;
    double rhs = 0.0;
    bool periodic = false;
    bool isNew = true;
    // Pointers in their old order, not copies of the variables: OnCancel rebuilds the equation's
    // list from them.
    std::vector<CUserDefinedEquationVariable*> variables;
    CStringArray variableNames;
    // The model's variable list at opening. OnCancel takes whatever is in the model but not in
    // here as added by a check.
    std::vector<const CUserDefinedEquationVariable*> modelVariables;
};

const std::vector<CString>& CUserEquationsDlgModel::RelationItems()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<CString> items = {"EQ", "LE", "GE", "Free"};
    return items;
}

const std::vector<CString>& CUserEquationsDlgModel::VariableTypeItems()
{
    static const std::vector<CString> items = {" ", "BV", "INT", "LBD"};
    return items;
}

CUserEquationsDlgModel::CUserEquationsDlgModel(CUserDefinedEquation& equation, CQuorModelFile& model, bool editMode)
    : m_equation(equation), m_model(model), m_bEditMode(editMode), m_backup(std::make_unique<Backup>())
{
    InstallNonlinearDialogStrings();
}

// Defaulted here and not in the header because unique_ptr needs the complete Backup type to delete
// it.
CUserEquationsDlgModel::~CUserEquationsDlgModel() = default;

CUserDefinedEquationVariable* CUserEquationsDlgModel::FindVariable(const CString& name) const
{
    // Exact-case linear search; the first match wins and nullptr means that the equation does not
    // use the name.
    for (int i = 0; i < m_equation.m_variables.GetSize(); ++i)
        if (m_equation.m_variables[i]->m_strName.Compare(name) == 0)
            return m_equation.m_variables[i];
    return nullptr;
}

void CUserEquationsDlgModel::ShowVariable(const CUserDefinedEquationVariable& variable)
{
    // From here on m_strCurrent names the variable whose values the edits hold;
    // SaveCurrentVariable writes them back to that name.
    m_strCurrent = variable.m_strName;
    m_strVariableDescription = variable.m_strDescription;
    m_strMin = FormatRangeEdit(variable.m_dMin);
    m_strMax = FormatRangeEdit(variable.m_dMax);
    m_strObjFn = FormatRangeEdit(variable.m_dObjFn);
    m_strInitial = FormatRangeEdit(variable.m_dInitial);
    // Only the first letter of the stored type decides: "INT" and "I" both show as "INT". An empty
    // type or another letter shows as " ", the item for no type.
    m_strVariableType = " ";
    if (!variable.m_strVariableType.IsEmpty())
        switch (variable.m_strVariableType[0])
        {
        case 'B': m_strVariableType = "BV"; break;
        case 'I': m_strVariableType = "INT"; break;
        case 'L': m_strVariableType = "LBD"; break;
        default: break;
        }
    // The flag has to be set before OnNewVariable, which derives the enabled state of the variable
    // fields from it.
    m_bNewVariable = variable.m_bIsNew;
    OnNewVariable();
    m_bVariablePeriodic = variable.m_bIsPeriodic;
}

void CUserEquationsDlgModel::FillVariableList()
{
    m_variableList.clear();
    for (int i = 0; i < m_equation.m_variables.GetSize(); ++i)
        m_variableList.push_back(m_equation.m_variables[i]->m_strName);
    // Selects the first variable, so callers show m_variables[0] right after this to keep list and
    // fields in step; -1 means an empty list.
    m_nVariableSelection = m_variableList.empty() ? -1 : 0;
}

void CUserEquationsDlgModel::OnInitDialog()
{
    // The backup is taken before a check can write into the equation. Without this step OnCancel
    // would overwrite the equation with the empty defaults of Backup.
    Backup& b = *m_backup;
    b.name = m_equation.GetName();
    b.description = m_equation.GetDescription();
    b.formula = m_equation.GetExpression();
    b.type = m_equation.m_strEquationType;
    b.rhs = m_equation.m_dRHS;
    b.periodic = m_equation.m_bIsPeriodic;
    b.isNew = m_equation.m_bIsNew;
    b.variables.assign(m_equation.m_variables.GetData(),
                       m_equation.m_variables.GetData() + m_equation.m_variables.GetSize());
    b.variableNames.Copy(m_equation.m_variableNames);
    for (int i = 0; i < m_model.m_userEquationVariables.GetSize(); ++i)
        b.modelVariables.push_back(m_model.m_userEquationVariables[i]);

    m_bVariablePeriodic = false;
    m_strRelation = "EQ";
    m_strVariableType = " ";
    if (m_bEditMode)
    {
        m_strRow = m_equation.GetName();
        m_strRowDescription = m_equation.GetDescription();
        m_strFormula = m_equation.GetExpression();
        m_strRHS = FormatDisplayDouble(m_equation.m_dRHS);
        m_bPeriodic = m_equation.m_bIsPeriodic;
        m_bNewRow = m_equation.m_bIsNew;
        OnNewRow();
        const CString type = m_equation.m_strEquationType;
        const char first = type.IsEmpty() ? '\0' : type[0];
        // The stored type is matched by its first letter, so "E" and "EQ" both select "EQ". An
        // empty type gives '\0' and falls through to "Free", like a letter not listed.
        m_strRelation = first == 'E' ? "EQ" : first == 'L' ? "LE" : first == 'G' ? "GE" : "Free";
        if (m_equation.m_variables.GetSize() > 0)
        {
            FillVariableList();
            ShowVariable(*m_equation.m_variables[0]);
        }
    }
    else
    {
        m_bNewRow = m_equation.m_bIsNew;
        OnNewRow();
    }
    m_strNameAtOpening = m_equation.GetName();
    // Equivalent to the test in OnCheck: there a length above the maximum minus 1 fails, here a
    // length from the maximum on gives the status. The dialog still opens.
    if (FormulaLength(m_strNameAtOpening, m_equation.GetExpression()) >= CUserDefinedEquation::kMaxExpressionLength)
        m_strStatus = TooLongText(m_strRow);
}

void CUserEquationsDlgModel::SaveCurrentVariable()
{
    // Nothing is stored before a variable has been shown, or when m_strCurrent names one that the
    // equation no longer has.
    if (m_strCurrent.IsEmpty())
        return;
    CUserDefinedEquationVariable* variable = FindVariable(m_strCurrent);
    if (!variable)
        return;
    variable->m_strDescription = m_strVariableDescription;
    variable->m_dMin = ParseRangeEdit(m_strMin);
    variable->m_dMax = ParseRangeEdit(m_strMax);
    variable->m_dObjFn = ParseRangeEdit(m_strObjFn);
    variable->m_dInitial = ParseRangeEdit(m_strInitial);
    // Reverses ShowVariable: the list item " " is stored as an empty type.
    variable->m_strVariableType = m_strVariableType == " " ? CString() : m_strVariableType;
    variable->m_bIsNew = m_bNewVariable;
    // Variables take the periodic flag of the row; OnSelchangeVariables and OnCheck set it from
    // the same member.
    variable->m_bIsPeriodic = m_bPeriodic;
}

void CUserEquationsDlgModel::OnSelchangeVariables()
{
    // Must come before m_strCurrent changes: the edits still hold the values of the variable
    // selected before, and would otherwise be stored under the new name.
    SaveCurrentVariable();
    m_strCurrent = m_nVariableSelection >= 0 && m_nVariableSelection < static_cast<int>(m_variableList.size())
                       ? m_variableList[m_nVariableSelection]
                       : CString();
    if (CUserDefinedEquationVariable* variable = FindVariable(m_strCurrent))
    {
        ShowVariable(*variable);
        variable->m_bIsPeriodic = m_bPeriodic;
        m_bVariablePeriodic = m_bPeriodic;
    }
}

void CUserEquationsDlgModel::OnCheck()
{
    // Stores the edits while m_strCurrent still finds its variable, since UpdateVariables below
    // works the variable list out again from the formula.
    SaveCurrentVariable();
    // An empty right-hand side counts as 0.
    m_equation.m_dRHS = m_strRHS.IsEmpty() ? 0.0 : ParseSectionDouble(m_strRHS);
    m_equation.SetName(m_strRow);
    m_equation.SetExpression(m_strFormula);
    m_equation.SetDescription(m_strRowDescription);
    m_equation.m_bIsPeriodic = m_bPeriodic;
    m_equation.m_bIsNew = m_bNewRow;
    m_equation.m_strEquationType = m_strRelation;
    OnNewRow();

    int nErrorPos = -1;
    // Works on the model's shared variable list, which is why OnCancel compares that list with the
    // backup.
    m_bValid = m_equation.UpdateVariables(m_model.m_userEquationVariables, nErrorPos);
    if (m_bValid)
        m_equation.RebuildVariableNames();
    // A formula that parses but names no variable is invalid too. Clearing m_strCurrent keeps a
    // later save from looking for a variable that is gone.
    if (m_bValid && m_equation.m_variables.GetSize() == 0)
    {
        m_bValid = false;
        m_strStatus = "At least one property must be specified within a formula.";
        m_variableList.clear();
        m_nVariableSelection = -1;
        m_strCurrent.Empty();
    }
    else if (m_bValid)
    {
        FillVariableList();
        ShowVariable(*m_equation.m_variables[0]);
        m_equation.m_variables[0]->m_bIsPeriodic = m_bPeriodic;
        m_bVariablePeriodic = m_bPeriodic;
    }
    else
        m_strStatus = FormulaErrorText(nErrorPos);

    // The tests from here on overwrite an earlier status, so the last failure is the one shown:
    // with row and formula both empty, the message is about the equation.
    if (m_strRow.IsEmpty())
    {
        m_bValid = false;
        m_strStatus = "Empty or improperly formatted \"New Row\" name " + m_strRow + " detected.";
    }
    if (m_strFormula.IsEmpty())
    {
        m_bValid = false;
        m_strStatus = "Empty or improperly formatted \"Equation\" name " + m_strFormula + " detected.";
    }
    // Runs only when nothing else failed, so a too long text never hides a formula error.
    if (m_bValid && FormulaLength(m_strRow, m_strFormula) > CUserDefinedEquation::kMaxExpressionLength - 1)
    {
        m_bValid = false;
        m_strStatus = TooLongText(m_strRow);
    }
    if (m_bValid)
        m_strStatus = "(No Errors Detected)";
}

bool CUserEquationsDlgModel::OnOkButton()
{
    // A rename onto another node's name is refused like a new node's name.
    if (m_bEditMode)
        m_bNameChanged = m_strRow.Compare(m_strNameAtOpening) != 0;
    // An unchanged name in edit mode skips the search. A refusal returns before OnCheck, so this
    // call has not written to the equation.
    if ((!m_bEditMode || m_bNameChanged) &&
        IsEquationNameTaken(m_model, m_strRow, static_cast<const IUserEquationGroup*>(&m_equation)))
        return RefuseUsedEquationName(m_strRow);
    OnCheck();
    return m_bValid;
}

void CUserEquationsDlgModel::OnCancel()
{
    const Backup& b = *m_backup;
    m_equation.SetName(b.name);
    m_equation.SetDescription(b.description);
    m_equation.SetExpression(b.formula);
    m_equation.m_strEquationType = b.type;
    m_equation.m_dRHS = b.rhs;
    m_equation.m_bIsPeriodic = b.periodic;
    m_equation.m_bIsNew = b.isNew;
    // The list is restored before the cleanup below, so that the equation no longer refers to
    // variables that only a check brought in.
    m_equation.m_variables.RemoveAll();
    for (CUserDefinedEquationVariable* variable : b.variables)
        m_equation.m_variables.Add(variable);
    m_equation.m_variableNames.Copy(b.variableNames);
    CTypedPtrArray<CPtrArray, CUserDefinedEquationVariable*> added;
    // Compared by pointer, not by name: only objects that entered the model's list after
    // OnInitDialog are offered for deletion.
    for (int i = 0; i < m_model.m_userEquationVariables.GetSize(); ++i)
        if (std::find(b.modelVariables.begin(), b.modelVariables.end(), m_model.m_userEquationVariables[i]) ==
            b.modelVariables.end())
            added.Add(m_model.m_userEquationVariables[i]);
    // A new equation is not in the model's list yet: its own variables count
    // as unused, which they are once the caller deletes it.
    m_model.DeleteUnusedVariables(added);
}
