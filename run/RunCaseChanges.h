// What the case being applied changes in the PERIODS and PERCASE tables, for
// the periods and per-case readers of the model layer: during a run they ask
// the current case's case tables of those names, which hold the CASE sheet's
// rows of a workbook model and the case records that the model database
// readers file for a database model.
#pragma once

#include "model/PeriodCaseChanges.h"

class CAssembledCase;

// The values (in the case's order) and texts of the case table of that name
// in the case; FALSE when there is no case or it does not change the table.
bool CaseTableChanges(const CAssembledCase* pCase, const char* table, PeriodCaseChanges& changes);

// Installs both providers over the current case of the application for its
// own lifetime; the providers installed before come back after it.
class CRunCaseChangeProviders
{
public:
    CRunCaseChangeProviders();
    ~CRunCaseChangeProviders();
    CRunCaseChangeProviders(const CRunCaseChangeProviders&) = delete;
    CRunCaseChangeProviders& operator=(const CRunCaseChangeProviders&) = delete;

private:
    PeriodCaseChangesProvider m_previousPeriods;
    PeriodCaseChangesProvider m_previousPerCase;
};
