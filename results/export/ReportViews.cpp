// The stored report queries of an SQLite results database as views: the
// node, case-period and solution-value queries that report writers read, the
// settings with their keywords, and purchases and sales on both bases (rows
// stored by volume derive their weight figures through PrVTW, rows stored by
// weight their volume figures).
// Access's "&" concatenation and iif become "||" and CASE. These views are
// written out whole; the others come from the table of view definitions.
#include "platform/db/DbConnection.h"
#include "platform/db/DbException.h"
#include "platform/db/DbRecordset.h"
#include "results/QuorDbExport.h"
#include "results/export/ReportViewTable.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

// One entry of the table below, held as plain literals so that the table needs no building at
// start-up. GetReportViewsToCreate and HandWrittenViews turn the entries into CReportViewText with
// an empty source table.
struct CReportView
{
    // The view's name in the database and also the key it is looked up by. Other entries name it
    // in their FROM clauses, so a rename has to reach their text as well: RW_Nodes reads RW_Depots
    // and RW_Models, and RW_CasePeriod reads RW_Nodes.
    const char* name;
    // The SELECT alone, without CREATE VIEW, which CreateReportViews puts in front. Changing a
    // single character here makes that method drop and make the view again where a file it checks
    // holds the older text.
    const char* sql;
};

// Worked figures for the two bases, with a PrVTW value of 0.8: a purchase stored by volume with
// activity 100 and cost 40 gets weight activity 100 * 0.8 = 80 and weight cost 40 / 0.8 = 50.
// Stored by weight as 80 at 50, it gets volume activity 100 and volume cost 40. Both give an
// Expense of 4000. Limits are converted like the activity, marginal values like the cost. SQLite
// yields NULL for a division by zero, and the inner joins leave out a row without a PrVTW match.
// The order of entries fixes their places in GetStoredReportQueryNames.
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
    {"RW_Nodes", "SELECT SolutionID, NodeID, NodeTag, NodeDescription, NodeType, NodeName FROM RW_Depots UNION "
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
    {"RN_Settings", "SELECT PrSetting.SolutionID, PrSetting.CaseID, PrSetting.ModelID, PrSetting.SettingTypeID, "
                    "PrSetting.TextValue, PrSetting.IntegerValue, PrSetting.DoubleValue, PrSetting.DateValue, "
                    "PrSettingType.Keyword, PrSettingType.DataTypeID FROM PrSetting INNER JOIN PrSettingType ON "
                    "PrSetting.SettingTypeID = PrSettingType.SettingTypeID"},
    {"RW_Solutions",
     "SELECT PrSolution.SolutionID, PrSolution.SystemVersion AS QUORVersion, PrSolution.DateTime, "
     "PrSolution.Description, PrModel.ModelName, PrModelType.Description AS ModelType, PrSolution.ModelID "
     "AS NodeID, PrModel.Tag AS NodeTag, PrSolution.CompanyName, PrSolution.UserName, "
     "PrSolution.MachineName FROM (PrSolution INNER JOIN PrModel ON PrSolution.SolutionID = "
     "PrModel.SolutionID AND PrSolution.ModelID = PrModel.ModelID) INNER JOIN PrModelType ON "
     "PrModel.ModelTypeID = PrModelType.ModelTypeID ORDER BY PrSolution.DateTime DESC, PrModel.Tag"},
    {"RW_Period", "SELECT * FROM PrPeriod"},
    {"RW_PrimalColumn", "SELECT * FROM PrPrimalColumn"},
    {"RW_PrimalRow", "SELECT * FROM PrPrimalRow"},
    {"RW_PurchasesV",
     "SELECT PrPurchase.SolutionID, PrPurchase.NodeID, RW_CasePeriod.NodeTag, "
     "RW_CasePeriod.NodeDescription, RW_CasePeriod.NodeType, PrPurchase.CaseID, RW_CasePeriod.CaseName, "
     "PrPurchase.PeriodID, RW_CasePeriod.PeriodTag, RW_CasePeriod.PeriodDescription, "
     "RW_CasePeriod.PeriodLength, RW_CasePeriod.CasePeriod, PrPurchase.StreamID, PrStream.ReportTag AS "
     "StreamTag, PrStream.Description AS StreamDescription, PrPurchase.ReportOrder AS StreamReportOrder, "
     "'V' AS VWBasis, PrVTW.Value AS VTW, PrPurchase.Activity AS VolActivity, PrPurchase.Activity * "
     "PrVTW.Value AS WgtActivity, PrPurchase.Cost AS VolCost, PrPurchase.Cost / PrVTW.Value AS WgtCost, "
     "PrPurchase.MinValue AS VolMin, PrPurchase.MinValue * PrVTW.Value AS WgtMin, PrPurchase.MaxValue AS "
     "VolMax, PrPurchase.MaxValue * PrVTW.Value AS WgtMax, PrPurchase.MarginalValue AS VolMarginalValue, "
     "PrPurchase.MarginalValue / PrVTW.Value AS WgtMarginalValue, PrPurchase.ReportGroup FROM "
     "RW_CasePeriod INNER JOIN (((PrPurchase INNER JOIN PrVTW ON PrPurchase.StreamID = PrVTW.StreamID AND "
     "PrPurchase.NodeID = PrVTW.NodeID AND PrPurchase.PeriodID = PrVTW.PeriodID AND PrPurchase.CaseID = "
     "PrVTW.CaseID AND PrPurchase.SolutionID = PrVTW.SolutionID) INNER JOIN PrStream ON PrVTW.StreamID = "
     "PrStream.StreamID AND PrVTW.NodeID = PrStream.NodeID AND PrVTW.CaseID = PrStream.CaseID AND "
     "PrVTW.SolutionID = PrStream.SolutionID)) ON RW_CasePeriod.PeriodID = PrPurchase.PeriodID AND "
     "RW_CasePeriod.CaseID = PrPurchase.CaseID AND RW_CasePeriod.NodeID = PrPurchase.NodeID AND "
     "RW_CasePeriod.SolutionID = PrPurchase.SolutionID WHERE PrPurchase.VWBasisID = 1"},
    {"RW_PurchasesW",
     "SELECT PrPurchase.SolutionID, PrPurchase.NodeID, RW_CasePeriod.NodeTag, "
     "RW_CasePeriod.NodeDescription, RW_CasePeriod.NodeType, PrPurchase.CaseID, RW_CasePeriod.CaseName, "
     "PrPurchase.PeriodID, RW_CasePeriod.PeriodTag, RW_CasePeriod.PeriodDescription, "
     "RW_CasePeriod.PeriodLength, RW_CasePeriod.CasePeriod, PrPurchase.StreamID, PrStream.ReportTag AS "
     "StreamTag, PrStream.Description AS StreamDescription, PrPurchase.ReportOrder AS StreamReportOrder, "
     "'W' AS VWBasis, PrVTW.Value AS VTW, PrPurchase.Activity / PrVTW.Value AS VolActivity, "
     "PrPurchase.Activity AS WgtActivity, PrPurchase.Cost * PrVTW.Value AS VolCost, PrPurchase.Cost AS "
     "WgtCost, PrPurchase.MinValue / PrVTW.Value AS VolMin, PrPurchase.MinValue AS WgtMin, "
     "PrPurchase.MaxValue / PrVTW.Value AS VolMax, PrPurchase.MaxValue AS WgtMax, PrPurchase.MarginalValue "
     "* PrVTW.Value AS VolMarginalValue, PrPurchase.MarginalValue AS WgtMarginalValue, "
     "PrPurchase.ReportGroup FROM RW_CasePeriod INNER JOIN (((PrPurchase INNER JOIN PrVTW ON "
     "PrPurchase.StreamID = PrVTW.StreamID AND PrPurchase.NodeID = PrVTW.NodeID AND PrPurchase.PeriodID = "
     "PrVTW.PeriodID AND PrPurchase.CaseID = PrVTW.CaseID AND PrPurchase.SolutionID = PrVTW.SolutionID) "
     "INNER JOIN PrStream ON PrVTW.StreamID = PrStream.StreamID AND PrVTW.NodeID = PrStream.NodeID AND "
     "PrVTW.CaseID = PrStream.CaseID AND PrVTW.SolutionID = PrStream.SolutionID)) ON "
     "RW_CasePeriod.PeriodID = PrPurchase.PeriodID AND RW_CasePeriod.CaseID = PrPurchase.CaseID AND "
     "RW_CasePeriod.NodeID = PrPurchase.NodeID AND RW_CasePeriod.SolutionID = PrPurchase.SolutionID WHERE "
     "PrPurchase.VWBasisID = 0"},
    {"RW_Purchases",
     "SELECT SolutionID, NodeID, NodeTag, NodeDescription, NodeType, CaseID, CaseName, PeriodID, "
     "PeriodTag, PeriodDescription, PeriodLength, CasePeriod, StreamID, StreamTag, StreamDescription, "
     "StreamReportOrder, VWBasis, VTW, VolActivity * VolCost AS Expense, VolActivity, WgtActivity, "
     "VolCost, WgtCost, VolMin, WgtMin, VolMax, WgtMax, VolMarginalValue, WgtMarginalValue, ReportGroup "
     "FROM RW_PurchasesV UNION SELECT SolutionID, NodeID, NodeTag, NodeDescription, NodeType, CaseID, "
     "CaseName, PeriodID, PeriodTag, PeriodDescription, PeriodLength, CasePeriod, StreamID, StreamTag, "
     "StreamDescription, StreamReportOrder, VWBasis, VTW, VolActivity * VolCost AS Expense, VolActivity, "
     "WgtActivity, VolCost, WgtCost, VolMin, WgtMin, VolMax, WgtMax, VolMarginalValue, WgtMarginalValue, "
     "ReportGroup FROM RW_PurchasesW ORDER BY SolutionID, NodeTag, CaseID, PeriodID, StreamReportOrder"},
    {"RW_SalesV", "SELECT PrSale.SolutionID, PrSale.NodeID, RW_CasePeriod.NodeTag, RW_CasePeriod.NodeDescription, "
                  "RW_CasePeriod.NodeType, PrSale.CaseID, RW_CasePeriod.CaseName, PrSale.PeriodID, "
                  "RW_CasePeriod.PeriodTag, RW_CasePeriod.PeriodDescription, RW_CasePeriod.PeriodLength, "
                  "RW_CasePeriod.CasePeriod, PrSale.StreamID, PrStream.ReportTag AS StreamTag, PrStream.Description AS "
                  "StreamDescription, PrSale.ReportOrder AS StreamReportOrder, 'V' AS VWBasis, PrVTW.Value AS VTW, "
                  "PrSale.Activity AS VolActivity, PrSale.Activity * PrVTW.Value AS WgtActivity, PrSale.Price AS "
                  "VolPrice, PrSale.Price / PrVTW.Value AS WgtPrice, PrSale.MinValue AS VolMin, PrSale.MinValue * "
                  "PrVTW.Value AS WgtMin, PrSale.MaxValue AS VolMax, PrSale.MaxValue * PrVTW.Value AS WgtMax, "
                  "PrSale.MarginalValue AS VolMarginalValue, PrSale.MarginalValue / PrVTW.Value AS WgtMarginalValue, "
                  "PrSale.ReportGroup FROM RW_CasePeriod INNER JOIN (((PrSale INNER JOIN PrVTW ON PrSale.StreamID = "
                  "PrVTW.StreamID AND PrSale.NodeID = PrVTW.NodeID AND PrSale.PeriodID = PrVTW.PeriodID AND "
                  "PrSale.CaseID = PrVTW.CaseID AND PrSale.SolutionID = PrVTW.SolutionID) INNER JOIN PrStream ON "
                  "PrVTW.StreamID = PrStream.StreamID AND PrVTW.NodeID = PrStream.NodeID AND PrVTW.CaseID = "
                  "PrStream.CaseID AND PrVTW.SolutionID = PrStream.SolutionID)) ON RW_CasePeriod.PeriodID = "
                  "PrSale.PeriodID AND RW_CasePeriod.CaseID = PrSale.CaseID AND RW_CasePeriod.NodeID = PrSale.NodeID "
                  "AND RW_CasePeriod.SolutionID = PrSale.SolutionID WHERE PrSale.VWBasisID = 1"},
    {"RW_SalesW", "SELECT PrSale.SolutionID, PrSale.NodeID, RW_CasePeriod.NodeTag, RW_CasePeriod.NodeDescription, "
                  "RW_CasePeriod.NodeType, PrSale.CaseID, RW_CasePeriod.CaseName, PrSale.PeriodID, "
                  "RW_CasePeriod.PeriodTag, RW_CasePeriod.PeriodDescription, RW_CasePeriod.PeriodLength, "
                  "RW_CasePeriod.CasePeriod, PrSale.StreamID, PrStream.ReportTag AS StreamTag, PrStream.Description AS "
                  "StreamDescription, PrSale.ReportOrder AS StreamReportOrder, 'W' AS VWBasis, PrVTW.Value AS VTW, "
                  "PrSale.Activity / PrVTW.Value AS VolActivity, PrSale.Activity AS WgtActivity, PrSale.Price * "
                  "PrVTW.Value AS VolPrice, PrSale.Price AS WgtPrice, PrSale.MinValue / PrVTW.Value AS VolMin, "
                  "PrSale.MinValue AS WgtMin, PrSale.MaxValue / PrVTW.Value AS VolMax, PrSale.MaxValue AS WgtMax, "
                  "PrSale.MarginalValue * PrVTW.Value AS VolMarginalValue, PrSale.MarginalValue AS WgtMarginalValue, "
                  "PrSale.ReportGroup FROM RW_CasePeriod INNER JOIN (((PrSale INNER JOIN PrVTW ON PrSale.StreamID = "
                  "PrVTW.StreamID AND PrSale.NodeID = PrVTW.NodeID AND PrSale.PeriodID = PrVTW.PeriodID AND "
                  "PrSale.CaseID = PrVTW.CaseID AND PrSale.SolutionID = PrVTW.SolutionID) INNER JOIN PrStream ON "
                  "PrVTW.StreamID = PrStream.StreamID AND PrVTW.NodeID = PrStream.NodeID AND PrVTW.CaseID = "
                  "PrStream.CaseID AND PrVTW.SolutionID = PrStream.SolutionID)) ON RW_CasePeriod.PeriodID = "
                  "PrSale.PeriodID AND RW_CasePeriod.CaseID = PrSale.CaseID AND RW_CasePeriod.NodeID = PrSale.NodeID "
                  "AND RW_CasePeriod.SolutionID = PrSale.SolutionID WHERE PrSale.VWBasisID = 0"},
    {"RW_Sales", "SELECT SolutionID, NodeID, NodeTag, NodeDescription, NodeType, CaseID, CaseName, PeriodID, "
                 "PeriodTag, PeriodDescription, PeriodLength, CasePeriod, StreamID, StreamTag, StreamDescription, "
                 "StreamReportOrder, VWBasis, VTW, VolActivity * VolPrice AS Revenue, VolActivity, WgtActivity, "
                 "VolPrice, WgtPrice, VolMin, WgtMin, VolMax, WgtMax, VolMarginalValue, WgtMarginalValue, ReportGroup "
                 "FROM RW_SalesV UNION SELECT SolutionID, NodeID, NodeTag, NodeDescription, NodeType, CaseID, "
                 "CaseName, PeriodID, PeriodTag, PeriodDescription, PeriodLength, CasePeriod, StreamID, StreamTag, "
                 "StreamDescription, StreamReportOrder, VWBasis, VTW, VolActivity * VolPrice AS Revenue, VolActivity, "
                 "WgtActivity, VolPrice, WgtPrice, VolMin, WgtMin, VolMax, WgtMax, VolMarginalValue, WgtMarginalValue, "
                 "ReportGroup FROM RW_SalesW ORDER BY SolutionID, NodeTag, CaseID, PeriodID, StreamReportOrder"},
};

} // namespace

// Collects the views in a fixed order: the table above, the report-writer views, then the RN_ and
// VN_ set when newViews is true. GetStoredReportQueryNames, GetStoredReportQuery and
// StoredQueryPlace rely on the same order, so a set added or moved here has to be added or moved
// there too.
std::vector<CReportViewText> GetReportViewsToCreate(bool newViews)
{
    std::vector<CReportViewText> views;
    // The empty third value is the source table: CreateReportViews makes such a view without
    // checking that a table is present.
    for (const CReportView& v : kReportViews)
        views.push_back({v.name, v.sql, ""});
    const auto& rw = GetReportWriterViews();
    views.insert(views.end(), rw.begin(), rw.end());
    if (newViews)
    {
        const auto& rn = GetNewReportViews();
        views.insert(views.end(), rn.begin(), rn.end());
    }
    return views;
}

// The key goes with the views registered for new results files in CResultsCaseExport::Prepare, and
// CreateReportViews asks with it whether an image's views fit. The two texts must differ, or a
// file made for one choice would pass for the other.
std::string ReportViewsKey(bool newViews)
{
    return newViews ? "report views, new HTML" : "report views";
}

// Gives the full set whatever the HTML report choice is, and builds it anew on each call. For one
// query, FindStoredReportQuery or GetStoredReportQuery avoids that work.
std::vector<CReportViewText> GetStoredReportQueries()
{
    return GetReportViewsToCreate(true);
}

namespace
{

// The node, settings and solution-value views, then the report-writer views:
// the stored queries before the RN_ and VN_ set.
const std::vector<CReportViewText>& StoredQueriesBeforeNewViews()
{
    // Built on the first call and then kept, which lets GetStoredReportQuery return references
    // into it. C++ runs the initialisation of a local static once, even when several threads
    // arrive together.
    static const std::vector<CReportViewText> queries = GetReportViewsToCreate(false);
    return queries;
}

} // namespace

// The position of a name here is the index GetStoredReportQuery takes, so both must put the RN_
// and VN_ set directly after the earlier queries.
const std::vector<CString>& GetStoredReportQueryNames()
{
    static const std::vector<CString> names = []
    {
        std::vector<CString> all;
        for (const CReportViewText& q : StoredQueriesBeforeNewViews())
            all.push_back(q.name);
        for (std::size_t i = 0; i < GetNewReportViewCount(); ++i)
            all.push_back(GetNewReportViewName(i));
        return all;
    }();
    return names;
}

// Resolves an index from GetStoredReportQueryNames. With 20 queries before the RN_ and VN_ set,
// index 19 is the last of those and index 22 becomes place 2 of the set. The caller keeps the
// index below the size of the name list.
const CReportViewText& GetStoredReportQuery(std::size_t at)
{
    const std::vector<CReportViewText>& before = StoredQueriesBeforeNewViews();
    // The subtraction is evaluated just for indexes at or past the end of the first list, so the
    // unsigned value cannot wrap below zero.
    return at < before.size() ? before[at] : GetNewReportView(at - before.size());
}

namespace
{

// A name as CompareNoCase compares it: up to its first NUL, ASCII letters in
// lower case.
std::string FoldedName(const CString& name)
{
    std::string folded(name.GetString());
    // Folding by plain ranges does not depend on the locale: "RW_Sales" becomes "rw_sales", while
    // digits, underscores and bytes outside ASCII stay as they are. StoredQueryPlace folds the
    // wanted name the same way, so both sides of a look-up agree.
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// The places of `count` names by their folded names, the first of those
// that fold alike kept.
template <class NameAt>
std::unordered_map<std::string, std::size_t> IndexOfNames(std::size_t count, NameAt nameAt)
{
    std::unordered_map<std::string, std::size_t> index;
    // emplace leaves an existing key alone, so of two names that fold alike the lower place stays,
    // as a search from the front would find it.
    for (std::size_t i = 0; i < count; ++i)
        index.emplace(FoldedName(nameAt(i)), i);
    return index;
}

} // namespace

namespace
{

// Where the stored report query of a name stands: among the views written
// out here, the report-writer views or the RN_ and VN_ set, and its place
// there; none when no stored query has the name.
struct CStoredQueryPlace
{
    enum Set
    {
        none,
        handWritten,
        writer,
        newViews
    } set = none;
    // An index into the list that set names, counted from that list's own start and not from the
    // start of GetStoredReportQueryNames. It means nothing while set is none.
    std::size_t at = 0;
};

// Holds the table above as CReportViewText, apart from StoredQueriesBeforeNewViews, so that
// finding a hand-written view does not call for the report-writer views. FindStoredReportQuery
// hands out pointers into this list, so it must not change once made.
const std::vector<CReportViewText>& HandWrittenViews()
{
    static const std::vector<CReportViewText> views = []
    {
        std::vector<CReportViewText> all;
        for (const CReportView& v : kReportViews)
            all.push_back({v.name, v.sql, ""});
        return all;
    }();
    return views;
}

// Looks through the sets in turn and stops at the first match, so a hand-written view wins over a
// later one of the same name. A name such as "rn_settings" is found among the hand-written views
// although it begins like the RN_ set.
CStoredQueryPlace StoredQueryPlace(const CString& name)
{
    // The order of GetStoredReportQueryNames: the views written out here,
    // the report-writer views, then the RN_ and VN_ set. Every report-writer
    // view's name begins with "RW_": another name is none of theirs, and
    // their texts are not made for it.
    static const auto handWrittenIndex =
        IndexOfNames(HandWrittenViews().size(), [](std::size_t i) { return HandWrittenViews()[i].name; });
    static const auto newIndex = IndexOfNames(GetNewReportViewCount(), GetNewReportViewName);
    const std::string folded = FoldedName(name);
    if (const auto found = handWrittenIndex.find(folded); found != handWrittenIndex.end())
        return {CStoredQueryPlace::handWritten, found->second};
    // The test is on the folded name, so the prefix is written in lower case. A name shorter than
    // three letters compares unequal, and compare accepts an empty one, so neither needs a check
    // of its own.
    if (folded.compare(0, 3, "rw_") == 0)
    {
        // Being inside the branch, this index is built at the first name that begins with RW_ and
        // is not hand-written; "RW_Sales" is answered above and does not cause it.
        static const auto writerIndex =
            IndexOfNames(GetReportWriterViews().size(), [](std::size_t i) { return GetReportWriterViews()[i].name; });
        if (const auto found = writerIndex.find(folded); found != writerIndex.end())
            return {CStoredQueryPlace::writer, found->second};
    }
    // Reached also by RW_ names that the writer index lacks, so the prefix saves work and does not
    // decide the outcome.
    if (const auto found = newIndex.find(folded); found != newIndex.end())
        return {CStoredQueryPlace::newViews, found->second};
    return {};
}

} // namespace

// Matches without regard to ASCII case and gives a pointer into a shared list, or null for an
// unknown name. The caller must not delete it.
const CReportViewText* FindStoredReportQuery(const CString& name)
{
    const CStoredQueryPlace place = StoredQueryPlace(name);
    switch (place.set)
    {
    case CStoredQueryPlace::handWritten: return &HandWrittenViews()[place.at];
    case CStoredQueryPlace::writer: return &GetReportWriterViews()[place.at];
    case CStoredQueryPlace::newViews: return &GetNewReportView(place.at);
    case CStoredQueryPlace::none: break;
    }
    return nullptr;
}

// Uses the same look-up as FindStoredReportQuery, so the two agree on case and on which names
// count as stored.
bool IsStoredReportQueryName(const CString& name)
{
    return StoredQueryPlace(name).set != CStoredQueryPlace::none;
}

// Brings the views of an open SQLite results database in line with its tables and the HTML report
// choice, changing those whose text differs. It tries the cheap tests first: the catalogue
// version, then the tables or the image, then the text of the views. The basis it worked from is
// put in reportViewsPending, not in reportViewsMade, because the changes stand in a transaction
// that may still be undone. FALSE means a database error, with the text in m_strLastError.
BOOL CQuorDbExport::CreateReportViews()
{
    CResultsDatabaseFile* db = m_tables.GetOpenDatabase();
    if (!db || !db->IsSqlite())
        return TRUE;
    // Declared outside the try so the handler can name the view at work. It is still empty when
    // the failure comes from the tests before the loop.
    CString current;
    try
    {
        // The views depend on the tables the database holds and the HTML
        // report choice: when neither changed since the views were made and
        // committed, there is nothing to check.
        CResultsWriteState::ReportViewBasis basis;
        basis.newReportViews = NewHtmlReportViewsWanted();
        // The tables are listed again only when the file's catalogue changed
        // since they were listed for the views made last.
        const CDbValue version = db->Connection().QueryValue("PRAGMA schema_version");
        // SQLite raises schema_version with each change of the catalogue, so an equal number means
        // an unchanged catalogue. A missing value becomes -1, and the test for >= 0 below keeps
        // two unknown versions from passing as equal.
        basis.schemaVersion = version.IsNull() ? -1 : version.AsInt();
        const auto made = m_pWriteState->reportViewsMade.find(db->GetName());
        if (made != m_pWriteState->reportViewsMade.end() && basis.schemaVersion >= 0 &&
            made->second.schemaVersion == basis.schemaVersion && made->second.newReportViews == basis.newReportViews)
            return TRUE;
        // A file made from an image holds the image's tables and views, the
        // views made here over any of its tables, while its catalogue stands
        // as the image made it: its tables are not listed.
        const bool imageViews = db->HoldsImageViews(ReportViewsKey(basis.newReportViews));
        // A table of a new file's image that no writer took goes at the commit:
        // it is not one of the tables the views stand on.
        if (imageViews)
        {
            for (const CString& name : db->ImageTableNames())
                if (!db->HoldsTemplateTable(name))
                    basis.tables.insert(name);
        }
        else
        {
            auto rs = db->Connection().OpenRecordset("SELECT name FROM sqlite_master WHERE type = 'table'");
            for (; !rs->IsEOF(); rs->MoveNext())
            {
                const CString name = rs->GetValue(0).AsText();
                if (!db->HoldsTemplateTable(name))
                    basis.tables.insert(name);
            }
        }
        // made may be the end iterator here, so it is tested before it is dereferenced. For an
        // image the key has already matched, and the table set was gathered just to be recorded.
        if ((made != m_pWriteState->reportViewsMade.end() && made->second == basis) || imageViews)
        {
            // Kept at this version once the case commits.
            m_pWriteState->reportViewsPending[db->GetName()] = std::move(basis);
            // The pending entry is needed on this path too: without it a later case would have no
            // record to compare with and would go through these tests again.
            return TRUE;
        }

        // The stored text of each view, read once: a view whose text is
        // already stored is left alone, one whose text differs is replaced,
        // and a view over a table this model's settings leave out is not made.
        const std::set<CString>& tables = basis.tables;
        std::map<CString, CString> stored;
        auto rs = db->Connection().OpenRecordset("SELECT name, sql FROM sqlite_master WHERE type = 'view'");
        for (; !rs->IsEOF(); rs->MoveNext())
            stored[rs->GetValue(0).AsText()] = rs->GetValue(1).AsText();
        // The reader is closed before the loop below changes the catalogue it was reading.
        rs.reset();
        for (const CReportViewText& v : GetReportViewsToCreate(basis.newReportViews))
        {
            // A view passed over here is not dropped either: if the file already holds it, it
            // stays.
            if (!v.sourceTable.IsEmpty() && !tables.count(v.sourceTable))
                continue;
            current = v.name;
            // SQLite keeps the text of a CREATE VIEW in sqlite_master, so this string has to be
            // built the same way each time. Another spacing or another way of quoting would make
            // unchanged views look changed.
            const CString create = "CREATE VIEW " + db->Quote(v.name) + " AS " + v.sql;
            const auto it = stored.find(v.name);
            if (it != stored.end() && it->second == create)
                continue;
            // Asked for just when a view needs a change, so a file whose views are current is not
            // written to by this loop.
            db->EnsureTransaction();
            // SQLite has no CREATE OR REPLACE VIEW, so the old one has to go first. Inside the
            // transaction, other connections do not see the file without it.
            if (it != stored.end())
                db->Connection().Execute("DROP VIEW " + db->Quote(v.name));
            db->Connection().Execute(create);
        }
        // Comes after the loop because tables refers into basis, and because an exception must
        // leave no record of views that were not made.
        m_pWriteState->reportViewsPending[db->GetName()] = std::move(basis);
    }
    catch (CDbException* e)
    {
        m_strLastError = "The report view " + current + " could not be created: " + TakeDbExceptionText(e);
        LogExport(m_strLastError + "\n");
        return FALSE;
    }
    return TRUE;
}
