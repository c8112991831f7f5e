// A row's values named after their table columns, and the list that holds
// them. A list is in insertion order and may hold a name twice; every look-up
// takes the first entry with the name (exact, case-sensitive). Each value
// list of a record has a companion list of removed entries, which keeps the
// entries taken out until the table is written, so that the writer knows
// which cells of the row to empty.
#pragma once

#include "ui/wizard/RecordArray.h"
#include "util/NullableValue.h"

struct CNamedValue
{
    CNamedValue() = default;
    // Name and value present, neither changed; the value marked as read from
    // a formula when bFormula is TRUE.
    CNamedValue(const char* pszName, double dValue, BOOL bFormula = FALSE);

    BOOL HasFormula() const { return m_name.IsFromFormula() || m_value.IsFromFormula(); }

    CNullableText m_name;
    CNullableDouble m_value;
};

class CValueArray : public CWizRecordArray<CNamedValue>
{
public:
    // Index of the first entry with the name, or -1.
    int FindName(const char* pszName) const;

    // The value of the first entry with the name, as stored (also when it has
    // the no-value flag); FALSE and dValue untouched when there is none.
    BOOL GetValue(const char* pszName, double& dValue) const;
    // As GetValue; nFromFormula is the entry's value flags masked with 0x20.
    BOOL GetValueAndFlags(const char* pszName, double& dValue, int& nFromFormula) const;
    // Loading form: the entry's value becomes present with the change flags
    // untouched, or a new entry is appended present and not changed.
    void PutValue(const char* pszName, double dValue);
    // Editing form: the entry's value is set as an edit (changed when it
    // differs or was empty), or a new entry is appended with its name and
    // value marked changed.
    void SetValue(const char* pszName, double dValue);
    // Moves the first entry with the name to the removed list; FALSE when none.
    BOOL RemoveValue(const char* pszName, CValueArray& removed);
    // Appends (newName, the value of the entry named pszName) marked changed,
    // the value present; FALSE when no entry has the name.
    BOOL CopyValue(const char* pszName, const char* pszNewName);
    // Renames the first entry named pszOldName as an edit; FALSE when none.
    BOOL RenameValue(const char* pszNewName, const char* pszOldName);
    // Entry names ascending, equal names in their order.
    void SortByName();
};
