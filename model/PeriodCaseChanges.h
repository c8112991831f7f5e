// What the case being applied changes in the PERIODS and PERCASE tables, as
// the periods and per-case readers need it. The case library lies above the
// model library, so a run installs providers (SetPeriodCaseChangesProvider,
// SetPerCaseChangesProvider) that answer from the case being applied;
// without one, or outside a run, no case changes those tables.
#pragma once

#include "platform/afx/String.h"

#include <functional>
#include <vector>

struct PeriodCaseValue
{
    CString row;
    CString column;
    double number = 0.0;
};

struct PeriodCaseText
{
    CString row;
    CString text;
};

struct PeriodCaseChanges
{
    std::vector<PeriodCaseValue> values; // in the case's order
    std::vector<PeriodCaseText> texts;
};

// Fills the changes and answers TRUE when a case is being applied and it
// modifies PERIODS; FALSE otherwise.
using PeriodCaseChangesProvider = std::function<bool(PeriodCaseChanges& changes)>;
void SetPeriodCaseChangesProvider(PeriodCaseChangesProvider provider);
const PeriodCaseChangesProvider& GetPeriodCaseChangesProvider();

// How many times the periods reader read PERIODS from its workbooks in this
// process (for tests): the rows are kept while the workbooks stay as they
// were, and the case's changes applied to them again.
long PeriodsTableReads();

// The same for the PERCASE table; ReadPerCaseTables asks it when it is given
// no changes of its own.
void SetPerCaseChangesProvider(PeriodCaseChangesProvider provider);
const PeriodCaseChangesProvider& GetPerCaseChangesProvider();
