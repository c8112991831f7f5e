// The lists of a choice of one stored solution of the results database, as
// the bound wizard's import and the submodel calculator's result choice show
// them: each row carries its ID and the texts shown after it, each list the
// row in focus; the queries of the solution, case and period lists and how a
// row of theirs is read.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <vector>

class CDbRecordset;

struct StoredSolutionRow
{
    int id = -1;
    std::vector<CString> texts; // the columns after the ID
};

struct StoredSolutionList
{
    std::vector<StoredSolutionRow> rows;
    int focused = -1;
    bool enabled = true;
};

// A list's query and where its row finds the ID and the texts it shows; a
// row whose ID is null is left out, and so is one whose date (dateField, -1:
// none) is null. The date shows as "%c", a null text as "".
struct StoredListQuery
{
    const char* sql;
    int idField;
    std::vector<int> textFields;
    int dateField = -1;
};

// The stored solutions (date and description); the cases of a solution (?:
// the solution; description); the reported periods of a solution and case
// (?, ?: the solution and the case; tag and description).
extern const StoredListQuery kStoredSolutionsQuery;
extern const StoredListQuery kStoredCasesQuery;
extern const StoredListQuery kStoredPeriodsQuery;

// The current row of the query as a list row; false when it is left out.
bool ReadStoredRow(const CDbRecordset& rs, const StoredListQuery& query, StoredSolutionRow& row);

// The row a list refilled chooses: the last whose ID is `currentId` or that
// `alsoChosen` (when given) takes, else the first; -1 when the list is empty.
int RowToChoose(const StoredSolutionList& list, int currentId,
                const std::function<bool(const StoredSolutionRow&)>& alsoChosen = {});
