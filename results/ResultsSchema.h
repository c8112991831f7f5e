// The results tables as one data table: every Pr* table with its columns in
// order, its key columns (the one index a table gets) and the settings a
// conditional table needs, in the order the tables are created.
#pragma once

#include "results/ResultsDatabaseFile.h"

#include <vector>

struct CResultsTableDef
{
    const char* name;
    // Blank-separated setting names that must all be on; "!" before a name:
    // that setting must be off. Empty for a table created always.
    const char* condition;
    // PrSolutionID and PrSolution (and the tables of
    // GetResultsReferenceTables): written by the solution write sequence
    // before the other tables are created.
    bool writtenBefore;
    std::vector<CResultsColumnDef> columns;
    std::vector<const char*> keys;
};

class CModelSettingValues;

// Whether the writers declare the tables of the results file: with Access
// output, with a file made beside another output (CreateAccessDbAlso), and
// with SQL Server output, whose rows the file stages for the server store.
bool ResultsFileTablesDeclared(const CModelSettingValues& settings);

// TRUE when the table is created under these settings.
bool IsResultsTableWanted(const CResultsTableDef& table, const CModelSettingValues& settings);

// Every results table, in creation order.
const std::vector<CResultsTableDef>& GetResultsSchema();
// The tables a run's first case writes whole before the solution's (the
// database version, the code tables, the setting defaults), each as its
// writer declares it, in the order they are written.
const std::vector<CResultsTableDef>& GetResultsReferenceTables();
// The table of that exact name; null when it is not a results table.
const CResultsTableDef* FindResultsTable(const CString& strName);
// Appends the key columns of the named table (exact, case-sensitive name);
// nothing for a table without an index or an unknown table. Also knows
// PrSpreadsheetTables, a table written outside the results export, and the
// setting names of PrSettingType.
void GetTableKeyColumns(const CString& strTable, std::vector<CString>& keys);
