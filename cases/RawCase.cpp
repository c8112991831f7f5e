/*
 * Holds the operations on a raw case that rewrite its table entries, plus the search for a case by
 * number and model. ApplyPeriodCode and MoveSubmodelEntriesToRows put the case's period code into
 * entry keys, while AddBoundPartners fills in missing opposite bounds. All of them work on the
 * case's own tables in place.
 */
#include "cases/RawCase.h"

#include "cases/CaseStrings.h"
#include "cases/SubmodelRowsEntries.h"
#include "util/MessageBoxes.h"

#include <initializer_list>
#include <memory>

namespace
{
// Exact comparison that respects letter case.
bool InList(const CString& s, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (s == n)
            return true;
    return false;
}

// These are the tables that AppendPeriodToEntryKeys has a rule for. A table added in only one of
// the two places would get no period codes from ApplyPeriodCode.
const char* const kPeriodTables[] = {"BUY",  "UTILBUY", "SELL", "UTILSEL", "BOUNDS",  "GOBOUNDS", "XBOUNDS", "CAPS",
                                     "ROWS", "PROCLIM", "PINV", "BLNSPEC", "BLNPROP", "PDIST",    "PGUESS"};

// BLNSPEC rows with these names keep their key without a period code.
bool IsEmissionColumn(const CString& s)
{
    return InList(s, {"TYPE", "AREA", "PHASE", "SEASON", "EQUATION", "XVOC", "XTOX", "XNOX", "XEXB", "XEXT", "XCNX",
                      "XTHC", "XPOT"});
}
} // namespace

bool CLocalModelCaseModify::operator<(const CLocalModelCaseModify& o) const
{
    return m_nGlobalCase < o.m_nGlobalCase ||
           (m_nGlobalCase == o.m_nGlobalCase && m_strModel.Compare(o.m_strModel) < 0);
}

CRawCase::CRawCase(int nCase, const CString& strModel) : m_nCase(nCase), m_strModel(strModel) {}

CRawCase::CRawCase(int nCase, const CString& strModel, const CString& strName)
    : m_nCase(nCase), m_strName(strName), m_strModel(strModel)
{
}

CString CRawCase::GetCaseNumberText() const
{
    return IntText(m_nCase);
}

CString CRawCase::GetModifiesText() const
{
    return IntText(m_nModifies);
}

// With period '2', column MIN of BUY becomes MIN2, while a column outside the list stays as it is.
// Most changed keys no longer match their rule, so a second call leaves them alone; a BLNSPEC row
// has no such stop and would gain a second code.
BOOL AppendPeriodToEntryKeys(const CString& strTable, CString& strRow, CString& strColumn, char p)
{
    const CString& t = strTable;
    if (InList(t, {"BUY", "UTILBUY"}))
    {
        if (InList(strColumn, {"MIN", "MAX", "FIX", "COST"}))
            return strColumn += p, TRUE;
    }
    else if (InList(t, {"SELL", "UTILSEL"}))
    {
        if (InList(strColumn, {"MIN", "MAX", "FIX", "PRICE"}))
            return strColumn += p, TRUE;
    }
    else if (InList(t, {"BOUNDS", "GOBOUNDS", "XBOUNDS", "PROCLIM", "CAPS"}))
    {
        if (InList(strColumn, {"MIN", "MAX", "FIX"}))
            return strColumn += p, TRUE;
    }
    else if (t == "PINV")
    {
        if (InList(strColumn, {"MIN", "MAX", "FIX", "PCOST", "TARG", "HCOST"}))
            return strColumn += p, TRUE;
    }
    else if (t == "BLNSPEC")
    {
        if (!IsEmissionColumn(strRow))
            return strRow += p, TRUE;
    }
    else if (InList(t, {"BLNPROP", "PDIST", "PGUESS"}))
    {
        if (strRow.GetLength() == 3)
            return strRow += p, TRUE;
    }
    else if (t == "ROWS")
    {
        // Row and column are judged separately, so one call can change both. A key of 7 characters
        // grows to 8.
        BOOL bChanged = FALSE;
        if (strRow.GetLength() == 7)
            strRow += p, bChanged = TRUE;
        if (strColumn.GetLength() == 7)
            strColumn += p, bChanged = TRUE;
        return bChanged;
    }
    return FALSE;
}

void CRawCase::ApplyPeriodCode()
{
    // Without this exit a blank would be appended as the code.
    if (!HasPeriod())
        return;
    for (const char* pszTable : kPeriodTables)
    {
        CCaseTable* pTable = FindCaseTable(m_arrTables, pszTable);
        if (!pTable)
            continue;
        // Only values are rewritten; the table's texts keep their keys.
        for (int i = 0; i < pTable->m_arrValues.GetSize(); ++i)
        {
            CCaseValue* v = pTable->m_arrValues[i];
            AppendPeriodToEntryKeys(pTable->m_strName, v->m_strRow, v->m_strColumn, m_chPeriod);
        }
    }
}

// A MAX2 entry without MIN2 gets MIN2 = 0, and a MIN without MAX gets MAX = kCaseNoValue. The
// fourth character is carried over, so this works on keys with or without a period code.
void CRawCase::AddBoundPartners()
{
    for (int t = 0; t < m_arrTables.GetSize(); ++t)
    {
        CCaseTable* pTable = m_arrTables[t];
        if (pTable->m_strName == "ROWS")
            continue;
        // Partners added during the walk are walked too; a partner's own
        // partner exists already, so the walk ends.
        for (int i = 0; i < pTable->m_arrValues.GetSize(); ++i)
        {
            const CCaseValue* v = pTable->m_arrValues[i];
            const CString& col = v->m_strColumn;
            // Keeps longer names that merely begin with MIN or MAX out of the rule.
            if (col.GetLength() != 3 && col.GetLength() != 4)
                continue;
            CString strPartner;
            double dValue = 0;
            if (col.Left(3) == "MIN")
                strPartner = "MAX", dValue = kCaseNoValue;
            else if (col.Left(3) == "MAX")
                strPartner = "MIN", dValue = 0.0;
            else
                continue;
            if (col.GetLength() == 4)
                strPartner += col[3];
            // An existing partner is left untouched, whatever its value.
            if (pTable->FindValue(v->m_strRow, strPartner))
                continue;
            pTable->m_arrValues.Add(new CCaseValue(v->m_strRow, strPartner, dValue, nullptr, -1));
        }
    }
}

// Supplies the period rule as a callback and leaves the moving to the shared function. The
// callback edits the copy's keys, not the source entry.
BOOL CRawCase::MoveSubmodelEntriesToRows(const CStringArray& submodelTables, CString& strMessage)
{
    strMessage.Empty();
    // The case's period code goes to every 7-character key.
    const auto addPeriod = [this](const CCaseTable&, const CCaseValue&, const CCaseTable&, CCaseValue& copy)
    {
        if (!HasPeriod())
            return false;
        if (copy.m_strRow.GetLength() == 7)
            copy.m_strRow += m_chPeriod;
        if (copy.m_strColumn.GetLength() == 7)
            copy.m_strColumn += m_chPeriod;
        return true;
    };
    // The leading "::" is needed because the member of the same name would hide the free function.
    return ::MoveSubmodelEntriesToRows(m_arrTables, m_nCase, GetCaseNumberText(), submodelTables, HasPeriod(),
                                       addPeriod);
}

CRawCase* FindRawCase(const CRawCaseArray& cases, int nCase, const CString& strModel)
{
    // A temporary case with just number and model serves as the search key.
    CRawCase key(nCase, strModel);
    return cases.Find(&key);
}
