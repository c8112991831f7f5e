/*
 * Lists stored cases through one four-table join, and deletes chosen ones from tables found at run
 * time in the database's own catalogue. The solution and case ids of a listed row form the pair
 * that the purge takes. The purge sorts the tables into two groups before its transaction begins,
 * deletes the case rows first, and then lets what is left in PrCase decide which runs lose their
 * remaining rows.
 */
#include "results/sqlstore/RunIdPurge.h"

#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"

#include <algorithm>

std::vector<CStoredRunCase> ListStoredRunCases(CDbConnection& db)
{
    // The values are read below by position, 0 to 7, because three of the columns are called
    // Description. Changing the order here means changing the indexes too.
    auto rs =
        db.OpenRecordset("SELECT s.\"SolutionID\", s.\"DateTime\", s.\"Description\", m.\"ModelName\", c.\"CaseID\", "
                         "c.\"Description\", t.\"Description\", c.\"ObjectiveFunction\" "
                         "FROM \"PrCase\" c, \"PrModel\" m, \"PrSolution\" s, \"PrSolutionStatus\" t "
                         "WHERE s.\"SolutionID\" = m.\"SolutionID\" AND s.\"ModelID\" = m.\"ModelID\" AND "
                         "s.\"SolutionID\" = c.\"SolutionID\" AND c.\"SolutionStatus\" = t.\"StatusID\" "
                         "ORDER BY s.\"SolutionID\", c.\"CaseID\"");
    std::vector<CStoredRunCase> rows;
    for (; !rs->IsEOF(); rs->MoveNext())
    {
        CStoredRunCase r;
        r.solutionId = static_cast<long>(rs->GetValue(0).AsInt());
        r.dateTime = rs->GetValue(1).IsNull() ? 0 : rs->GetValue(1).AsDate();
        r.description = rs->GetValue(2).AsText();
        r.modelName = rs->GetValue(3).AsText();
        r.caseId = static_cast<long>(rs->GetValue(4).AsInt());
        r.caseName = rs->GetValue(5).AsText();
        r.status = rs->GetValue(6).AsText();
        // A null objective is stored as 0, so callers cannot tell it from a real objective of
        // zero.
        r.objective = rs->GetValue(7).IsNull() ? 0 : rs->GetValue(7).AsDouble();
        rows.push_back(r);
    }
    return rows;
}

BOOL PurgeRunCases(CDbConnection& db, const std::vector<std::pair<long, long>>& cases, CString& strWhy)
{
    std::vector<CString> caseTables, solutionTables;
    // Holds what is being worked on, so that the catch block can name it in the reason.
    CString current;
    try
    {
        current = "the list of tables";
        for (const CDbTableInfo& t : db.ListTables())
        {
            // Only the updatable tables: a view over them has nothing of its own to delete.
            if (t.m_strName.Left(2) != "Pr" || t.m_strType.CompareNoCase("TABLE") != 0)
                continue;
            current = "table " + t.m_strName;
            bool hasCase = false, hasSolution = false;
            for (const CDbColumnInfo& c : db.ListColumns(t.m_strName))
            {
                hasCase = hasCase || c.m_strName.CompareNoCase("CaseID") == 0;
                hasSolution = hasSolution || c.m_strName.CompareNoCase("SolutionID") == 0;
            }
            // A table with CaseID but no SolutionID falls in neither group and is left untouched.
            if (hasCase && hasSolution)
                caseTables.push_back(t.m_strName);
            else if (hasSolution)
                solutionTables.push_back(t.m_strName);
        }
        const CDbDialect& d = db.GetDialect();
        current.Empty();
        db.BeginTrans();
        std::vector<long> runs;
        for (const auto& [solution, caseId] : cases)
        {
            // Each run is kept once: the pairs (7,1), (7,2) and (9,1) give runs 7 and 9.
            if (std::find(runs.begin(), runs.end(), solution) == runs.end())
                runs.push_back(solution);
            for (const CString& t : caseTables)
            {
                current = "table " + t;
                db.Execute("DELETE FROM " + d.QuoteIdentifier(t) + " WHERE " + d.QuoteIdentifier("SolutionID") +
                               " = ? AND " + d.QuoteIdentifier("CaseID") + " = ?",
                           {CDbValue(static_cast<long long>(solution)), CDbValue(static_cast<long long>(caseId))});
            }
        }
        for (long solution : runs)
        {
            current = "table PrCase";
            // Counted inside the transaction, so the deletions above already show. If run 7 has
            // cases 1, 2 and 3 and the first two are purged, the count is 1 and its run-level rows
            // stay.
            if (db.QueryValue("SELECT COUNT(*) FROM " + d.QuoteIdentifier("PrCase") + " WHERE " +
                                  d.QuoteIdentifier("SolutionID") + " = ?",
                              {CDbValue(static_cast<long long>(solution))})
                    .AsInt() != 0)
                continue;
            for (const CString& t : solutionTables)
            {
                current = "table " + t;
                db.Execute("DELETE FROM " + d.QuoteIdentifier(t) + " WHERE " + d.QuoteIdentifier("SolutionID") + " = ?",
                           {CDbValue(static_cast<long long>(solution))});
            }
        }
        db.CommitTrans();
        return TRUE;
    }
    catch (CDbException* e)
    {
        // The reason is built before the exception is deleted, since it reads the exception's
        // text.
        strWhy = "The runs could not be purged from " + db.GetName() +
                 (current.IsEmpty() ? CString() : " (" + current + ")") + ": " + e->m_strError;
        e->Delete();
        // Listing the tables can fail before BeginTrans, when there is no transaction of ours to
        // undo.
        if (db.InTransaction())
            db.Rollback();
        return FALSE;
    }
}
