/*
 * Turns records of the three list queries into list rows and picks the row to focus. Field numbers
 * are zero-based positions in the query's own SELECT list, so columns and numbers must change
 * together.
 */
#include "results/StoredSolutionLists.h"

#include "platform/afx/OleDateTime.h"
#include "platform/db/DbRecordset.h"
#include "platform/db/DbValue.h"

const StoredListQuery kStoredSolutionsQuery = {
    "SELECT SolutionID, ModelID, DateTime, Description FROM PrSolution ORDER BY SolutionID", 0, {2, 3}, 2};
const StoredListQuery kStoredCasesQuery = {
    "SELECT SolutionID, CaseID, Description, ObjectiveFunction FROM PrCase WHERE SolutionID=? ORDER BY CaseID", 1, {2}};
// Fields 6 and 2 put Tag before Description, the reverse of their SELECT order.
const StoredListQuery kStoredPeriodsQuery = {
    "SELECT SolutionID, CaseID, Description, Days, ReportFlag, PeriodID, Tag FROM "
    "PrPeriod WHERE ReportFlag=1 AND SolutionID=? AND CaseID=?  ORDER BY PeriodID",
    5,
    {6, 2}};

namespace
{
// The date of a stored solution as the lists show it.
CString DateText(const CDbValue& value)
{
    // A date held as text is reformatted when it parses, otherwise shown unchanged.
    if (value.GetKind() == CDbValue::kindText)
    {
        double date = 0;
        if (!ParseDbDateTime(value.TextRef(), date))
            return value.TextRef();
        return COleDateTime(date).Format("%c");
    }
    return COleDateTime(value.AsDate()).Format("%c");
}
} // namespace

bool ReadStoredRow(const CDbRecordset& rs, const StoredListQuery& query, StoredSolutionRow& row)
{
    // Checked before row is touched, so a record left out leaves the caller's row as it was.
    if (rs.GetValue(query.idField).IsNull() || (query.dateField >= 0 && rs.GetValue(query.dateField).IsNull()))
        return false;
    row.id = static_cast<int>(rs.GetValue(query.idField).AsInt());
    row.texts.clear();
    for (int field : query.textFields)
    {
        const CDbValue& value = rs.GetValue(field);
        row.texts.push_back(value.IsNull() ? CString() : field == query.dateField ? DateText(value) : value.AsText());
    }
    return true;
}

int RowToChoose(const StoredSolutionList& list, int currentId,
                const std::function<bool(const StoredSolutionRow&)>& alsoChosen)
{
    if (list.rows.empty())
        return -1;
    int chosen = -1;
    // Runs to the end so that a later match wins: IDs 3, 5, 5 with currentId 5 give row 2, while
    // currentId 9 falls back to row 0.
    for (std::size_t r = 0; r < list.rows.size(); ++r)
        if (list.rows[r].id == currentId || (alsoChosen && alsoChosen(list.rows[r])))
            chosen = static_cast<int>(r);
    return chosen < 0 ? 0 : chosen;
}
