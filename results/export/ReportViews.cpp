// The stored report queries of an SQLite results database as views: the
// node, case-period and solution-value queries that report writers read.
// Access's "&" concatenation and iif become "||" and CASE; each view is
// created when missing, so later cases find them in place.
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "results/QuorDbExport.h"

namespace {

struct CReportView
{
    const char* name;
    const char* sql;
};

const CReportView kReportViews[] = {
    {"RW_Depots",
     "SELECT PrNode.SolutionID, PrNode.NodeID, PrDepot.Tag AS NodeTag, PrDepot.Description AS NodeDescription, "
     "PrDepot.Description AS NodeName, 'D' AS NodeType FROM PrNode INNER JOIN PrDepot ON "
     "PrNode.SolutionID = PrDepot.SolutionID AND PrNode.NodeID = PrDepot.DepotID WHERE PrNode.DummyFlag <> 1"},
    {"RW_Models",
     "SELECT PrNode.SolutionID, PrNode.NodeID, PrModel.Tag AS NodeTag, PrModel.Description AS NodeDescription, "
     "'G' AS NodeType, PrModel.ModelName AS NodeName FROM PrNode INNER JOIN PrModel ON "
     "PrNode.SolutionID = PrModel.SolutionID AND PrNode.NodeID = PrModel.ModelID "
     "WHERE PrNode.DummyFlag <> 1 AND ModelTypeID IN (2, 3) UNION "
     "SELECT PrNode.SolutionID, PrNode.NodeID, PrModel.Tag AS NodeTag, PrModel.Description AS NodeDescription, "
     "'L' AS NodeType, PrModel.ModelName AS NodeName FROM PrNode INNER JOIN PrModel ON "
     "PrNode.SolutionID = PrModel.SolutionID AND PrNode.NodeID = PrModel.ModelID "
     "WHERE PrNode.DummyFlag <> 1 AND ModelTypeID IN (0, 1)"},
    {"RW_Nodes",
     "SELECT SolutionID, NodeID, NodeTag, NodeDescription, NodeType, NodeName FROM RW_Depots UNION "
     "SELECT SolutionID, NodeID, NodeTag, NodeDescription, NodeType, NodeName FROM RW_Models"},
    {"RW_CasePeriod",
     "SELECT PrPeriod.SolutionID, RW_Nodes.NodeID, RW_Nodes.NodeTag, RW_Nodes.NodeDescription, RW_Nodes.NodeName, "
     "RW_Nodes.NodeType, PrPeriod.CaseID, PrCase.Description AS CaseName, PrPeriod.PeriodID, "
     "PrPeriod.Tag AS PeriodTag, PrPeriod.Description AS PeriodDescription, PrPeriod.RWCasePeriod AS CasePeriod, "
     "PrPeriod.RWCasePeriod || ' ' || PrCase.Description AS CasePeriodName, PrPeriod.Days AS PeriodLength, "
     "PrPeriod.StartDateTime, PrPeriod.StopDateTime FROM RW_Nodes INNER JOIN (PrPeriod INNER JOIN PrCase ON "
     "PrPeriod.CaseID = PrCase.CaseID AND PrPeriod.SolutionID = PrCase.SolutionID) ON "
     "RW_Nodes.SolutionID = PrPeriod.SolutionID WHERE PrPeriod.PeriodID >= 0 "
     "ORDER BY PrPeriod.SolutionID, RW_Nodes.NodeTag, PrPeriod.CaseID, PrPeriod.PeriodID"},
    {"PrSolutionValues",
     "SELECT SolutionID, CaseID, PeriodID, NodeID AS ModelID, ColumnName, Activity FROM PrPrimalColumn "
     "UNION ALL SELECT M.SolutionID, P.CaseID, P.PeriodID, M.ModelID, "
     "'Q' || Q.Tag || S.Tag || CASE WHEN M.ModelTypeID = 0 THEN '' WHEN P.Tag <> '.' THEN P.Tag ELSE '' END || "
     "CASE WHEN M.Tag <> '.' THEN M.Tag ELSE '' END AS Variable, SQ.Value "
     "FROM PrQuality AS Q INNER JOIN PrStreamQuality AS SQ ON Q.SolutionID = SQ.SolutionID AND "
     "Q.CaseID = SQ.CaseID AND Q.ModelID = SQ.NodeID AND Q.QualityID = SQ.QualityID "
     "INNER JOIN PrStream AS S ON S.SolutionID = SQ.SolutionID AND S.CaseID = SQ.CaseID AND "
     "S.NodeID = SQ.NodeID AND S.StreamID = SQ.StreamID "
     "INNER JOIN PrPeriod AS P ON P.SolutionID = SQ.SolutionID AND P.CaseID = SQ.CaseID AND "
     "P.PeriodID = SQ.PeriodID INNER JOIN PrModel AS M ON M.SolutionID = Q.SolutionID AND M.ModelID = Q.ModelID"},
};

}  // namespace

BOOL CQuorDbExport::CreateReportViews()
{
    CResultsDatabaseFile* db = GetOpenDatabase();
    if (!db || !db->IsSqlite())
        return TRUE;
    for (const CReportView& v : kReportViews)
    {
        try
        {
            db->EnsureTransaction();
            db->Connection().Execute("CREATE VIEW IF NOT EXISTS " + db->Quote(v.name) + " AS " + v.sql);
        }
        catch (CDbException* e)
        {
            m_strLastError = "The report view " + CString(v.name) + " could not be created: " + TakeDbExceptionText(e);
            LogExport(m_strLastError + "\n");
            return FALSE;
        }
    }
    return TRUE;
}
