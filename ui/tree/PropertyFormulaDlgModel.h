// The rules of dialog 282, "Property Calculation Formula", without its
// window: the property, expression, description, comment and the range of
// each input property of one formula, the check, OK and Cancel. The window
// copies its controls into the members before each step and shows them
// after it.
#pragma once

#include "model/nonlinear/PropertyCalculation.h"
#include "platform/afx/String.h"

#include <vector>

class CPropertyFormulaDlgModel
{
public:
    // The formula is the caller's; extended tags allow 20 characters for
    // the property name instead of 3.
    CPropertyFormulaDlgModel(CPropertyCalculation& formula, bool extendedTags);
    CPropertyFormulaDlgModel(const CPropertyFormulaDlgModel&) = delete;
    CPropertyFormulaDlgModel& operator=(const CPropertyFormulaDlgModel&) = delete;

    int PropertyLimit() const { return m_bExtendedTags ? 20 : 3; }

    void OnInitDialog();
    // The selected input property's range is shown (the one shown before is kept).
    void OnSelchangeInputProperties();
    void OnCheck();
    // TRUE: the formula holds the edited values and the dialog closes.
    bool OnOK();
    // Restores the formula as it was when the dialog opened.
    void OnCancel();

    bool IsValid() const { return m_bValid; }
    CPropertyCalculation& Formula() { return m_formula; }

    // The controls: 16169, 16170, 16048, 16049, the list 16171 with its
    // selection (-1 none), 16172, 16173 with their enabled state, 1291.
    CString m_strProperty;
    CString m_strExpression;
    CString m_strDescription;
    CString m_strComment;
    std::vector<CString> m_inputList;
    int m_nInputSelection = -1;
    CString m_strStart;
    CString m_strEnd;
    bool m_bRangeEnabled = false;
    CString m_strStatus;

private:
    struct RangeEntry
    {
        CString name;
        double start = 1e30;
        double end = 1e30;
    };
    RangeEntry* FindEntry(const CString& name);
    CString SelectedInput() const;
    void SelectInput(const CString& name);
    // The range problem of the entry, empty when none.
    CString RangeProblem(const RangeEntry& entry) const;

    CPropertyCalculation& m_formula;
    CPropertyCalculation m_backup;
    bool m_bExtendedTags;
    CString m_strCurrent;
    // Every input property listed since the dialog opened, with its range.
    std::vector<RangeEntry> m_entries;
    bool m_bValid = false;
};

// A range value as the edits show it: "%g", empty for 1e30; and back:
// empty (after trimming at the right) is 1e30, else the leading number.
CString FormatRangeEdit(double value);
double ParseRangeEdit(const CString& text);
