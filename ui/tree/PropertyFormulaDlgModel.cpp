/*
 * Edits the caller's formula in place. Opening copies it to m_backup and loads the fields, each
 * check writes the typed name and expression into it and parses it, and Cancel copies the backup
 * back. m_entries keeps the ranges by input name across checks, while m_strCurrent names the entry
 * whose range the two edits show. Typed range text reaches an entry only through
 * OnSelchangeInputProperties, so OnCheck calls that first. The value 1e30 stands for a range value
 * that is not given.
 */
#include "ui/tree/PropertyFormulaDlgModel.h"

#include "model/nonlinear/SectionValues.h"
#include "ui/tree/NonlinearDialogStrings.h"
#include "util/MessageBoxes.h"

#include <algorithm>

namespace
{
constexpr const char* kNoErrors = "(No Errors Detected)";
constexpr const char* kNoProperty = "At least one property must be specified within a formula.";

bool HasInput(const CPropertyCalculation& formula, const CString& name)
{
    for (int i = 0; i < formula.m_usedProperties.GetSize(); ++i)
        if (formula.m_usedProperties[i].Compare(name) == 0)
            return true;
    return false;
}

double CalculateOne(CPropertyCalculation& formula, double value, bool& ok)
{
    CArray<double, double> inputs;
    inputs.Add(value);
    double result = 1e30;
    ok = formula.Calculate(inputs, result) == 0;
    return result;
}
} // namespace

CString FormatRangeEdit(double value)
{
    return value == 1e30 ? CString() : FormatDisplayDouble(value);
}

double ParseRangeEdit(const CString& text)
{
    CString trimmed = text;
    trimmed.TrimRight();
    return trimmed.IsEmpty() ? 1e30 : ParseSectionDouble(trimmed);
}

CPropertyFormulaDlgModel::CPropertyFormulaDlgModel(CPropertyCalculation& formula, bool extendedTags)
    : m_formula(formula), m_bExtendedTags(extendedTags)
{
    InstallNonlinearDialogStrings();
}

// The pointer leads into m_entries and is good only until the vector grows; null when the name has
// no entry.
CPropertyFormulaDlgModel::RangeEntry* CPropertyFormulaDlgModel::FindEntry(const CString& name)
{
    for (RangeEntry& entry : m_entries)
        if (entry.name.Compare(name) == 0)
            return &entry;
    return nullptr;
}

CString CPropertyFormulaDlgModel::SelectedInput() const
{
    return m_nInputSelection >= 0 && m_nInputSelection < static_cast<int>(m_inputList.size())
               ? m_inputList[m_nInputSelection]
               : CString();
}

// Finds the row by name, since OnCheck rebuilds the list and an old row number may no longer fit.
// The selection ends as -1 when the name has left the expression.
void CPropertyFormulaDlgModel::SelectInput(const CString& name)
{
    m_nInputSelection = -1;
    for (size_t i = 0; i < m_inputList.size(); ++i)
        if (m_inputList[i].Compare(name) == 0)
            m_nInputSelection = static_cast<int>(i);
}

void CPropertyFormulaDlgModel::OnInitDialog()
{
    // The backup has to come first: OnCheck below already writes into the formula.
    m_backup.CopyFrom(m_formula);
    m_strProperty = m_formula.m_strPropertyName;
    m_strExpression = m_formula.GetExpression();
    m_strDescription = m_formula.m_strDescription;
    m_strComment = m_formula.m_strComment;
    int nErrorPos = -1;
    if (m_formula.ParseFormula(nErrorPos))
        for (int i = 0; i < m_formula.m_usedProperties.GetSize(); ++i)
        {
            // Ranges belong to inputs by position, and an input past the end of a stored array
            // keeps 1e30. With two inputs and one stored start of 5, the first gets 5 and the
            // second 1e30.
            RangeEntry entry{m_formula.m_usedProperties[i]};
            if (i < m_formula.m_startingValues.GetSize())
                entry.start = m_formula.m_startingValues[i];
            if (i < m_formula.m_endingValues.GetSize())
                entry.end = m_formula.m_endingValues[i];
            m_entries.push_back(entry);
        }
    if (!m_strExpression.IsEmpty())
        OnCheck();
    // Sets the range edits and their enabled state for an empty expression, where OnCheck has not
    // run, and loads row 0 when OnCheck stopped at a failed trial calculation.
    OnSelchangeInputProperties();
}

void CPropertyFormulaDlgModel::OnSelchangeInputProperties()
{
    const CString selected = SelectedInput();
    m_bRangeEnabled = !selected.IsEmpty();
    // The edits still belong to the property shown before, so they are stored under its name
    // before they are overwritten. Going from A to B with 10 and 20 typed puts both into A's
    // entry, then shows B's range.
    if (!m_strCurrent.IsEmpty())
        if (RangeEntry* entry = FindEntry(m_strCurrent))
        {
            entry->start = ParseRangeEdit(m_strStart);
            entry->end = ParseRangeEdit(m_strEnd);
        }
    m_strStart.Empty();
    m_strEnd.Empty();
    if (selected.IsEmpty())
    {
        // Forgetting the name keeps the next call from storing the emptied edits as 1e30 in that
        // entry.
        m_strCurrent.Empty();
        return;
    }
    if (const RangeEntry* entry = FindEntry(selected))
    {
        m_strStart = FormatRangeEdit(entry->start);
        m_strEnd = FormatRangeEdit(entry->end);
    }
    m_strCurrent = selected;
}

// Start 0 with end 10 passes; 5 with 5 must differ; 10 with 5 is in the wrong order; a value
// missing on either side, or on both, asks for the pair.
CString CPropertyFormulaDlgModel::RangeProblem(const RangeEntry& entry) const
{
    const CString start = FormatDisplayDouble(entry.start);
    const CString end = FormatDisplayDouble(entry.end);
    CString text;
    if (entry.start != 1e30 && entry.end != 1e30)
    {
        if (entry.start == entry.end)
            text.Format("The Starting Range value %s must be different from the Ending Range value %s for %s.",
                        start.GetString(), end.GetString(), entry.name.GetString());
        else if (entry.start > entry.end)
            text.Format("The Starting Range %s is greater than the Ending Range %s for %s.", start.GetString(),
                        end.GetString(), entry.name.GetString());
    }
    else
        text.Format("A Starting Range must be specified together with an Ending Range for %s.", entry.name.GetString());
    return text;
}

void CPropertyFormulaDlgModel::OnCheck()
{
    OnSelchangeInputProperties();
    m_formula.m_strPropertyName = m_strProperty;
    m_formula.SetExpression(m_strExpression);
    int nErrorPos = -1;
    m_bValid = m_formula.ParseFormula(nErrorPos);

    // The ranges of the expression's own input properties are tested: a
    // name that has left the expression no longer blocks OK.
    if (!m_strCurrent.IsEmpty())
        for (const RangeEntry& entry : m_entries)
        {
            if (!HasInput(m_formula, entry.name))
                continue;
            // The first range problem ends the check and takes the place of any parse error; the
            // input list stays as it was.
            const CString problem = RangeProblem(entry);
            if (!problem.IsEmpty())
            {
                m_strStatus = problem;
                m_bValid = false;
                return;
            }
        }

    if (m_bValid)
    {
        m_inputList.clear();
        m_nInputSelection = -1;
        if (m_formula.m_usedProperties.GetSize() > 0)
        {
            m_strStatus = kNoErrors;
            for (int i = 0; i < m_formula.m_usedProperties.GetSize(); ++i)
                m_inputList.push_back(m_formula.m_usedProperties[i]);
        }
        else
        {
            m_bValid = false;
            m_strStatus = kNoProperty;
        }
    }
    else
        m_strStatus = FormulaErrorText(nErrorPos);

    // CalculateOne supplies a single value, so only a formula with one input is tried out. The
    // start is tried before the end, and a value of 1e30 is not tried.
    if (m_bValid && m_inputList.size() == 1)
        if (const RangeEntry* entry = FindEntry(m_inputList[0]))
        {
            bool ok = true;
            const char* problem = nullptr;
            double value = 1e30;
            if (entry->start != 1e30 && (CalculateOne(m_formula, entry->start, ok), !ok))
            {
                problem = "The Starting Range %s is invalid for %s.  Please use a different value.";
                value = entry->start;
            }
            else if (entry->end != 1e30 && (CalculateOne(m_formula, entry->end, ok), !ok))
            {
                problem = "The Ending Range %s is invalid for %s.  Please use a different value.";
                value = entry->end;
            }
            if (problem)
            {
                m_strStatus.Format(problem, FormatDisplayDouble(value).GetString(), entry->name.GetString());
                m_bValid = false;
                m_nInputSelection = 0;
                return;
            }
        }

    if (m_bValid)
    {
        if (m_strCurrent.IsEmpty())
            m_nInputSelection = 0;
        else
            SelectInput(m_strCurrent);
        // New inputs get their entry, with no range yet, only after the range tests above. The
        // entry must exist before the call below, which loads the selected range into the edits.
        for (const CString& item : m_inputList)
            if (!FindEntry(item))
                m_entries.push_back(RangeEntry{item});
        OnSelchangeInputProperties();
    }
}

bool CPropertyFormulaDlgModel::OnOK()
{
    if (m_strProperty.IsEmpty())
    {
        ShowWarning("The property name is empty.\n\nPlease specify a name up to 3 characters.");
        return false;
    }
    const size_t listed = m_entries.size();
    OnCheck();
    // Entries added by the first check came too late for its range tests, so a grown list calls
    // for a second pass.
    if (m_entries.size() != listed)
        OnCheck();
    if (!m_bValid)
    {
        ShowWarning("The property calculation formula contains errors.");
        return false;
    }
    m_formula.m_strPropertyName = m_strProperty;
    m_formula.m_strDescription = m_strDescription;
    m_formula.m_strComment = m_strComment;
    m_formula.m_startingValues.RemoveAll();
    m_formula.m_endingValues.RemoveAll();
    // The arrays follow the order of m_usedProperties, which is how OnInitDialog reads them back.
    // A passed check has given every input an entry, so no position is skipped.
    for (int i = 0; i < m_formula.m_usedProperties.GetSize(); ++i)
        if (const RangeEntry* entry = FindEntry(m_formula.m_usedProperties[i]))
        {
            m_formula.m_startingValues.Add(entry->start);
            m_formula.m_endingValues.Add(entry->end);
        }
    m_formula.Calculate(m_formula.m_startingValues, m_formula.m_dStartResult);
    m_formula.Calculate(m_formula.m_endingValues, m_formula.m_dEndResult);
    return true;
}

void CPropertyFormulaDlgModel::OnCancel()
{
    m_formula.CopyFrom(m_backup);
}
