// Changing the record stored last in a results table (the run log's end-of-run
// update), and the check that a table handle still names an open table.
#include "results/ResultsTableWriter.h"

#include "platform/db/DbException.h"

// The handle is compared by address with the table each open database has under that name, and is
// read only after a match. A pointer to a table already gone is therefore never followed.
bool CResultsTableWriter::IsTableOpen(const COpenResultsTable* pTable, const CString& strTable) const
{
    if (!pTable)
        return false;
    for (const auto& [key, db] : m_databases)
        if (db->IsOpen() && db->FindTable(strTable) == pTable)
            return pTable->m_pDb != nullptr;
    return false;
}

// Loads the stored record with the highest rowid into the table's row buffer and remembers that
// rowid, so that UpdateEditedRecord can write the buffer back to the same record. The table's edit
// state is touched only once a record has been read.
BOOL CResultsTableWriter::CEditRecord(COpenResultsTable* pTable)
{
    if (!pTable)
        return FALSE;
    if (!pTable->m_pDb)
        return ReportTableFailure("CEditRecord", CString(), pTable, "the table is no longer open");
    CResultsDatabaseFile& db = *pTable->m_pDb;
    if (!db.IsSqlite())
        return ReportTableFailure("CEditRecord", CString(), pTable,
                                  "a stored record can be changed only in a results database file");
    if (pTable->m_bDefining || pTable->m_columns.empty())
        return ReportTableFailure("CEditRecord", CString(), pTable, "the table's columns were not declared");
    // The columns are named one by one so that the values come back in the order of m_columns,
    // which the row buffer follows.
    CString columns;
    for (size_t i = 0; i < pTable->m_columns.size(); ++i)
        columns += (i ? ", " : "") + db.Quote(pTable->m_columns[i].name);
    const CString table = db.Quote(pTable->m_strName);
    try
    {
        db.EnsureTransaction();
        auto st = db.Connection().GetBackend().Prepare("SELECT rowid, " + columns + " FROM " + table +
                                                       " WHERE rowid = (SELECT MAX(rowid) FROM " + table + ")");
        st->Execute({});
        std::vector<CDbValue> row;
        // In an empty table MAX(rowid) is null, the comparison matches nothing and no row is
        // fetched.
        if (!st->Fetch(row) || row.empty() || row[0].IsNull())
            return ReportTableFailure("CEditRecord", CString(), pTable, "the table has no stored record");
        pTable->m_nEditRowId = row[0].AsInt();
        // The rowid comes first and is left out: with three columns, values 1 to 3 become buffer
        // places 0 to 2.
        pTable->m_row.assign(row.begin() + 1, row.end());
    }
    catch (CDbException* e)
    {
        return ReportTableFailure("CEditRecord", CString(), pTable, TakeDbExceptionText(e));
    }
    pTable->m_bRowOpen = true;
    return TRUE;
}

// Relies on a successful CEditRecord before it: neither the table nor its database is checked for
// null here.
BOOL CResultsTableWriter::UpdateEditedRecord(COpenResultsTable* pTable)
{
    CResultsDatabaseFile& db = *pTable->m_pDb;
    // The edit is closed before the statement runs, so after a failed update the record must be
    // opened again with CEditRecord.
    const long long rowId = pTable->m_nEditRowId;
    pTable->m_nEditRowId = 0;
    pTable->m_bRowOpen = false;
    CString assignments;
    for (size_t i = 0; i < pTable->m_columns.size(); ++i)
        assignments += (i ? ", " : "") + db.Quote(pTable->m_columns[i].name) + " = ?";
    std::vector<CDbValue> values = pTable->m_row;
    // Sizing to the column count keeps the rowid on the last placeholder: with three columns,
    // values 0 to 2 fill the assignments and value 3 the WHERE.
    values.resize(pTable->m_columns.size());
    values.emplace_back(rowId);
    try
    {
        db.EnsureTransaction();
        db.Connection().Execute("UPDATE " + db.Quote(pTable->m_strName) + " SET " + assignments + " WHERE rowid = ?",
                                values);
        db.BreakHeld(*pTable);
    }
    catch (CDbException* e)
    {
        return ReportTableFailure("CUpdateRecord", CString(), pTable, TakeDbExceptionText(e));
    }
    // The buffer keeps its size but loses its values, so none carry over into the next record;
    // after a failure they remain.
    std::fill(pTable->m_row.begin(), pTable->m_row.end(), CDbValue());
    return TRUE;
}
