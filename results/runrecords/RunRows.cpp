/*
 * Reads chosen columns of a results table back into memory. Both public functions go through
 * ReadRows, one passing a run identifier to filter on, the other a null pointer for no filter. The
 * query names no sort order, and each row holds its values in the order of the columns asked for,
 * so callers pick them by position.
 */
#include "results/runrecords/RunRows.h"

#include "platform/db/DbException.h"
#include "platform/os/Path.h"
#include "results/ResultsContext.h"
#include "results/ResultsDatabaseFile.h"

namespace
{

// The rows of the table, of one run when `pRunId` is given.
BOOL ReadRows(CResultsContext& e, CQuorModelFile* pModel, const CString* pRunId, const CString& strTable,
              const std::vector<const char*>& columns, std::vector<std::vector<CDbValue>>& rows)
{
    rows.clear();
    // Tested first, so a model with no results file is answered before OpenOrCreateDatabase is
    // reached.
    if (!IsFilePath(e.Tables().GetOutputDatabasePath(pModel, e.m_strBaseDirectory)))
        return FALSE;
    CResultsDatabaseFile* db = e.Tables().OpenOrCreateDatabase(pModel, FALSE);
    if (!db)
        return FALSE;
    try
    {
        if (!db->TableExists(strTable))
            return FALSE;
        CString list;
        for (const char* c : columns)
            list += (list.IsEmpty() ? "" : ", ") + db->Quote(e.Tables().MakeFieldName(c));
        CString sql = "SELECT " + list + " FROM " + db->Quote(strTable);
        // The run identifier is bound as a parameter, so its text needs no quoting.
        if (pRunId)
            sql += " WHERE " + db->Quote(e.Tables().MakeFieldName("RUNID")) + " = ?";
        auto st = db->Connection().GetBackend().Prepare(sql);
        st->Execute(pRunId ? std::vector<CDbValue>{CDbValue(*pRunId)} : std::vector<CDbValue>{});
        std::vector<CDbValue> row;
        while (st->Fetch(row))
            rows.push_back(row);
    }
    catch (CDbException* ex)
    {
        // Rows fetched before the error stay in `rows`; only TRUE means a complete result.
        ex->Delete();
        return FALSE;
    }
    return TRUE;
}

} // namespace

BOOL ReadRunRows(CResultsContext& e, CQuorModelFile* pModel, const CString& strRunId, const CString& strTable,
                 const std::vector<const char*>& columns, std::vector<std::vector<CDbValue>>& rows)
{
    return ReadRows(e, pModel, &strRunId, strTable, columns, rows);
}

BOOL ReadAllRows(CResultsContext& e, CQuorModelFile* pModel, const CString& strTable,
                 const std::vector<const char*>& columns, std::vector<std::vector<CDbValue>>& rows)
{
    return ReadRows(e, pModel, nullptr, strTable, columns, rows);
}
