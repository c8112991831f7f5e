/*
 * Walks the case's tables and, for those named as submodel tables, turns each qualifying entry
 * into a ROWS entry: copy it, rebuild its keys, let the caller's period rule adjust them, look for
 * a clash, then add the copy and drop the original. ROWS is created only when the first entry
 * needs it. Entries moved before a clash stay moved, so a stopped run leaves the tables partly
 * converted.
 */
#include "cases/SubmodelRowsEntries.h"

#include "cases/CaseStrings.h"
#include "util/MessageBoxes.h"

#include <memory>

BOOL MoveSubmodelEntriesToRows(CCaseTableArray& tables, int nCase, const CString& strCaseNumber,
                               const CStringArray& submodelTables, bool bCasePeriod,
                               const SubmodelPeriodRule& addPeriod)
{
    for (int t = 0; t < tables.GetSize(); ++t)
    {
        CCaseTable* pTable = tables[t];
        bool bSubmodel = false;
        for (int k = 0; k < submodelTables.GetSize() && !bSubmodel; ++k)
            bSubmodel = submodelTables[k] == pTable->m_strName;
        if (!bSubmodel)
            continue;
        // Backwards, because removing entry i shifts only the entries after it, which are already
        // done.
        for (int i = pTable->m_arrValues.GetSize() - 1; i >= 0; --i)
        {
            CCaseValue* v = pTable->m_arrValues[i];
            if (v->m_strColumn == "DUMMY" || (v->m_strColumn.GetLength() != 4 && !bCasePeriod))
                continue;
            CCaseTable* pRows = FindCaseTable(tables, "ROWS");
            if (!pRows)
            {
                pRows = new CCaseTable("ROWS", nCase);
                tables.Add(pRows);
                tables.Sort(tables.m_pfnCompare);
                // Keep our place: the table being walked may have moved.
                for (int k = 0; k < tables.GetSize(); ++k)
                    if (tables[k] == pTable)
                        t = k;
            }
            auto pCopy = std::make_unique<CCaseValue>(*v);
            pCopy->m_strColumn = pTable->m_strName + v->m_strColumn;
            if (pCopy->m_strRow == "OBJFN")
                pCopy->m_strRow = "OBJFN00";
            // With no period, table "SABC", column "XYZ1" and row "OBJFN" give column key
            // "SABCXYZ1" and row key "OBJFN00", which then becomes "OBJFN001".
            if (!addPeriod(*pTable, *v, *pRows, *pCopy) && pCopy->m_strRow.GetLength() == 7)
                pCopy->m_strRow += pCopy->m_strColumn[pCopy->m_strColumn.GetLength() - 1];
            if (CCaseValue* pOld = pRows->FindValue(pCopy->m_strRow, pCopy->m_strColumn))
            {
                CString strText = FormatCaseString(IDS_CASE_ROWS_CONFLICT, pOld->m_strRow, pOld->m_strColumn,
                                                   pTable->m_strName, strCaseNumber);
                strText += FormatCaseString(IDS_CASE_PREVIOUS_CURRENT, DoubleText(pOld->m_dValue),
                                            DoubleText(pCopy->m_dValue));
                // The copy still belongs to the unique_ptr here, so it is freed on this return;
                // release happens only once ROWS takes it.
                return ShowWarning(strText);
            }
            pRows->m_arrValues.Add(pCopy.release());
            pTable->m_arrValues.DeleteAt(i);
        }
    }
    return TRUE;
}
