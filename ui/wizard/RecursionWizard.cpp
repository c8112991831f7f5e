/*
 * Loads the model's tables for the recursion assistant and turns the submodel rows into three
 * lists: recursion balances, weight or volume balances, and pairs of pool and property.
 * CheckTables drives the reading and stops at the first table that fails; ReadSubmodelBalanceRows
 * is its last reader and sorts the rows by the prefix of their names. The find methods search
 * these lists by exact code, so a code met in several tables becomes one record that names them
 * all. Purchases without a balance row are added at the end.
 */
#include "ui/wizard/RecursionWizard.h"

#include "model/QuorModelFile.h"
#include "resources/StringIds.h"
#include "tables/QuorIoTable.h"
#include "ui/wizard/TableReadHelpers.h"
#include "util/MessageBoxes.h"

using namespace wizardread;

// The list owns its records, so pointers taken from it are dangling after this call.
void DeleteSubmodelRowRecords(CSortedBalArray& list)
{
    list.DeleteAll();
}

void DeleteSubmodelPairRecords(CSortedBalPropArray& list)
{
    list.DeleteAll();
}

CRecursionWizard::CRecursionWizard(CQuorModelFile* pModel, const CQuorWinGlobalOptions* pProgramOptions,
                                   CWizardOptions* pOptions, BOOL bReadOnly)
    : CQuorWizard(pOptions, pModel), m_bReadOnlyDocument(bReadOnly)
{
    SetProgramOptions(pProgramOptions);
    Initialize();
}

int CRecursionWizard::FindRBal(const CString& strCode) const
{
    return FindIndexByCode(m_rbals, strCode);
}

int CRecursionWizard::FindWBalVBal(const CString& strCode) const
{
    return FindIndexByCode(m_wbalVbals, strCode);
}

// Both parts must match, since a pool has one record per property and a property occurs in many
// pools.
int CRecursionWizard::FindBalProp(const CString& strCode, const CString& strSecondKey) const
{
    for (int i = 0; i < m_balProps.GetSize(); ++i)
    {
        const CBalProp* p = m_balProps.GetAt(i);
        if (p->m_code.GetText() == strCode && p->m_secondKey == strSecondKey)
            return i;
    }
    return -1;
}

BOOL CRecursionWizard::CheckTables()
{
    m_poolLetters = m_pModel->m_settings.m_POOLCHAR.GetValue();
    m_nVolumeBasis = m_pModel->m_settings.m_VOLBASIS.GetValue();
    // The readers run in the order written, and the first failure skips those after it. After a
    // FALSE the lists may therefore be filled only in part.
    if (!ReadBuyTable(TRUE) || !ReadCrdCutsTable(TRUE) || !ReadCrdPoolsUnlessCutUnits(TRUE))
        return FALSE;
    if (!ReadPCalcTable(TRUE) || !ReadBlnPropTable(TRUE) || !ReadSubModsTable(FALSE) || !ReadPGuessTable(FALSE, TRUE) ||
        !ReadSubmodelBalanceRows(FALSE))
        return FALSE;
    // Every purchase is a pooled stream too, shown locked.
    for (int i = 0; i < m_buyRows.GetSize(); ++i)
    {
        const CSupplyDemandRow& row = *m_buyRows.GetAt(i);
        // A purchase that already has a balance row keeps the record read from the submodel. The
        // test also keeps a code that occurs twice among the purchases from being added twice.
        if (FindWBalVBal(row.m_code.GetText()) >= 0)
            continue;
        m_wbalVbals.Add(new CBal(row.m_code.GetText(), TRUE, row.m_text.GetText(), TRUE, "BUY"));
    }
    return TRUE;
}

namespace
{
void AddTableName(CBal& bal, const CString& strTable)
{
    bal.m_tables.AddTail(strTable);
}

// The text of a later row replaces the record's when it is not empty.
void ReplaceText(CBal& bal, const CString& strText)
{
    // An empty text must not wipe out one found in an earlier table. The formula mark of the old
    // text is carried over to the new one.
    if (!strText.IsEmpty())
        LoadNullable(bal.m_text, strText, bal.m_text.IsFromFormula());
}
} // namespace

BOOL CRecursionWizard::ReadSubmodelBalanceRows(BOOL bReferenceOnly)
{
    // All lists are emptied first, so reading again does not add to the records of the previous
    // run.
    DeleteSubmodelRowRecords(m_rbals);
    DeleteSubmodelRowRecords(m_wbalVbals);
    DeleteSubmodelPairRecords(m_balProps);
    m_submodelTables.RemoveAll();
    m_submodelFormats.RemoveAll();
    m_pModel->GetSubmodelTableNames(m_submodelTables);
    const BOOL bExtended = IsExtendedTagModel();
    for (int t = 0; t < m_submodelTables.GetSize(); ++t)
    {
        const CString tableName = m_submodelTables.GetAt(t);
        if (IsCodeListed(tableName))
            continue;
        CString format;
        auto table = OpenRequiredTable(tableName, IDS_WIZ_SUBMODEL_MISSING, bReferenceOnly, &format);
        m_submodelFormats.Add(format);
        if (!table)
            return FALSE;
        const int rowNames = ColumnIndex(*table, "ROWNAMES");
        const int textColumn = ColumnIndex(*table, "TEXT");
        for (int r = 0; r < table->GetRowCount(); ++r)
        {
            const CString name = CellText(*table, r, rowNames);
            const CString text = CellText(*table, r, textColumn);
            // Without extended tags a name has exactly seven characters, four for the kind and
            // three for the code: RBALABC gives RBAL and ABC. Other lengths are passed over. With
            // extended tags the first colon divides them, as in RBAL:ABC.
            if (!bExtended && name.GetLength() != 7)
                continue;
            const int colon = name.Find(':');
            const CString kind = bExtended ? (colon > 0 ? name.Left(colon) : CString()) : name.Left(4);
            const CString code = bExtended ? (colon >= 0 ? name.Mid(colon + 1) : CString()) : name.Right(3);
            if (kind == "RBAL")
            {
                int i = FindRBal(code);
                // A code seen before, in this or an earlier table, gets another table name and
                // perhaps a new text; otherwise a record is made. Either way i then points to the
                // record that takes the values.
                if (i >= 0)
                {
                    AddTableName(*m_rbals.GetAt(i), tableName);
                    ReplaceText(*m_rbals.GetAt(i), text);
                }
                else
                    i = static_cast<int>(m_rbals.Add(new CBal(code, TRUE, text, TRUE, tableName)));
                CBal& bal = *m_rbals.GetAt(i);
                for (int c = 0; c < table->GetColumnCount(); ++c)
                {
                    const CString column = table->GetColumnName(c);
                    // Each filled column except the name and the text becomes a value. Values from
                    // a later table are appended to those already there, not merged by column.
                    if (column == "ROWNAMES" || column == "TEXT" || table->IsNull(r, c))
                        continue;
                    bal.m_values.Add(new CNamedValue(column, table->GetDouble(r, c), table->IsFormula(r, c)));
                }
                bal.m_loadedCode = code;
            }
            else if (kind == "WBAL" || kind == "VBAL")
            {
                // WBAL and VBAL rows share one list, so a code with both has a single record. Here
                // the first text stays, unlike for the recursion balances.
                const int i = FindWBalVBal(code);
                if (i >= 0)
                    AddTableName(*m_wbalVbals.GetAt(i), tableName);
                else
                    m_wbalVbals.Add(new CBal(code, TRUE, text, TRUE, tableName));
            }
            else if (name.Left(1) == "R")
            {
                // RBAL begins with R too, so it has to be tested before this branch.
                CString pairCode, secondKey;
                if (bExtended)
                {
                    // In R:ABC:SPG the colons are at 1 and 5, which gives pool ABC and property
                    // SPG. A name without a second colon is no property row and is skipped.
                    const int second = name.Find(':', colon + 1);
                    if (colon < 0 || second < 0)
                        continue;
                    // R:POOL:PROP: the pool is the code, the property the second key.
                    pairCode = name.Mid(colon + 1, second - colon - 1);
                    secondKey = name.Mid(second + 1);
                }
                else
                {
                    // In RSPGABC the last three characters are the pool, ABC, and the three after
                    // the R the property, SPG. BuildPoolRows puts its property row codes together
                    // in the same order.
                    pairCode = name.Right(3);
                    secondKey = name.Mid(1, 3);
                }
                const int i = FindBalProp(pairCode, secondKey);
                if (i >= 0)
                {
                    AddTableName(*m_balProps.GetAt(i), tableName);
                    ReplaceText(*m_balProps.GetAt(i), text);
                }
                else
                    m_balProps.Add(new CBalProp(pairCode, TRUE, text, TRUE, tableName, secondKey));
            }
        }
    }
    return TRUE;
}
