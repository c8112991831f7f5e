/*
 * Decides whether a case needs a new matrix, moves submodel entries into its ROWS table, and looks
 * up or removes cases in an array. The generation check goes through flags, settings and tables
 * and stops at the first cause. The move hands MoveSubmodelEntriesToRows a rule that puts period
 * codes on the copied keys. Removal goes through the look-up, so both need the array sorted by
 * case number, then model.
 */
#include "cases/AssembledCase.h"

#include "cases/CaseStrings.h"
#include "cases/SubmodelRowsEntries.h"
#include "util/MessageBoxes.h"

#include <memory>

CAssembledCase::CAssembledCase(int nCase, const CString& strModel) : m_nCase(nCase), m_strModel(strModel) {}

CAssembledCase::CAssembledCase(int nCase, int nSourceCase, const CString& strModel, const CString& strName)
    : m_nCase(nCase), m_nSourceCase(nSourceCase), m_strName(strName), m_strModel(strModel)
{
}

CString CAssembledCase::GetCaseNumberText() const
{
    return IntText(m_nCase);
}

BOOL CAssembledCase::IsEmptyCase() const
{
    return m_strName == FormatCaseString(IDS_CASE_EMPTY_CASE);
}

BOOL CAssembledCase::NeedsGeneration(BOOL bGlobalModel, BOOL bExtendedTags, CStringArray& reasons) const
{
    const CString strCase = GetCaseNumberText();
    if (m_bGenerate)
    {
        reasons.Add(FormatCaseString(IDS_CASE_REASON_GENERATE, strCase));
        return TRUE;
    }
    if (m_bExpert)
    {
        reasons.Add(FormatCaseString(IDS_CASE_REASON_EXPERT, strCase));
        return TRUE;
    }
    for (int i = 0; i < m_arrSettings.GetSize(); ++i)
    {
        // Only the first four characters count, so a setting NOTE1 is passed over just like NOTE.
        if (m_arrSettings[i]->m_strName.Left(4) != "NOTE")
        {
            reasons.Add(FormatCaseString(IDS_CASE_REASON_SETTINGS, strCase));
            return TRUE;
        }
    }
    for (int i = 0; i < m_arrTables.GetSize(); ++i)
        if (m_arrTables[i]->CausesRegeneration(m_nCase, bGlobalModel, bExtendedTags, reasons))
            return TRUE;
    // This flag can give TRUE without adding a reason, so an empty list does not mean FALSE.
    return m_bFlagA ? TRUE : FALSE;
}

BOOL CAssembledCase::ApplySubmodelTables(const CStringArray& submodelTables, CString& strMessage)
{
    strMessage.Empty();
    const char p = m_chPeriod;
    const bool bCasePeriod = HasPeriod();
    // An entry's own period code goes to its 7-character keys; else the
    // case's, unless a period-specific twin of the entry keeps it general.
    const auto addPeriod =
        [p, bCasePeriod](const CCaseTable& table, const CCaseValue& v, const CCaseTable& rows, CCaseValue& copy)
    {
        const char q = v.m_chPeriod;
        if (q != ' ' && q != 0)
        {
            // The code becomes the eighth character: ROWABCD with period 2 turns into ROWABCD2.
            // Keys of other lengths stay as they are.
            if (copy.m_strRow.GetLength() == 7)
                copy.m_strRow += q;
            if (copy.m_strColumn.GetLength() == 7)
                copy.m_strColumn += q;
            return true;
        }
        if (!bCasePeriod)
            return false;
        bool bTwin = false;
        // The copy's column has the table name in front, while the table's own entries are
        // compared without it: for a table ABCD, column ABCDXYZ is looked up as XYZ.
        const CString strCol3 = copy.m_strColumn.Mid(table.m_strName.GetLength(), 3);
        for (int k = 0; k < table.m_arrValues.GetSize() && !bTwin; ++k)
        {
            const CCaseValue* w = table.m_arrValues[k];
            bTwin = w != &v && w->m_chPeriod == p && w->m_strRow == copy.m_strRow.Left(7) && w->m_strColumn == strCol3;
        }
        // Entries here may already end in a period code, so their keys are cut to 7 characters
        // before comparing.
        for (int k = 0; k < rows.m_arrValues.GetSize() && !bTwin; ++k)
        {
            const CCaseValue* w = rows.m_arrValues[k];
            bTwin = w->m_chPeriod == p && w->m_strRow.Left(7) == copy.m_strRow &&
                    w->m_strColumn.Left(7) == copy.m_strColumn;
        }
        if (!bTwin)
        {
            if (copy.m_strRow.GetLength() == 7)
                copy.m_strRow += p;
            if (copy.m_strColumn.GetLength() == 7)
                copy.m_strColumn += p;
        }
        // Also true when a twin left the keys general; false means neither the entry nor the case
        // has a period.
        return true;
    };
    return MoveSubmodelEntriesToRows(m_arrTables, m_nCase, GetCaseNumberText(), submodelTables, bCasePeriod, addPeriod);
}

CAssembledCase* FindAssembledCase(const CAssembledCaseArray& cases, int nCase, const CString& strModel)
{
    // Number and model are all that the comparison operators read, so this short form can match a
    // full case.
    CAssembledCase key(nCase, strModel);
    return cases.BinarySearch(&key);
}

int RemoveAssembledCase(CAssembledCaseArray& cases, int nCase, const CString& strModel)
{
    CAssembledCase* p = FindAssembledCase(cases, nCase, strModel);
    if (!p)
        return 0;
    // The look-up gives a pointer, not an index, so the position is found by identity. Pointers to
    // the case held elsewhere dangle after the deletion.
    for (int i = 0; i < cases.GetSize(); ++i)
    {
        if (cases[i] == p)
        {
            cases.DeleteAt(i);
            return 1;
        }
    }
    return 0;
}
