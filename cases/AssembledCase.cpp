#include "cases/AssembledCase.h"

#include "cases/CaseStrings.h"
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
        if (m_arrSettings[i]->m_strName.Left(4) != "NOTE")
        {
            reasons.Add(FormatCaseString(IDS_CASE_REASON_SETTINGS, strCase));
            return TRUE;
        }
    }
    for (int i = 0; i < m_arrTables.GetSize(); ++i)
        if (m_arrTables[i]->CausesRegeneration(m_nCase, bGlobalModel, bExtendedTags, reasons))
            return TRUE;
    return m_bFlagA ? TRUE : FALSE;
}

BOOL CAssembledCase::ApplySubmodelTables(const CStringArray& submodelTables, CString& strMessage)
{
    strMessage.Empty();
    const char p = m_chPeriod;
    const bool bCasePeriod = HasPeriod();
    for (int t = 0; t < m_arrTables.GetSize(); ++t)
    {
        CCaseTable* pTable = m_arrTables[t];
        bool bSubmodel = false;
        for (int k = 0; k < submodelTables.GetSize() && !bSubmodel; ++k)
            bSubmodel = submodelTables[k] == pTable->m_strName;
        if (!bSubmodel)
            continue;
        for (int i = pTable->m_arrValues.GetSize() - 1; i >= 0; --i)
        {
            CCaseValue* v = pTable->m_arrValues[i];
            if (v->m_strColumn == "DUMMY" || (v->m_strColumn.GetLength() != 4 && !bCasePeriod))
                continue;
            CCaseTable* pRows = FindCaseTable(m_arrTables, "ROWS");
            if (!pRows)
            {
                pRows = new CCaseTable("ROWS", m_nCase);
                m_arrTables.Add(pRows);
                m_arrTables.Sort(m_arrTables.m_pfnCompare);
                for (int k = 0; k < m_arrTables.GetSize(); ++k)
                    if (m_arrTables[k] == pTable)
                        t = k;
            }
            auto pCopy = std::make_unique<CCaseValue>(*v);
            pCopy->m_strColumn = pTable->m_strName + v->m_strColumn;
            if (pCopy->m_strRow == "OBJFN")
                pCopy->m_strRow = "OBJFN00";
            const char q = v->m_chPeriod;
            if (q != ' ' && q != 0)
            {
                if (pCopy->m_strRow.GetLength() == 7)
                    pCopy->m_strRow += q;
                if (pCopy->m_strColumn.GetLength() == 7)
                    pCopy->m_strColumn += q;
            }
            else if (bCasePeriod)
            {
                // A period-specific twin of the entry keeps this one general.
                bool bTwin = false;
                const CString strCol3 = pCopy->m_strColumn.Mid(pTable->m_strName.GetLength(), 3);
                for (int k = 0; k < pTable->m_arrValues.GetSize() && !bTwin; ++k)
                {
                    const CCaseValue* w = pTable->m_arrValues[k];
                    bTwin = w != v && w->m_chPeriod == p && w->m_strRow == pCopy->m_strRow.Left(7) &&
                            w->m_strColumn == strCol3;
                }
                for (int k = 0; k < pRows->m_arrValues.GetSize() && !bTwin; ++k)
                {
                    const CCaseValue* w = pRows->m_arrValues[k];
                    bTwin = w->m_chPeriod == p && w->m_strRow.Left(7) == pCopy->m_strRow &&
                            w->m_strColumn.Left(7) == pCopy->m_strColumn;
                }
                if (!bTwin)
                {
                    if (pCopy->m_strRow.GetLength() == 7)
                        pCopy->m_strRow += p;
                    if (pCopy->m_strColumn.GetLength() == 7)
                        pCopy->m_strColumn += p;
                }
            }
            else if (pCopy->m_strRow.GetLength() == 7)
            {
                pCopy->m_strRow += pCopy->m_strColumn[pCopy->m_strColumn.GetLength() - 1];
            }
            if (CCaseValue* pOld = pRows->FindValue(pCopy->m_strRow, pCopy->m_strColumn))
            {
                CString strText = FormatCaseString(IDS_CASE_ROWS_CONFLICT, pOld->m_strRow, pOld->m_strColumn,
                                                   pTable->m_strName, GetCaseNumberText());
                strText += FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, DoubleText(pOld->m_dValue),
                                            DoubleText(pCopy->m_dValue));
                return ShowWarning(strText);
            }
            pRows->m_arrValues.Add(pCopy.release());
            pTable->m_arrValues.DeleteAt(i);
        }
    }
    return TRUE;
}

CAssembledCase* FindAssembledCase(const CAssembledCaseArray& cases, int nCase, const CString& strModel)
{
    CAssembledCase key(nCase, strModel);
    return cases.BinarySearch(&key);
}

int RemoveAssembledCase(CAssembledCaseArray& cases, int nCase, const CString& strModel)
{
    CAssembledCase* p = FindAssembledCase(cases, nCase, strModel);
    if (!p)
        return 0;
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
