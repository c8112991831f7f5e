// The writers of SCALE and SUBMODS: as the supply and demand writers, only
// the columns some record changed, only changed records as rows, blank
// markers for the cells that stay.
#include "ui/wizard/QuorWizard.h"
#include "ui/wizard/WriterCells.h"

using namespace wizardwrite;

// Clears the pending update rows and columns but leaves m_rowsToDelete alone, so removals may be
// queued before it is called. SCALE is always sent; a later column joins only if some record
// changed it.
int CQuorWizard::BuildScaleRows()
{
    m_rowsToUpdate.RemoveAll();
    m_keyColumns.RemoveAll();
    m_dataColumns.RemoveAll();
    AddKeyColumn("ROWNAMES", 8);
    AddTextColumn("ROWNAMES", 8);
    AddDoubleColumn("SCALE", 8);
    // Holds the m_values indices in the order their columns are declared. The cells of a row are
    // appended by walking this same list, so a column declared without an entry here would shift
    // the cells after it.
    std::vector<int> columns = {CScale::ColScale};
    for (int c = CScale::ColAtol; c < CScale::ColumnCount; ++c)
    {
        if (!m_scaleRows.IsColumnChanged(static_cast<CScale::Column>(c)))
            continue;
        columns.push_back(c);
        AddDoubleColumn(CScale::ColumnName(static_cast<CScale::Column>(c)), 8);
    }
    for (int i = 0; i < m_scaleRows.GetSize(); ++i)
    {
        const CScale& record = *m_scaleRows.GetAt(i);
        if (!record.IsChanged())
            continue;
        // The row is addressed by its loaded code and the current code goes into the ROWNAMES
        // cell: a record loaded as A1 and renamed to B1 is sent under A1 with B1 as its code.
        const int r = m_rowsToUpdate.AddStringRow(
            record.m_loadedCode.IsEmpty() ? record.m_code.GetText() : record.m_loadedCode, FALSE);
        AppendCodeCell(m_rowsToUpdate, r, record.m_code, record.m_code.GetText());
        for (int c : columns)
            AppendValueCell(m_rowsToUpdate, r, record.m_values[c]);
    }
    return 1;
}

// Cells must be appended in the order the columns are declared: code, TEXT, then REPORT and
// COMBINE where present. The two flags therefore govern both the declaration and the cells.
int CQuorWizard::BuildSubModsRows()
{
    m_rowsToUpdate.RemoveAll();
    m_keyColumns.RemoveAll();
    m_dataColumns.RemoveAll();
    AddKeyColumn("ROWNAMES", 8);
    AddTextColumn("ROWNAMES", 8);
    AddTextColumn("TEXT", 20);
    const BOOL bReport = m_subMods.IsColumnChanged(CSubModArray::ColReport);
    const BOOL bCombine = m_subMods.IsColumnChanged(CSubModArray::ColCombine);
    if (bReport)
        AddDecimalColumn("REPORT", 8);
    if (bCombine)
        AddDoubleColumn("COMBINE", 8);
    for (int i = 0; i < m_subMods.GetSize(); ++i)
    {
        const CSubMod& record = *m_subMods.GetAt(i);
        if (!record.IsChanged())
            continue;
        const int r = m_rowsToUpdate.AddStringRow(
            record.m_loadedCode.IsEmpty() ? record.m_code.GetText() : record.m_loadedCode, FALSE);
        AppendCodeCell(m_rowsToUpdate, r, record.m_code, record.m_code.GetText());
        AppendTextCell(m_rowsToUpdate, r, record.m_text);
        if (bReport)
        {
            // A submodel not reported is written as 0; a reported one as an empty cell.
            if (!record.m_report.IsChanged())
                m_rowsToUpdate.AppendEmptyCell(r);
            else if (!record.m_report.IsNull() && record.m_report.GetValue() == 0)
                m_rowsToUpdate.AppendDoubleCell(r, 0.0, FALSE);
            else
                m_rowsToUpdate.AppendStringCell(r, CString(), FALSE);
        }
        if (bCombine)
        {
            // Three cases are kept apart: an unchanged value gets the blank marker, so the sheet
            // cell stays; a value changed to null is sent as an empty string; any other change is
            // sent as a number.
            if (!record.m_combine.IsChanged())
                m_rowsToUpdate.AppendEmptyCell(r);
            else if (record.m_combine.IsNull())
                m_rowsToUpdate.AppendStringCell(r, CString(), FALSE);
            else
                m_rowsToUpdate.AppendDoubleCell(r, record.m_combine.GetValue(), FALSE);
        }
    }
    return 1;
}

void CQuorWizard::BuildScaleRemovedRows()
{
    AddNamedRows(m_rowsToDelete, m_deletedScaleNames);
}

// With neither changed nor removed rows there is nothing to send, and the answer is TRUE without a
// call to UpdateTable.
BOOL CQuorWizard::UpdateScaleTable()
{
    m_columnRenames.RemoveAll();
    BuildScaleRemovedRows();
    BuildScaleRows();
    if (m_rowsToUpdate.GetSize() == 0 && m_rowsToDelete.GetSize() == 0)
        return TRUE;
    return UpdateTable("SCALE", m_strScaleFormat, "*", "*", TRUE, FALSE, WIZ_GROUP_MISCELLANEOUS) == WIZ_UPDATE_OK;
}

BOOL CQuorWizard::UpdateSubModsTable()
{
    m_columnRenames.RemoveAll();
    // Queued ahead of BuildSubModsRows, which resets the update rows and columns but not the rows
    // to delete.
    AddNamedRows(m_rowsToDelete, m_deletedSubModNames);
    BuildSubModsRows();
    if (m_rowsToUpdate.GetSize() == 0 && m_rowsToDelete.GetSize() == 0)
        return TRUE;
    return UpdateTable("SUBMODS", m_strSubModsFormat, "*", "*", TRUE, FALSE, WIZ_GROUP_SUBMODELS) == WIZ_UPDATE_OK;
}
